// The world modes in the real game scene: each erases the old world at once (chunks, NPCs,
// the change log) and the streamer brings chunks back around the player; an empty world
// draws and logs its seed and drops the player at its start point.
#include <gtest/gtest.h>

#include <cmath>

#include "tests/scene/GameSceneFixture.h"
#include "player/FPController.h"
#include "world/Chunk.h"

using namespace by;
using namespace by::test;

namespace {

class WorldModesSceneTest : public GameSceneTest {
 protected:
  void CallGame(const std::string& action) {
    std::string err;
    ASSERT_TRUE(RT().CallAction("Game", action, "", &err)) << err;
  }
};

}  // namespace

TEST_F(WorldModesSceneTest, EmptyWorldSeedsAreDrawnFromZeroTo99999AndLogged) {
  std::set<int> seeds;
  for (int i = 0; i < 300; ++i) {
    CallGame("StartEmpty");
    ASSERT_GE(core->seed, 0);
    ASSERT_LT(core->seed, 100000);
    ASSERT_FALSE(Log::Lines().empty());
    EXPECT_EQ(Log::Lines().back(), "seed: " + std::to_string(core->seed));
    seeds.insert(core->seed);
  }
  EXPECT_GT(seeds.size(), 250u) << "each new world draws a fresh seed";
  EXPECT_EQ(GlobalVars::gamestate, GlobalVars::GAME_RUNNING);
}

TEST_F(WorldModesSceneTest, AnEmptyWorldDropsThePlayerAtTheStartPointFacingNorth) {
  player->transform.SetPosition(Vector3(70, 12, -40));
  player->transform.SetRotation(Euler(10, 200, 5));
  Random::InitState(2);  // a seed whose start corner is dry land
  CallGame("StartEmpty");
  EXPECT_EQ(player->transform.position(), Vector3(0, 40, 0));
  const Quaternion q = player->transform.rotation();
  EXPECT_NEAR(std::abs(q.w), 1.0f, 1e-6f);
}

TEST_F(WorldModesSceneTest, FlatCentreOverrideDecidesWhetherAnEmptyWorldKeepsTheFlatCentre) {
  struct Case {
    bool override_set, structure_first, flat_after;
  };
  const Case cases[] = {{false, true, false}, {false, false, false}, {true, true, true}, {true, false, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "override " << c.override_set << " structure first " << c.structure_first);
    core->flat_center = false;
    core->flat_center_override = c.override_set;
    if (c.structure_first) {
      CallGame("StartWithStructures");
      ASSERT_TRUE(core->flat_center);
    }
    CallGame("StartEmpty");
    EXPECT_EQ(core->flat_center, c.flat_after);
  }
}

