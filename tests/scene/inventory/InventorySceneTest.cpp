// The inventory in the real game scene on the flat centre: the grid numbering itself and
// ending with the catalogue, the drop rules, taps only on the running panel, the bar feeding
// the builder, objects placed as objects, the selected slot, and scrolling by rows.
#include <gtest/gtest.h>

#include <string>

#include "editing/MyBuilder.h"
#include "inventory/InventoryBox.h"
#include "inventory/InventoryItem.h"
#include "inventory/InventoryManager.h"
#include "inventory/InventoryScroll.h"
#include "platform/ui/Graphic.h"
#include "player/FPController.h"
#include "tests/scene/GameSceneFixture.h"

using namespace by;
using namespace by::test;

namespace {

class InventorySceneTest : public GameSceneTest {
 protected:
  void SetUp() override {
    GameSceneTest::SetUp();
    // A new world on the flat centre, with nothing built yet.
    core->flat_center = core->flat_center_override = true;
    StartEmptyWorld();
    ui->SetPanel("pnl_running");
    FramesUntilChunks(13);
    mgr = InventoryManager::instance;
    b = MyBuilder::instance;
    ASSERT_NE(mgr, nullptr);
    ASSERT_NE(b, nullptr);
    // Facing +z, 45 degrees down: the add cell is (0, 19, 2).
    player->GetComponent<FPController>()->SetPose({0.5f, 19.92f, 0.5f}, 0, 45);
    Frames(2);
  }
  void OpenInventory() {
    Tap("btn_inventory");
    ASSERT_EQ(ui->curr_pnl, "pnl_inventory");
  }
  static InventoryBox* GridSlot(int row, int slot) {
    Transform* r = FindObject("inv_row" + std::to_string(row)) ? &FindObject("inv_row" + std::to_string(row))->transform
                                                                : nullptr;
    Transform* s = r ? r->Find("inv_slot" + std::to_string(slot)) : nullptr;
    return s ? s->gameObject()->GetComponent<InventoryBox>() : nullptr;
  }
  static InventoryBox* ObjectSlot(int n) {
    GameObject* holder = FindObject("inv_obj" + std::to_string(n));
    Transform* s = holder ? holder->transform.Find("inv_obj_slot") : nullptr;
    return s ? s->gameObject()->GetComponent<InventoryBox>() : nullptr;
  }
  static InventoryBox* Bar(int i) { return InventoryManager::BarSlots()[static_cast<size_t>(i)]; }
  static Vector2 Centre(const GameObject* go) { return RectTransform::Of(go)->GetScreenRect().center(); }
  // A finger pressed on `from`, moved in steps to `to`, lifted there.
  void DragTo(const GameObject* from, Vector2 to, int steps = 8) {
    const Vector2 a = Centre(from);
    Input::InjectPointer(0, PointerPhase::Down, a);
    Frame();
    for (int i = 1; i <= steps; ++i) {
      Input::InjectPointer(0, PointerPhase::Move, a + (to - a) * (static_cast<float>(i) / steps));
      Frame();
    }
    Input::InjectPointer(0, PointerPhase::Up, to);
    Frame();
  }
  void TapAt(const GameObject* go) {
    const Vector2 c = Centre(go);
    Input::InjectPointer(0, PointerPhase::Down, c);
    Frame();
    Input::InjectPointer(0, PointerPhase::Up, c);
    Frame();
  }

