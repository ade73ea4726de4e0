// Undo and redo in the real game scene on the flat centre (walking surface y = 19): an edit,
// a whole box fill and an object placement each come back and go again as one step, the
// change log records every restored cell as an edit, and a new edit drops what could be
// redone.
#include <gtest/gtest.h>

#include <string>

#include "player/FPController.h"
#include "tests/scene/GameSceneFixture.h"

using namespace by;
using namespace by::test;

namespace {

class UndoSceneTest : public GameSceneTest {
 protected:
  void SetUp() override {
    GameSceneTest::SetUp();
    StartFlatWorld();
    ui->SetPanel("pnl_running");
    FramesUntilChunks(13);
    fp = player->GetComponent<FPController>();
    ASSERT_NE(fp, nullptr);
    fp->SetPose({0.5f, 19.92f, 0.5f}, 0, 0);
    Frames(2);
  }
  // The block in world cell (x, y, z) of a live chunk (chunk size 25 at the centre).
  static int BlockAt(int x, int y, int z) {
    Chunk* c = AddDelCubes::FindChunk({0, 0});
    return c ? c->GetBlocks(x, y, z) : -1;
  }
  // The newest log entry of cell (x, y, z) in the chunk at the origin, or -1.
  int Logged(int x, int y, int z) const {
    int out = -1;
    edits->changes.ForEachInChunk({0, 0}, [&](const Change& c) {
      if (SameCell(c.pos, Vector3(x, y, z))) out = c.block;
    });
    return out;
  }
  void Call(const char* action) {
    std::string err;
    ASSERT_TRUE(RT().CallAction("Game", action, "", &err)) << err;
  }
  static int Crates() {
    int n = 0;
    for (GameObject* g : RT().FindGameObjectsWithTag("NPC"))
      if (g->name == "crate") ++n;
    return n;
  }

  FPController* fp = nullptr;
};

TEST_F(UndoSceneTest, AnEditAndAWholeFillGoAndComeBackAsOneStepEach) {
  const int ground = BlockAt(5, 18, 5), air = BlockAt(5, 19, 5);
  ASSERT_NE(ground, air);
  edits->current_block = 7;
  edits->AddCube(2, 19, 2);
  // A box of 4 x 2 x 2 cells over the ground and the air above it.
  edits->BoxOfCubes({4, 18, 5}, {7, 19, 6}, 24);
  ASSERT_EQ(BlockAt(5, 18, 5), 24);
  ASSERT_EQ(BlockAt(7, 19, 6), 24);

  Call("Undo");  // the whole fill, each cell back to what it held
  EXPECT_EQ(BlockAt(5, 18, 5), ground);
  EXPECT_EQ(BlockAt(7, 19, 6), air);
  EXPECT_EQ(BlockAt(2, 19, 2), 7) << "the edit before the fill stays";
  // The log records the restored cells as edits: a replay of it gives the same world.
  EXPECT_EQ(Logged(5, 18, 5), ground);
  EXPECT_EQ(Logged(7, 19, 6), air);
  EXPECT_EQ(Logged(2, 19, 2), 7);

  Call("Undo");
  EXPECT_EQ(BlockAt(2, 19, 2), air);
  EXPECT_EQ(Logged(2, 19, 2), air);
  const size_t logged = edits->changes.size();
  Call("Undo");  // nothing left to take back
  EXPECT_EQ(edits->changes.size(), logged);

  Call("Redo");
  EXPECT_EQ(BlockAt(2, 19, 2), 7);
  Call("Redo");
  EXPECT_EQ(BlockAt(5, 18, 5), 24);
  EXPECT_EQ(Logged(7, 19, 6), 24);
  EXPECT_FALSE(edits->history.CanRedo());

  // A chunk rebuilt from the log alone shows the same cells.
  Call("Undo");
  Chunk* c = AddDelCubes::FindChunk({0, 0});
  ASSERT_NE(c, nullptr);
  c->ApplyChanges();
  EXPECT_EQ(BlockAt(5, 18, 5), ground);

  // A new edit after an undo: the undone fill can no longer be redone.
  edits->AddCube(1, 19, 4);
  EXPECT_FALSE(edits->history.CanRedo());
  Call("Redo");
  EXPECT_EQ(BlockAt(5, 18, 5), ground);
}

TEST_F(UndoSceneTest, ATurnAndAPlacementUndoAndRedo) {
  edits->RotateCubeAt(3, 18, 3);
  Chunk* c = AddDelCubes::FindChunk({0, 0});
  ASSERT_NE(c, nullptr);
  ASSERT_EQ(c->GetBlocksRot(3, 18, 3), 1);
  Call("Undo");
  EXPECT_EQ(c->GetBlocksRot(3, 18, 3), 0);
  Call("Redo");
  EXPECT_EQ(c->GetBlocksRot(3, 18, 3), 1);

  ObjectManager* om = ObjectManager::instance;
  ASSERT_NE(om, nullptr);
  int crate = 0;
  for (size_t i = 0; i < om->standalone_objects.size(); ++i)
    if (om->standalone_objects[i]->name == "crate") crate = static_cast<int>(i) + 1;
  ASSERT_NE(crate, 0);
  fp->SetPose({0.5f, 19.92f, 0.5f}, 90, 45);  // the ground two cells ahead
  edits->AddItem(crate);
  ASSERT_EQ(Crates(), 1);
  Call("Undo");
  Frame();
  EXPECT_EQ(Crates(), 0);
  Call("Redo");
  Frame();
  ASSERT_EQ(Crates(), 1);
  for (GameObject* g : RT().FindGameObjectsWithTag("NPC"))
    if (g->name == "crate") {
      EXPECT_NEAR(glm::distance(g->transform.position(), Vector3(2.5f, 19, 0.5f)), 0.0f, 1e-3f);
    }
  // And the turn before it is still undone after it.
  Call("Undo");
  Call("Undo");
  Frame();
  EXPECT_EQ(Crates(), 0);
  EXPECT_EQ(c->GetBlocksRot(3, 18, 3), 0);
}

}  // namespace
