// The inventory and the builder on the game canvas: the six-slot bar (on the running panel,
// and on the inventory panel while that is open), the block grid that scrolls by rows, the
// object grid, the element that carries a dragged item, and the builder's touch controls with
// the box's size and a fill's progress. Layout in canvas units of the 1280 x 720 reference.
#include <string>
#include <vector>

#include "editing/MyBuilder.h"
#include "inventory/InventoryBox.h"
#include "inventory/InventoryItem.h"
#include "inventory/InventoryManager.h"
#include "inventory/InventoryScroll.h"
#include "platform/ui/Canvas.h"
#include "scenes/SceneKit.h"
#include "scenes/Scenes.h"
#include "ui/ManageUI.h"

namespace by {

namespace {

ActionBinding Act(const char* object, const char* action, const char* arg = "") { return {object, action, arg}; }

// The grid's measures: five slots to a row.
constexpr int kColumns = 5;
constexpr float kCell = 84.0f;  // one slot and its gap
constexpr float kSlot = 82.0f;
constexpr float kIcon = 80.0f;  // a thumb-sized target
constexpr float kBarCell = 92.0f;
constexpr float kBarSlot = 88.0f;
constexpr float kBarIcon = 80.0f;
// The bar on the running panel hangs this far below the top of the screen: under the top row
// and the build row, above both thumbs' controls, from 4:3 to 21:9.
constexpr float kBarTop = 126.0f;
// The builder's row: above the right thumb's buttons (320 high); the settings keep it above
// whichever buttons stand under it (the pad, 420 high, on the mirrored side).
constexpr float kBand = 332.0f;
// The inventory button closes the running panel's top row (Menu, Save, Settings).
constexpr float kTopRowEnd = kit::kEdge + 466.0f;

const Vector4 kSlotFrame{0.15f, 0.18f, 0.24f, 0.85f};

// The id of a block in the UV table's text, by name (0 if none): one id per line.
int BlockIdIn(const std::string& text, const std::string& name) {
  int id = 0;
  size_t i = 0;
  while (i < text.size()) {
    size_t e = text.find('\n', i);
    if (e == std::string::npos) e = text.size();
    std::string line = text.substr(i, e - i);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    const size_t semi = line.find(';');
    if (semi != std::string::npos) {
      if (line.substr(semi + 1) == name) return id;
      ++id;
    }
    i = e + 1;
  }
  return 0;
}

int BlockCount(const std::string& text) {
  int n = 0;
  for (size_t i = 0; (i = text.find(';', i)) != std::string::npos; ++i) ++n;
  return n;
}

// A plain frame drawn behind a slot (not the slot's child: a slot holds only its item).
Image* Frame(const std::string& name, GameObject* parent, Vector2 anchor, Vector2 pos, float size) {
  GameObject* go = kit::Element(name, parent, anchor, pos, {size, size});
  auto* img = go->AddComponent<Image>();
  img->sprite = Sprite(kit::SpriteTexture("button"), "button");
  img->color = kSlotFrame;
  img->raycastTarget = false;
  return img;
}

// A slot: a clear rectangle that takes pointer hits, so a dragged item learns it is over it.
InventoryBox* Slot(const std::string& name, GameObject* parent, Vector2 anchor, Vector2 pos, float size) {
  GameObject* go = kit::Element(name, parent, anchor, pos, {size, size});
  go->AddComponent<Image>()->color = {0, 0, 0, 0};
  return go->AddComponent<InventoryBox>();
}

InventoryItem* Item(const std::string& name, InventoryBox* slot, float size, bool standalone, int num) {
  GameObject* go = kit::Element(name, slot->gameObject(), {0.5f, 0.5f}, {0, 0}, {size, size});
  go->AddComponent<RawImage>();
  auto* item = go->AddComponent<InventoryItem>();
  item->standalone = standalone;
  item->num = num;
  return item;
}

}  // namespace

void BuildInventory(GameObject* canvas, GameObject* running, GameObject* inventory, ManageUI* ui,
                    const std::string& uvtable) {
  GameObject* mgr_go = RT().CreateObject("Inventory");
  auto* mgr = mgr_go->AddComponent<InventoryManager>();

  // ---- the bar: under the running panel, or the inventory panel while it is open --------
  const Vector2 bar_size{6 * kBarCell, kBarSlot};
  GameObject* bar_home = kit::Element("inventory_bar_home", running, {0.5f, 1}, {0, -kBarTop}, bar_size);
  GameObject* bar_inv = kit::Element("inventory_bar_inv", inventory, {0.5f, 0}, {0, kit::kEdge}, bar_size);
  GameObject* bar = kit::Stretch("pnl_inventory_bar", bar_home);
  // The bar starts with three building blocks; three slots are free for the player's own.
  const char* start[] = {"grass", "stone", "planks_oak"};
  for (int i = 0; i < 6; ++i) {
    const Vector2 at{(static_cast<float>(i) - 2.5f) * kBarCell, 0};
    mgr->bar_frames.push_back(Frame("bar_frame" + std::to_string(i), bar, {0.5f, 0.5f}, at, kBarSlot));
    InventoryBox* slot = Slot("bar_slot" + std::to_string(i), bar, {0.5f, 0.5f}, at, kBarSlot);
    slot->is_bottom_stripe = true;
    slot->index = i;
    if (i < 3) Item("bar_item" + std::to_string(i), slot, kBarIcon, false, BlockIdIn(uvtable, start[i]));
  }
  ui->inventory_bar = bar;
  ui->inventory_bar_parents = {bar_home, bar_inv};

  // ---- the block grid: rows of five, numbered from their names ----------------------------
  // Between the top row and the bar, left of the middle: as many rows show as fit the screen.
  const float grid_bottom = kit::kEdge + kBarSlot + 12, grid_top = kit::kEdge + 84 + 8;
  GameObject* grid = kit::Element("inv_grid", inventory, {0.5f, 0}, {0, 0}, {kColumns * kCell, 0});
  {
    RectTransform* g = RectTransform::Of(grid);
    g->SetAnchors({0.5f, 0}, {0.5f, 1});
    g->pivot = {0, 0};
    g->SetOffsetMin({-kColumns * kCell - 32, grid_bottom});
    g->SetOffsetMax({-32, -grid_top});
  }
  // Clear: it takes the drags between the slots, and draws nothing itself.
  grid->AddComponent<Image>()->color = {0, 0, 0, 0};
  auto* scroll = grid->AddComponent<InventoryScroll>();
  GameObject* content = kit::Stretch("inv_grid_content", grid);
  const int rows = (BlockCount(uvtable) - 1 + kColumns - 1) / kColumns;
  for (int r = 1; r <= rows; ++r) {
    GameObject* row = kit::Element("inv_row" + std::to_string(r), content, {0.5f, 1},
                                   {0, -static_cast<float>(r - 1) * kCell}, {kColumns * kCell, kCell});
    for (int s = 1; s <= kColumns; ++s) {
      const Vector2 at{(static_cast<float>(s) - 3.0f) * kCell, 0};
      Frame("inv_bg", row, {0.5f, 0.5f}, at, kSlot);
      InventoryBox* slot = Slot("inv_slot" + std::to_string(s), row, {0.5f, 0.5f}, at, kSlot);
      slot->generate = true;
      Item("inv_item_" + std::to_string(r) + "_" + std::to_string(s), slot, kIcon, false, 1);
    }
  }
  // The track beside the grid: dragging on it (or on the grid between slots) scrolls.
  GameObject* track = kit::Stretch("inv_scroll", grid);
  {
    RectTransform* tr = RectTransform::Of(track);
    tr->SetAnchors({1, 0}, {1, 1});
    tr->SetOffsetMin({8, 0});
    tr->SetOffsetMax({48, 0});
  }
  track->AddComponent<Image>()->color = {1, 1, 1, 0.12f};
  GameObject* thumb = kit::Element("inv_scroll_thumb", track, {0.5f, 1}, {0, 0}, {28, 100});
  auto* thumb_img = thumb->AddComponent<Image>();
  thumb_img->color = {1, 1, 1, 0.45f};
  thumb_img->raycastTarget = false;
  scroll->content = content;
  scroll->thumb = thumb;
  scroll->row_height = kCell;

  // ---- the object grid: one parent per object number, one slot in each --------------------
  // Right of the middle, its top level with the block grid's.
  GameObject* objects = kit::Element("inv_objects", inventory, {0.5f, 1}, {64, -grid_top}, {kColumns * kCell, 3 * kCell});
  RectTransform::Of(objects)->pivot = {0, 1};
  for (int n = 1; n <= 3 * kColumns; ++n) {
    const Vector2 at{(static_cast<float>((n - 1) % kColumns) - 2.0f) * kCell,
                     (1.0f - static_cast<float>((n - 1) / kColumns)) * kCell};
    GameObject* holder = kit::Element("inv_obj" + std::to_string(n), objects, {0.5f, 0.5f}, at, {kSlot, kSlot});
    Frame("inv_obj_bg", holder, {0.5f, 0.5f}, {0, 0}, kSlot);
    InventoryBox* slot = Slot("inv_obj_slot", holder, {0.5f, 0.5f}, {0, 0}, kSlot);
    slot->generate = true;
    Item("inv_obj_item_" + std::to_string(n), slot, kIcon, true, n);
  }

  // ---- the element that carries a dragged item: above everything else -------------------
  GameObject* anchor = kit::Stretch("drag_anchor", canvas);
  mgr->drag_anchor = anchor;
}

void BuildBuilderControls(GameObject* running, MyBuilder* b) {
  const float t = kit::kMinTarget;
  // The inventory at the end of the top row, within reach of the left thumb.
  Image* inv = kit::IconButton("btn_inventory", running, {0, 1}, {kTopRowEnd, -kit::kEdge - 2}, t, "btn_inventory");
  auto* inv_click = inv->gameObject()->AddComponent<Button>();
  inv_click->onClick.push_back(Act("Canvas", "SetInventoryBarTransform", "1"));
  inv_click->onClick.push_back(Act("Canvas", "SetPanel", "pnl_inventory"));

  // The box's controls on the right, right to left: edit mode, marker, fill, cancel.
  GameObject* row = kit::Element("pnl_builder", running, {1, 0}, {-kit::kEdge, kBand}, {4 * t + 3 * 8, t});
  Button* edit = kit::TextButton("btn_edit_mode", row, {1, 0}, {0, 0}, {t, t}, "Edit\noff",
                                 Act("Builder", "ToggleEditMode"), kit::kButtonAltColor, 22);
  b->txt_edit_mode = edit->gameObject()->transform.GetChild(0)->gameObject()->GetComponent<Text>();
  kit::TextButton("btn_marker", row, {1, 0}, {-(t + 8), 0}, {t, t}, "Mark", Act("Builder", "PlaceMarker"),
                  kit::kButtonColor, 22);
  Button* fill = kit::TextButton("btn_fill", row, {1, 0}, {-2 * (t + 8), 0}, {t, t}, "Fill", Act("Builder", "FillBox"),
                                 {0.75f, 0.55f, 0.15f, 0.95f}, 24);
  Button* cancel = kit::TextButton("btn_cancel_box", row, {1, 0}, {-3 * (t + 8), 0}, {t, t}, "Cancel",
                                   Act("Builder", "CancelBox"), {0.55f, 0.22f, 0.2f, 0.95f}, 20);
  b->box_controls = {fill->gameObject()};
  b->marker_controls = {cancel->gameObject()};

  // The nudges of the newest marker between the thumbs' controls, along the world's axes.
  GameObject* pad = kit::Element("pnl_nudge", running, {0.5f, 0}, {0, kit::kEdge}, {3 * t + 2 * 8, 2 * t + 8});
  struct Nudge {
    const char* name;
    const char* caption;
    const char* arg;
    Vector2 at;
  };
  const float step = t + 8;
  const Nudge nudges[] = {
      {"btn_nudge_y_plus", "Y+", "0 1 0", {0, step}},     {"btn_nudge_z_plus", "Z+", "0 0 1", {step, step}},
      {"btn_nudge_x_plus", "X+", "1 0 0", {2 * step, step}}, {"btn_nudge_y_minus", "Y-", "0 -1 0", {0, 0}},
      {"btn_nudge_z_minus", "Z-", "0 0 -1", {step, 0}},    {"btn_nudge_x_minus", "X-", "-1 0 0", {2 * step, 0}},
  };
  for (const Nudge& n : nudges) {
    Button* btn = kit::TextButton(n.name, pad, {0, 0}, n.at, {t, t}, n.caption, Act("Builder", "NudgeMarker", n.arg),
                                  kit::kButtonAltColor, 26);
    b->marker_controls.push_back(btn->gameObject());
  }

  // What the builder tells: the box's size, and how far a long fill has come.
  Text* size = kit::Label("txt_box_size", running, {0.5f, 1}, {0, -kBarTop - kBarSlot - 8}, {700, 40}, "", 30);
  size->raycastTarget = false;
  b->txt_box_size = size;
  Text* progress = kit::Label("txt_fill_progress", running, {0.5f, 1}, {0, -kBarTop - kBarSlot - 52}, {900, 40}, "", 30,
                              TextAnchor::MiddleCenter, {1.0f, 0.85f, 0.4f, 1.0f});
  progress->raycastTarget = false;
  b->txt_fill_progress = progress;
}

}  // namespace by