  InventoryManager* mgr = nullptr;
  MyBuilder* b = nullptr;
};

TEST_F(InventorySceneTest, TheGridNumbersItselfFromNamesAndEndsWithTheCatalogue) {
  OpenInventory();
  // Row 2, slot 3 is block 8; row 1, slot 1 the first block after the empty one.
  ASSERT_NE(GridSlot(2, 3)->Item(), nullptr);
  EXPECT_EQ(GridSlot(2, 3)->Item()->num, 8);
  EXPECT_EQ(GridSlot(1, 1)->Item()->num, 1);
  // Its icon is the block's tile: the first pair of its row, one sixteenth of the atlas.
  const InventoryItem* eight = GridSlot(2, 3)->Item();
  const TileRow& row = GameCore::uvtables[8];
  EXPECT_EQ(eight->r, Rect(row[0] / 16.0f, row[1] / 16.0f, 1 / 16.0f, 1 / 16.0f));
  EXPECT_EQ(eight->gameObject()->GetComponent<RawImage>()->uvRect, eight->r);
  // 54 blocks (ids 0 to 53): the last row holds 51 to 53, and its slots 4 and 5 stop for good.
  const int last = static_cast<int>((GameCore::uvtables.size() - 2) / 5 + 1);
  ASSERT_EQ(last, 11);
  FindObject("inv_grid")->GetComponent<InventoryScroll>()->ScrollBy(last);
  Frame();
  for (int s = 1; s <= 5; ++s) {
    InventoryBox* slot = GridSlot(last, s);
    ASSERT_NE(slot, nullptr);
    const bool past = 5 * last + s - 5 >= static_cast<int>(GameCore::uvtables.size());
    EXPECT_EQ(slot->Item() == nullptr, past) << s;
    EXPECT_EQ(slot->generate, !past) << s;
  }
  // Objects: one per template, numbered from their parents; the grid ends after the last.
  const int templates = static_cast<int>(ObjectManager::instance->standalone_objects.size());
  ASSERT_EQ(templates, 13);
  const InventoryItem* villager = ObjectSlot(10)->Item();
  ASSERT_NE(villager, nullptr);
  EXPECT_EQ(villager->num, 10);
  EXPECT_TRUE(villager->npc);
  EXPECT_EQ(villager->gameObject()->GetComponent<RawImage>()->texture,
            ObjectManager::instance->standalone_objects[9]->GetComponent<StandaloneObject>()->img.texture);
  EXPECT_FALSE(ObjectSlot(1)->Item()->npc);
  for (int n = 14; n <= 15; ++n) {
    EXPECT_EQ(ObjectSlot(n)->Item(), nullptr) << n;
    EXPECT_FALSE(ObjectSlot(n)->generate) << n;
  }
}

TEST_F(InventorySceneTest, EveryDropRule) {
  OpenInventory();
  InventoryBox* grid = GridSlot(1, 4);
  InventoryItem* sand = grid->Item();
  ASSERT_NE(sand, nullptr);
  // Onto an empty bar slot: it moves there, and a copy of the same name refills the grid.
  ASSERT_EQ(Bar(3)->Item(), nullptr);
  DragTo(sand->gameObject(), Centre(Bar(3)->gameObject()));
  ASSERT_EQ(Bar(3)->Item(), sand);
  ASSERT_NE(grid->Item(), nullptr);
  EXPECT_NE(grid->Item(), sand);
  EXPECT_EQ(grid->Item()->gameObject()->name, sand->gameObject()->name);
  EXPECT_EQ(grid->Item()->num, 4);
  EXPECT_EQ(mgr->curr_drag_item.get(), nullptr);
  // Not in edit mode: the builder's quick slot stays as it was.
  EXPECT_EQ(b->block_nums[3], 0);

  // Onto an occupied slot: back to where it came from.
  DragTo(sand->gameObject(), Centre(Bar(0)->gameObject()));
  EXPECT_EQ(Bar(3)->Item(), sand);
  EXPECT_EQ(Bar(0)->Item()->num, 1);
  // A drag that ends on its own slot returns it there.
  DragTo(sand->gameObject(), Centre(Bar(3)->gameObject()) + Vector2(12, 0));
  EXPECT_EQ(Bar(3)->Item(), sand);
  // A quick drag off the bar onto empty screen removes it, even when it leaves the slot in one
  // step; the quick slot keeps its entry.
  Ref<GameObject> gone(sand->gameObject());
  DragTo(sand->gameObject(), {640, 420}, 2);
  EXPECT_FALSE(gone);
  EXPECT_EQ(Bar(3)->Item(), nullptr);

  // In edit mode a drop into the bar feeds the builder: a block its id, an object the object.
  b->edit_mode = true;
  DragTo(GridSlot(2, 3)->Item()->gameObject(), Centre(Bar(4)->gameObject()));
  EXPECT_EQ(b->block_nums[4], 8);
  DragTo(ObjectSlot(11)->Item()->gameObject(), Centre(Bar(5)->gameObject()));
  EXPECT_EQ(b->quick_objects[5].num, 11);
  EXPECT_TRUE(b->quick_objects[5].npc);
  EXPECT_EQ(b->block_nums[5], 0) << "an object number is never a block id";
  // The items fit the smaller bar slots.
  EXPECT_LT(RectTransform::Of(Bar(5)->Item()->gameObject())->size().x,
            RectTransform::Of(Bar(5)->gameObject())->size().x);
}

TEST_F(InventorySceneTest, TheDraggedItemFollowsTheFingerOnAnyScreenSize) {
  for (Vector2 screen : {Vector2(1280, 720), Vector2(800, 450), Vector2(2400, 1080)}) {
    Screen::width = static_cast<int>(screen.x);
    Screen::height = static_cast<int>(screen.y);
    Frame();
    if (ui->curr_pnl != "pnl_inventory") OpenInventory();
    GameObject* item = GridSlot(1, 2)->Item()->gameObject();
    const Vector2 a = Centre(item), to = screen * Vector2(0.5f, 0.3f);
    Input::InjectPointer(0, PointerPhase::Down, a);
    Frame();
    Input::InjectPointer(0, PointerPhase::Move, to);
    Frame();
    EXPECT_NEAR(glm::distance(Centre(item), to), 0.0f, 0.5f) << screen.x;
    Input::InjectPointer(0, PointerPhase::Up, to);
    Frame();
  }
}

TEST_F(InventorySceneTest, TapsActOnlyOnTheRunningPanel) {
  InventoryItem* stone = Bar(1)->Item();
  ASSERT_NE(stone, nullptr);
  ASSERT_EQ(stone->num, 21);
  // With the bar on the inventory panel a tap does nothing.
  OpenInventory();
  TapAt(stone->gameObject());
  EXPECT_TRUE(edits->changes.empty());
  EXPECT_EQ(Bar(1)->Item(), stone) << "a tap leaves the item in its slot";
  Tap("btn_inventory_back");
  ASSERT_EQ(ui->curr_pnl, "pnl_running");
  EXPECT_EQ(ui->inventory_bar->transform.parent()->gameObject()->name, "inventory_bar_home");
  // On the running panel: the block becomes current and is added at the crosshair.
  TapAt(stone->gameObject());
  ASSERT_EQ(edits->changes.size(), 1u);
  EXPECT_EQ(edits->changes.back().block, 21);
  EXPECT_EQ(edits->current_block, 21);
  EXPECT_EQ(mgr->selected_slot, 1);
  Frame();
  EXPECT_EQ(mgr->bar_frames[1]->color, mgr->selected_color);
  EXPECT_EQ(mgr->bar_frames[0]->color, mgr->frame_color);
  // A drag that ends back on the item is no tap.
  DragTo(stone->gameObject(), Centre(stone->gameObject()) + Vector2(0, 40));
  EXPECT_EQ(edits->changes.size(), 1u);
}

TEST_F(InventorySceneTest, ATapWithBothMarkersPlacedFillsTheBox) {
  ASSERT_FALSE(b->edit_mode);
  b->aim1 = {2, 19, 3};
  b->aim2 = {3, 20, 4};
  b->aim_stage = 2;
  TapAt(Bar(2)->Item()->gameObject());
  EXPECT_EQ(edits->changes.size(), 8u);
  for (const Change& c : edits->changes) EXPECT_EQ(c.block, 26);
  EXPECT_EQ(edits->current_block, 26);
  EXPECT_EQ(b->aim_stage, 0);
}

TEST_F(InventorySceneTest, AnObjectItemPlacesItsObjectAndTheAddButtonFollowsTheSelection) {
  OpenInventory();
  DragTo(ObjectSlot(1)->Item()->gameObject(), Centre(Bar(5)->gameObject()));
  Tap("btn_inventory_back");
  const int before = ObjectManager::instance->objects_num;
  TapAt(Bar(5)->Item()->gameObject());
  EXPECT_EQ(ObjectManager::instance->objects_num, before + 1);
  EXPECT_TRUE(edits->changes.empty()) << "an object is no block";
  EXPECT_EQ(edits->current_block, 1) << "an object number is never a block id";
  // The add button now places the selected object; after a block tap it adds blocks again.
  player->GetComponent<FPController>()->SetPose({0.5f, 19.92f, 0.5f}, 90, 45);
  Frames(2);
  Tap("btn_add");
  EXPECT_EQ(ObjectManager::instance->objects_num, before + 2);
  EXPECT_TRUE(edits->changes.empty());
  player->GetComponent<FPController>()->SetPose({0.5f, 19.92f, 0.5f}, 270, 45);
  Frames(2);
  TapAt(Bar(0)->Item()->gameObject());
  EXPECT_EQ(edits->changes.size(), 1u);
  player->GetComponent<FPController>()->SetPose({0.5f, 19.92f, 0.5f}, 180, 45);
  Frames(2);
  Tap("btn_add");
  EXPECT_EQ(edits->changes.size(), 2u);
  EXPECT_EQ(edits->changes.back().block, 1);
}

TEST_F(InventorySceneTest, SlotsOutsideTheBarsSixAreIgnored) {
  b->block_nums = {};
  InventoryBox* odd = Bar(0);
  for (int index : {-1, 6, 1000}) {
    odd->index = index;
    odd->FeedBuilder(*odd->Item());
  }
  EXPECT_EQ(b->block_nums, (std::array<int, 6>{}));
}

TEST_F(InventorySceneTest, TheGridScrollsByWholeRowsWithADrag) {
  OpenInventory();
  auto* scroll = FindObject("inv_grid")->GetComponent<InventoryScroll>();
  ASSERT_NE(scroll, nullptr);
  auto shown = [] {
    std::vector<int> rows;
    for (int r = 1; r <= 11; ++r)
      if (FindObject("inv_row" + std::to_string(r))) rows.push_back(r);
    return rows;
  };
  // As many rows as fit the window, from `first` (counted from 1).
  auto rows_from = [&](int first) {
    std::vector<int> out;
    for (int r = first; r < first + scroll->visible_rows; ++r) out.push_back(r);
    return out;
  };
  ASSERT_GE(scroll->visible_rows, 3);
  ASSERT_LT(scroll->visible_rows, 11);
  EXPECT_EQ(shown(), rows_from(1));
  // Up by two rows' worth on the scroll track.
  GameObject* track = FindObject("inv_scroll");
  const float row_px = scroll->row_height * Canvas::Current()->scaleFactor();
  DragTo(track, Centre(track) + Vector2(0, 2.2f * row_px));
  EXPECT_EQ(scroll->first_row, 2);
  EXPECT_EQ(shown(), rows_from(3));
  // Far down and back: it stops at either end.
  DragTo(track, Centre(track) + Vector2(0, 30 * row_px));
  EXPECT_EQ(shown(), rows_from(12 - scroll->visible_rows));
  DragTo(track, Centre(track) - Vector2(0, 30 * row_px));
  EXPECT_EQ(shown(), rows_from(1));
}

}  // namespace

