// The builder in the real game scene on the flat centre (walking surface y = 19): the aim
// stages, the marker keys and nudges, box fills from any corners, the quick slots, edit mode,
// the outline, and fills spread over frames that end exactly as a fill done at once.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "editing/MyBuilder.h"
#include "platform/ui/Text.h"
#include "player/FPController.h"
#include "tests/scene/GameSceneFixture.h"

using namespace by;
using namespace by::test;

namespace {

using Cell = std::tuple<int, int, int>;

class BuilderSceneTest : public GameSceneTest {
 protected:
  void SetUp() override {
    GameSceneTest::SetUp();
    // A new world on the flat centre, with nothing built yet.
    core->flat_center = core->flat_center_override = true;
    StartEmptyWorld();
    ui->SetPanel("pnl_running");
    FramesUntilChunks(13);
    b = MyBuilder::instance;
    ASSERT_NE(b, nullptr);
    fp = player->GetComponent<FPController>();
    // Facing +z, 45 degrees down: the add cell is (0, 19, 2), on the ground two ahead.
    fp->SetPose({0.5f, 19.92f, 0.5f}, 0, 45);
    Frames(2);
  }
  void Mark(Vector3 a1, Vector3 a2) {
    b->aim1 = a1;
    b->aim2 = a2;
    b->aim_stage = 2;
  }
  // Every cell the log holds with block `block`.
  std::set<Cell> CellsOf(int block) const {
    std::set<Cell> out;
    for (const Change& c : edits->changes)
      if (c.block == block)
        out.insert({static_cast<int>(c.pos.x + c.chunk.x), static_cast<int>(c.pos.y), static_cast<int>(c.pos.z + c.chunk.y)});
    return out;
  }
  static std::set<Cell> Box(Cell lo, Cell hi) {
    std::set<Cell> out;
    for (int x = std::get<0>(lo); x <= std::get<0>(hi); ++x)
      for (int y = std::get<1>(lo); y <= std::get<1>(hi); ++y)
        for (int z = std::get<2>(lo); z <= std::get<2>(hi); ++z) out.insert({x, y, z});
    return out;
  }
  static int Markers() { return (FindObject("aim1") ? 1 : 0) + (FindObject("aim2") ? 1 : 0); }
  void Call(const char* action, const std::string& arg = "") {
    std::string err;
    ASSERT_TRUE(RT().CallAction("Builder", action, arg, &err)) << err;
  }

