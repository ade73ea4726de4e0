// Edits a new player makes in the real game scene: every new player lands where four chunks
// meet, so the first "look down, delete" is an edit on a chunk border; and a box filled over
// the player leaves it standing on top instead of falling through the world.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "platform/physics/CharacterController.h"
#include "player/FPController.h"
#include "tests/scene/GameSceneFixture.h"

using namespace by;
using namespace by::test;

namespace {

struct WorldCell {
  int x, y, z;
  bool operator==(const WorldCell&) const = default;
};

void PrintTo(const WorldCell& c, std::ostream* os) { *os << "(" << c.x << ", " << c.y << ", " << c.z << ")"; }

WorldCell CellOf(const Change& c) {
  return {static_cast<int>(c.chunk.x + c.pos.x), static_cast<int>(c.pos.y), static_cast<int>(c.chunk.y + c.pos.z)};
}

class NewPlayerEditsSceneTest : public GameSceneTest {
 protected:
  // A new world from random seed 7 through the title's button, the player landed on its
  // start corner.
  void NewWorldAndLand() {
    Random::InitState(7);
    streamer->spawn_pace_secs = 0.0f;
    Tap("btn_new_world");
    FramesUntilChunks(13);
    fp = player->GetComponent<FPController>();
    ASSERT_NE(fp, nullptr);
    for (int i = 0; i < 600 && !fp->grounded(); ++i) Frame();
    ASSERT_TRUE(fp->grounded());
    Frames(5);
  }
  // The chunk-grid block of a world cell, through the chunk that holds it.
  uint8_t BlockAt(const WorldCell& c) const {
    ChunkCell cc;
    AddDelCubes::SplitCell(Vector3(c.x, c.y, c.z), core->chunk_x_size, core->chunk_z_size, cc);
    Chunk* chunk = AddDelCubes::FindChunk(cc.origin);
    return chunk ? chunk->GetBlocks(static_cast<int>(cc.cell.x), c.y, static_cast<int>(cc.cell.z)) : 0;
  }

  FPController* fp = nullptr;
};

}  // namespace

TEST_F(NewPlayerEditsSceneTest, LookingStraightDownFromTheStartCornerEditsOnlyTheAimedCell) {
  NewWorldAndLand();
  EXPECT_NEAR(player->transform.position().x, 0.0f, 1e-4f);
  EXPECT_NEAR(player->transform.position().z, 0.0f, 1e-4f);
  fp->m_CameraTargetRot = fp->ClampRotationAroundXAxis(Euler(90, 0, 0));
  Frame();
  RaycastHit hit;
  ASSERT_TRUE(edits->Aim(hit));
  const Vector3 behind = glm::floor(hit.point - hit.normal * 0.5f);
  const WorldCell aimed{static_cast<int>(behind.x), static_cast<int>(behind.y), static_cast<int>(behind.z)};
  const uint8_t block = BlockAt(aimed);
  ASSERT_NE(block, 0);

  std::string err;
  ASSERT_TRUE(RT().CallAction("Game", "RotateCube", "", &err)) << err;
  ASSERT_EQ(edits->changes.size(), 1u);
  EXPECT_EQ(CellOf(edits->changes.back()), aimed);
  EXPECT_EQ(edits->changes.back().block, block);
  EXPECT_EQ(edits->changes.back().rot, 1);

  ASSERT_TRUE(RT().CallAction("Game", "DelCube", "", &err)) << err;
  ASSERT_EQ(edits->changes.size(), 1u) << "the log holds the aimed cell and nothing else";
  EXPECT_EQ(CellOf(edits->changes.back()), aimed);
  EXPECT_EQ(edits->changes.back().block, 0);
  EXPECT_EQ(BlockAt(aimed), 0);
}

TEST_F(NewPlayerEditsSceneTest, ABoxFilledOverThePlayerLeavesItStandingOnTop) {
  NewWorldAndLand();
  const Vector3 start = player->transform.position();
  const int ground = static_cast<int>(std::floor(start.y - 0.9f));  // the first cell above the ground
  std::string err;
  ASSERT_TRUE(RT().CallAction("Game", "BoxOfCubes",
                              "-3 " + std::to_string(ground) + " -3 2 " + std::to_string(ground + 3) + " 2 stone",
                              &err))
      << err;
  const float top = static_cast<float>(ground + 4);
  EXPECT_GT(player->transform.position().y - 0.9f, top - 1e-3f) << "lifted out of the blocks";
  EXPECT_LT(player->transform.position().y - 0.9f, top + 0.05f) << "onto the top, not higher";
  // A few seconds later it still stands there.
  Frames(180);
  EXPECT_TRUE(fp->grounded());
  EXPECT_NEAR(player->transform.position().y - 0.9f, top, 0.05f);
  EXPECT_NEAR(player->transform.position().x, start.x, 1e-3f);
  EXPECT_NEAR(player->transform.position().z, start.z, 1e-3f);
}