TEST_F(InventorySceneTest, PickingATurnedBlockTakesItsBlockIntoTheSelectedSlot) {
  // Block 7 turned twice stands in the aimed cell, in front of the player.
  edits->current_block = 7;
  edits->AddCube(0, 19, 2);
  edits->RotateCubeAt(0, 19, 2);
  edits->RotateCubeAt(0, 19, 2);
  Frames(2);
  ASSERT_EQ(edits->AimedBlock(), 7);
  const size_t changes = edits->changes.size();
  const Vector2 free_spot(Screen::width * 0.5f, Screen::height * 0.62f);
  struct Case {
    const char* how;
    int pointer;
    int frames_held;
    bool picks;
  } cases[] = {
      {"a middle click", kMouseMiddle, 1, true},
      {"a finger resting 0.6 s", 0, 36, true},
      {"a quick tap", 0, 6, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.how);
    edits->current_block = 1;
    ASSERT_NE(Bar(2)->Item(), nullptr);
    Bar(2)->Item()->ShowBlock(3);
    Bar(2)->FeedBuilder(*Bar(2)->Item());
    mgr->Select(*Bar(2)->Item(), 2);
    Input::InjectPointer(c.pointer, PointerPhase::Down, free_spot);
    Frames(c.frames_held);
    Input::InjectPointer(c.pointer, PointerPhase::Up, free_spot);
    Frames(2);
    const int want = c.picks ? 7 : 3;
    EXPECT_EQ(edits->current_block, c.picks ? 7 : 1);
    EXPECT_EQ(Bar(2)->Item()->num, want);
    EXPECT_FALSE(Bar(2)->Item()->standalone);
    EXPECT_EQ(b->block_nums[2], want) << "the bar feeds the builder's quick slot";
    EXPECT_EQ(mgr->selected_slot, 2);
    EXPECT_EQ(edits->changes.size(), changes) << "picking edits nothing";
  }
  // With no slot selected the pick goes to the first; aimed at the sky it changes nothing.
  mgr->selected_slot = -1;
  mgr->PickBlock();
  EXPECT_EQ(Bar(0)->Item()->num, 7);
  EXPECT_EQ(mgr->selected_slot, 0);
  player->GetComponent<FPController>()->SetPose({0.5f, 19.92f, 0.5f}, 0, -60);
  Frames(2);
  edits->current_block = 1;
  mgr->PickBlock();
  EXPECT_EQ(edits->current_block, 1);
  EXPECT_EQ(Bar(0)->Item()->num, 7);
}