TEST_F(WorldModesSceneTest, EveryModeErasesTheOldWorldAtOnceAndChunksComeBackAroundThePlayer) {
  struct Case {
    const char* mode;
    bool flat_after;
    bool player_moved;  // to the empty world's start point
    bool structure;     // the log holds the shipped structure afterwards
  };
  const Case cases[] = {{"StartEmpty", false, true, false},
                        {"StartWithStructures", true, false, true},
                        {"StartWithCubesBuilder", true, false, true},
                        {"StartGameFromSave", false, false, false}};
  // A small circle (the player's chunk and its four neighbours) keeps the test quick.
  streamer->spawn_pace_secs = 0.0f;
  streamer->chunks_by_chunks = 3;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    // An old world: chunks, two NPCs, two edits.
    CallGame("StartEmpty");
    FramesUntilChunks(5);
    ASSERT_EQ(ChunkNames().size(), 5u);
    for (const char* n : {"npc_a", "npc_b"}) RT().CreateObject(n)->tag = "NPC";
    edits->DoChange(Vector3(1, 30, 2), Vector2(0, 0), 3, 0);
    edits->DoChange(Vector3(4, 31, 5), Vector2(25, -25), 4, 1);
    ASSERT_EQ(edits->changes.size(), 2u);

    PutPlayer(Vector3(60, 40, -30));  // in the cell of origin (50, -50)
    const int old_seed = core->seed;
    Log::Clear();
    CallGame(c.mode);
    // Gone before the next frame, not at its end.
    EXPECT_TRUE(RT().FindGameObjectsWithTag("Chunk").empty());
    EXPECT_TRUE(RT().FindGameObjectsWithTag("NPC").empty());
    if (c.structure) {
      EXPECT_GT(edits->changes.size(), 100u);
      for (const Change& e : edits->changes) EXPECT_FALSE(SameCell(e.pos, Vector3(1, 30, 2)) && SameChunk(e.chunk, Vector2(0, 0)));
    } else {
      EXPECT_EQ(edits->changes.size(), 0u);
    }
    EXPECT_TRUE(streamer->need_refresh);
    EXPECT_EQ(GlobalVars::gamestate, GlobalVars::GAME_RUNNING);
    EXPECT_EQ(core->flat_center, c.flat_after);
    if (std::string(c.mode) == "StartGameFromSave") {
      EXPECT_TRUE(Log::Contains("seed: " + std::to_string(old_seed)));
      // No saved world in the fresh data folder.
      EXPECT_TRUE(Log::Contains("load error"));
      EXPECT_TRUE(Log::Contains("objects load error"));
    }
    const Vector3 p = player->transform.position();
    EXPECT_EQ(Vector2(p.x, p.z), c.player_moved ? Vector2(0, 0) : Vector2(60, -30));

    ForgetCreated();
    FramesUntilChunks(5);
    ASSERT_FALSE(created.empty());
    EXPECT_EQ(created.front(), c.player_moved ? "0 0" : "50 -50") << "the player's own chunk first";
    EXPECT_EQ(ChunkNames().size(), 5u);
    // The new chunks are built from the world's seed as it now stands.
    for (GameObject* g : RT().FindGameObjectsWithTag("Chunk")) EXPECT_EQ(g->GetComponent<Chunk>()->Seed(), core->seed);
  }
}

TEST_F(WorldModesSceneTest, AStartUnderWaterMovesThePlayerToTheNearestDryLandLoaded) {
  Random::InitState(1);  // seed 45796: the start corner lies under a lake
  streamer->spawn_pace_secs = 0.0f;
  CallGame("StartEmpty");
  const Vector3 drop = player->transform.position();
  ASSERT_NE(Vector2(drop.x, drop.z), Vector2(0.0f)) << "seed " << core->seed;
  EXPECT_LE(std::hypot(drop.x, drop.z), static_cast<float>(streamer->DrawRadius() * core->chunk_x_size));
  // The player falls onto what the streamer builds there: land, with no water over it.
  FramesUntilChunks(13);
  auto* fp = player->GetComponent<FPController>();
  ASSERT_NE(fp, nullptr);
  for (int i = 0; i < 600 && !fp->grounded(); ++i) Frame();
  ASSERT_TRUE(fp->grounded());
  const Vector3 feet = glm::floor(player->transform.position());
  ChunkCell cc;
  ASSERT_TRUE(AddDelCubes::SplitCell(Vector3(feet.x, 0, feet.z), core->chunk_x_size, core->chunk_z_size, cc));
  Chunk* chunk = AddDelCubes::FindChunk(cc.origin);
  ASSERT_NE(chunk, nullptr);
  const uint8_t water = core->GetBlockIndex("water");
  int top = core->chunk_y_size - 1;
  while (top > 0 && chunk->GetBlocks(static_cast<int>(cc.cell.x), top, static_cast<int>(cc.cell.z)) == 0) --top;
  EXPECT_NE(chunk->GetBlocks(static_cast<int>(cc.cell.x), top, static_cast<int>(cc.cell.z)), water);
  EXPECT_LE(static_cast<float>(top), player->transform.position().y) << "standing on that column";
}