  MyBuilder* b = nullptr;
  FPController* fp = nullptr;
};

TEST_F(BuilderSceneTest, KeypadZeroPlacesTwoMarkersAndThenNothing) {
  ASSERT_FALSE(b->edit_mode);  // marker keys work either way
  PressKey(KeyCode::Keypad0);
  EXPECT_EQ(b->aim_stage, 1);
  EXPECT_EQ(b->aim1, Vector3(0, 19, 2));
  ASSERT_NE(FindObject("aim1"), nullptr);
  EXPECT_EQ(FindObject("aim1")->transform.position(), Vector3(0.5f, 19.5f, 2.5f));
  // The first marker has no collider: the second lands on the same cell.
  PressKey(KeyCode::Keypad0);
  EXPECT_EQ(b->aim_stage, 2);
  EXPECT_EQ(b->aim2, Vector3(0, 19, 2));
  PressKey(KeyCode::Keypad0);
  EXPECT_EQ(b->aim_stage, 2);
  EXPECT_EQ(RT().FindObjectsOfType<AimCube>().size(), 2u);

  // Aimed at the sky: the marker stands at the origin, its corner half a cell below.
  b->CancelBox();
  EXPECT_EQ(Markers(), 0);
  fp->SetPose({0.5f, 19.92f, 0.5f}, 0, -60);
  Frames(2);
  PressKey(KeyCode::Keypad0);
  EXPECT_EQ(b->aim1, Vector3(-0.5f));
}

TEST_F(BuilderSceneTest, MarkerKeysAndNudgesMoveOnlyTheNewestMarker) {
  PressKey(KeyCode::Keypad0);
  PressKey(KeyCode::PageUp);
  EXPECT_EQ(b->aim1, Vector3(0, 20, 2));
  PressKey(KeyCode::Keypad0);
  const Vector3 first = b->aim1;
  struct Case {
    KeyCode key;
    Vector3 d;
  };
  const Case cases[] = {{KeyCode::PageUp, {0, 1, 0}},  {KeyCode::PageDown, {0, -1, 0}}, {KeyCode::Keypad6, {1, 0, 0}},
                        {KeyCode::Keypad4, {-1, 0, 0}}, {KeyCode::Keypad8, {0, 0, 1}},   {KeyCode::Keypad2, {0, 0, -1}}};
  for (const Case& c : cases) {
    const Vector3 before = b->aim2;
    PressKey(c.key);
    EXPECT_EQ(b->aim2, before + c.d) << KeyName(c.key);
    EXPECT_EQ(b->aim1, first) << KeyName(c.key);
  }
  // Several keys in one frame each act.
  const Vector3 before = b->aim2;
  Input::InjectKey(KeyCode::PageUp, true);
  Input::InjectKey(KeyCode::Keypad6, true);
  Frame();
  Input::InjectKey(KeyCode::PageUp, false);
  Input::InjectKey(KeyCode::Keypad6, false);
  Frame();
  EXPECT_EQ(b->aim2, before + Vector3(1, 1, 0));
  // Three taps on the on-screen nudge raise the second marker by three.
  for (int i = 0; i < 3; ++i) Tap("btn_nudge_y_plus");
  EXPECT_EQ(b->aim2, before + Vector3(1, 4, 0));
  EXPECT_EQ(b->aim1, first);
  EXPECT_EQ(FindObject("aim2")->transform.position(), b->aim2 + Vector3(0.5f));
}

TEST_F(BuilderSceneTest, BoxFillsFromAnyCornersAndClearsTheMarkers) {
  struct Case {
    Vector3 a1, a2;
    Cell lo, hi;
  };
  const Case cases[] = {
      {{2, 19, 3}, {4, 20, 5}, {2, 19, 3}, {4, 20, 5}},      // in order
      {{4, 20, 5}, {2, 19, 3}, {2, 19, 3}, {4, 20, 5}},      // reversed on every axis
      {{-3, 21, 6}, {-1, 19, 4}, {-3, 19, 4}, {-1, 21, 6}},  // mixed, negative x
      {{6, 19, 6}, {6, 19, 6}, {6, 19, 6}, {6, 19, 6}},      // one cell
  };
  int block = 21;
  for (const Case& c : cases) {
    PressKey(KeyCode::Keypad0);
    PressKey(KeyCode::Keypad0);
    ASSERT_EQ(Markers(), 2);
    Mark(c.a1, c.a2);
    b->BuildBox(block);
    EXPECT_EQ(CellsOf(block), Box(c.lo, c.hi)) << block;
    EXPECT_EQ(edits->current_block, block);
    EXPECT_EQ(b->aim_stage, 0);
    // Removed at once: a marker placed in the same frame finds no old one.
    EXPECT_EQ(Markers(), 0);
    ++block;
  }
}

TEST_F(BuilderSceneTest, NumberKeysUseTheQuickSlotsOnlyInEditMode) {
  // Edit mode off: number keys, Backspace and Right Shift do nothing.
  b->block_nums[1] = 24;
  for (KeyCode k : {KeyCode::Alpha2, KeyCode::Backspace, KeyCode::RightShift}) PressKey(k);
  EXPECT_TRUE(edits->changes.empty());

  Tap("btn_edit_mode");
  ASSERT_TRUE(b->edit_mode);
  EXPECT_EQ(b->txt_edit_mode->text, "Edit\non");
  // Edit mode aims through the pointer: the mouse at the screen centre, as the crosshair.
  Input::QueueMouseMotion({640, 360});
  Frame();
  PressKey(KeyCode::Alpha2);
  ASSERT_EQ(edits->changes.size(), 1u);
  EXPECT_EQ(CellsOf(24), (std::set<Cell>{{0, 19, 2}}));

  // Backspace deletes at the aim in edit mode.
  PressKey(KeyCode::Backspace);
  EXPECT_TRUE(CellsOf(24).empty());
  EXPECT_EQ(CellsOf(0), (std::set<Cell>{{0, 19, 2}}));

  // A quick slot never assigned is block 0 (the bar starts with three blocks, slot 4 is
  // free): in stage 2 its key clears the box.
  ASSERT_EQ(b->block_nums[4], 0);
  Mark({3, 17, 3}, {4, 18, 4});
  PressKey(KeyCode::Alpha5);
  std::set<Cell> cleared = Box({3, 17, 3}, {4, 18, 4});
  cleared.insert({0, 19, 2});  // the deleted brick
  EXPECT_EQ(CellsOf(0), cleared);
  EXPECT_EQ(b->aim_stage, 0);
  // After the fill the same key adds one (empty) cell at the aim.
  ASSERT_NE(edits->changes.back().pos, Vector3(0, 19, 2));
  PressKey(KeyCode::Alpha5);
  EXPECT_EQ(edits->changes.back().pos, Vector3(0, 19, 2));
  EXPECT_EQ(edits->changes.back().block, 0);

  // An object in a quick slot is placed as that object, never read as a block id.
  b->quick_objects[2] = {1, false};
  b->block_nums[2] = 3;
  const size_t changes = edits->changes.size();
  const int objects = ObjectManager::instance->objects_num;
  PressKey(KeyCode::Alpha3);
  EXPECT_EQ(ObjectManager::instance->objects_num, objects + 1);
  EXPECT_EQ(edits->changes.size(), changes);
}

TEST_F(BuilderSceneTest, TheOutlineShowsTheBoxAndItsSizeWhileBothMarkersStand) {
  GameObject* outline = b->box_outline.get();
  ASSERT_NE(outline, nullptr);
  EXPECT_FALSE(outline->activeSelf());
  Mark({5, 19, 8}, {-4, 21, -1});
  Frame();
  ASSERT_TRUE(outline->activeSelf());
  EXPECT_TRUE(b->txt_box_size->gameObject()->activeInHierarchy());
  EXPECT_EQ(b->txt_box_size->text, "Box 10 x 3 x 10");
  // Every edge lies on the box's surface, and together they reach its corners.
  Vector3 lo(1e9f), hi(-1e9f);
  int edges = 0;
  for (Transform* t : outline->transform.children()) {
    if (t->gameObject()->name == "box_faces") continue;
    lo = glm::min(lo, t->localPosition - t->localScale * 0.5f);
    hi = glm::max(hi, t->localPosition + t->localScale * 0.5f);
    ++edges;
  }
  EXPECT_EQ(edges, 12);
  const float w = MyBuilder::kEdgeWidth / 2;
  EXPECT_NEAR(glm::distance(lo, Vector3(-4, 19, -1) - Vector3(w)), 0.0f, 1e-4f);
  EXPECT_NEAR(glm::distance(hi, Vector3(6, 22, 9) + Vector3(w)), 0.0f, 1e-4f);
  b->BuildBox(0);
  Frame();
  EXPECT_FALSE(outline->activeSelf());
  EXPECT_FALSE(b->txt_box_size->gameObject()->activeInHierarchy());
}

TEST_F(BuilderSceneTest, AFillSpreadOverFramesEndsExactlyAsAFillDoneAtOnce) {
  // A box over four chunks, with a turned block inside that keeps its code.
  edits->RotateCubeAt(3, 18, 3);
  const Vector3 a1(-12, 16, -9), a2(14, 19, 11);
  edits->BoxOfCubes(a1, a2, 24);
  const std::vector<Change> at_once = edits->changes.ToVector();

  // The same box with another block, at most 500 cells a frame.
  Call("SetFillBudget", "500");
  Mark(a1, a2);
  Call("BuildBox", "22");
  ASSERT_TRUE(edits->BoxFillRunning());
  EXPECT_EQ(edits->BoxFillDone(), 500);
  EXPECT_EQ(edits->BoxFillTotal(), 27 * 4 * 21);
  EXPECT_TRUE(b->txt_fill_progress->gameObject()->activeInHierarchy());
  int frames = 0;
  for (; edits->BoxFillRunning() && frames < 100; ++frames) Frame();
  EXPECT_EQ(frames, (27 * 4 * 21 + 499) / 500 - 1);
  Frame();
  EXPECT_FALSE(b->txt_fill_progress->gameObject()->activeInHierarchy());
  const std::vector<Change> spread = edits->changes.ToVector();
  ASSERT_EQ(spread.size(), at_once.size());
  for (size_t i = 0; i < spread.size(); ++i) {
    EXPECT_TRUE(SameCell(spread[i].pos, at_once[i].pos) && SameChunk(spread[i].chunk, at_once[i].chunk)) << i;
    EXPECT_EQ(spread[i].block, 22);
    EXPECT_EQ(spread[i].rot, at_once[i].rot) << i;
  }
  Chunk* c = AddDelCubes::FindChunk({0, 0});
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(c->GetBlocks(3, 18, 3), 22);
  EXPECT_EQ(c->GetBlocksRot(3, 18, 3), 1);
}

TEST_F(BuilderSceneTest, EditsAndSavesWaitForAFillAndAnErasedWorldDropsIt) {
  b->fill_cells_per_frame = 50;
  // An edit in the box while the fill runs comes after the fill, as it would at once.
  Mark({0, 19, 3}, {9, 19, 12});
  b->BuildBox(24);
  ASSERT_TRUE(edits->BoxFillRunning());
  edits->current_block = 21;
  edits->AddCube(9, 19, 12);
  EXPECT_FALSE(edits->BoxFillRunning());
  EXPECT_EQ(edits->changes.size(), 100u);
  EXPECT_EQ(edits->changes.back().block, 21);

  // A chunk the streamer drops during the fill still gets its entries in the log.
  Mark({-5, 19, -5}, {4, 19, 4});
  b->BuildBox(25);
  ASSERT_TRUE(edits->BoxFillRunning());
  DestroyImmediate(AddDelCubes::FindChunk({-25, -25})->gameObject());
  while (edits->BoxFillRunning()) Frame();
  EXPECT_EQ(CellsOf(25), Box({-5, 19, -5}, {4, 19, 4}));

  // Erasing the world ends a fill where it stands.
  Mark({0, 19, 3}, {9, 20, 12});
  b->BuildBox(26);
  ASSERT_TRUE(edits->BoxFillRunning());
  core->EraseWorld();
  EXPECT_FALSE(edits->BoxFillRunning());
  Frames(3);
  EXPECT_TRUE(edits->changes.empty());
}

TEST_F(BuilderSceneTest, BadActionArgumentsFail) {
  std::string err;
  for (auto [action, arg] : std::vector<std::pair<const char*, const char*>>{
           {"BuildBox", ""}, {"BuildBox", "256"}, {"BuildBox", "grass"}, {"NudgeMarker", "1 0"},
           {"SetFillBudget", "0"}, {"FillBox", ""}}) {
    EXPECT_FALSE(RT().CallAction("Builder", action, arg, &err)) << action << " " << arg;
    EXPECT_FALSE(err.empty());
  }
}

}  // namespace
