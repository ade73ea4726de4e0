#include "inventory/InventoryItem.h"

#include "editing/AddDelCubes.h"
#include "editing/MyBuilder.h"
#include "editing/ObjectManager.h"
#include "inventory/InventoryBox.h"
#include "inventory/InventoryManager.h"
#include "platform/render/Material.h"
#include "platform/runtime/Runtime.h"
#include "platform/services/NumberText.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/PointerEventData.h"
#include "platform/ui/RectTransform.h"
#include "ui/ManageUI.h"
#include "world/GameCore.h"

namespace by {

namespace {

constexpr float kItemMargin = 2.0f;  // each side, canvas units

// The object template of object number n (the n-th of the list, from 1), or nullptr.
const GameObject* ObjectTemplateOf(int n) {
  const ObjectManager* om = ObjectManager::instance;
  if (!om || n < 1 || n > static_cast<int>(om->standalone_objects.size())) return nullptr;
  return om->standalone_objects[static_cast<size_t>(n - 1)].get();
}

// An item fills its slot but for a margin, whichever slot it lands in (bar and grid slots
// differ in size).
void FitToSlot(GameObject* item) {
  RectTransform* rt = RectTransform::Of(item);
  const Transform* p = item->transform.parent();
  const RectTransform* slot = p ? RectTransform::Of(p->gameObject()) : nullptr;
  if (rt && slot) rt->sizeDelta = slot->size() - Vector2(2.0f * kItemMargin);
}

}  // namespace

int NumberInName(std::string_view name) {
  std::string digits;
  for (char c : name)
    if (c >= '0' && c <= '9') digits.push_back(c);
  int n = 0;
  return ParseInt(digits, n) ? n : 0;
}

InventoryItem::InventoryItem(const InventoryItem& o)
    : BehaviourOf<InventoryItem>(o),
      num(o.num),
      standalone(o.standalone),
      generator_transform(o.generator_transform),
      startPos(o.startPos) {}

RawImage* InventoryItem::Image() const { return gameObject()->GetComponent<RawImage>(); }

InventoryBox* InventoryItem::Slot() const {
  const Transform* p = transform()->parent();
  return p ? p->gameObject()->GetComponent<InventoryBox>() : nullptr;
}

void InventoryItem::Start() {
  rt = RectTransform::Of(gameObject());
  if (rt) startPos = rt->anchoredPosition();
  SetUV();
  GameCore* core = GameCore::instance;
  RawImage* img = Image();
  if (!standalone && img && core && core->inventory_material) img->texture = core->inventory_material->texture;
  InventoryBox* slot = Slot();
  const Transform* row = slot ? slot->transform()->parent() : nullptr;
  if (slot && slot->generate && !standalone) {
    // Five slots to a row, rows and slots counted from 1: row 2, slot 3 is block 8.
    num = 5 * NumberInName(row ? row->gameObject()->name : "") + NumberInName(slot->gameObject()->name) - 5;
    // The grid ends after the last block type; the empty block is never an item.
    if (num >= 1 && num < static_cast<int>(GameCore::uvtables.size())) {
      SetUV();
    } else {
      slot->generate = false;
      destroy = true;
      Destroy(gameObject());
    }
    return;
  }
  if (!standalone) return;
  if (slot && slot->generate) {
    const int n = NumberInName(row ? row->gameObject()->name : "");
    if (!ObjectTemplateOf(n)) {
      slot->generate = false;
      destroy = true;
      Destroy(gameObject());
      return;
    }
    num = n;
  }
  // An object item shows its template's sprite and knows whether it is a character.
  if (const GameObject* tpl = ObjectTemplateOf(num))
    if (const auto* so = tpl->GetComponent<StandaloneObject>()) {
      npc = so->npc;
      if (img) {
        img->texture = so->img.texture;
        img->uvRect = so->img.uv;
      }
    }
}

void InventoryItem::SetUV() {
  if (standalone) return;
  const auto& rows = GameCore::uvtables;
  uvx = uvy = 0;
  if (num >= 0 && num < static_cast<int>(rows.size())) {
    const TileRow& row = rows[static_cast<size_t>(num)];
    uvx = row[0];
    uvy = row[1];
  }
  const int tiles = GameCore::instance && GameCore::instance->uvsize > 0 ? GameCore::instance->uvsize : 1;
  size = 1.0f / static_cast<float>(tiles);
  uvxmin = size * static_cast<float>(uvx);
  uvymin = size * static_cast<float>(uvy);
  r = Rect(uvxmin, uvymin, size, size);
  if (RawImage* img = Image()) img->uvRect = r;
}

void InventoryItem::ShowBlock(int block) {
  num = block;
  standalone = npc = false;
  GameCore* core = GameCore::instance;
  if (RawImage* img = Image(); img && core && core->inventory_material) img->texture = core->inventory_material->texture;
  SetUV();
  FitToSlot(gameObject());
}

void InventoryItem::LateUpdate() {
  if (destroy) Destroy(gameObject());
}

void InventoryItem::OnPointerDown(PointerEventData&) {
  InventoryManager* mgr = InventoryManager::instance;
  if (!mgr) return;
  mgr->curr_drag_item = gameObject();
  const Transform* p = transform()->parent();
  generator_transform = p ? p->gameObject() : nullptr;
  drag = false;
  if (GameObject* anchor = mgr->drag_anchor.get()) transform()->SetParent(&anchor->transform, true);
}

void InventoryItem::OnDrag(PointerEventData& d) {
  if (!InventoryManager::instance) return;
  // Out of the way of the hit test, so the slots under it learn that the pointer is there.
  if (RawImage* img = Image()) img->raycastTarget = false;
  transform()->SetPosition(Vector3(d.position, 0.0f));
  drag = true;
}

void InventoryItem::OnPointerUp(PointerEventData& d) {
  InventoryManager* mgr = InventoryManager::instance;
  if (!mgr) return;
  if (RawImage* img = Image()) img->raycastTarget = true;
  // The slot counts only while the pointer is still on it: a quick drag may leave a slot
  // without its exit ever arriving.
  GameObject* box_go = mgr->hovering_over_box.get();
  InventoryBox* box = box_go ? box_go->GetComponent<InventoryBox>() : nullptr;
  if (box) {
    const RectTransform* brt = RectTransform::Of(box_go);
    if (!brt || !brt->GetScreenRect().Contains(d.position)) box = nullptr;
  }
  if (box && !box->Item() && box->transform()->childCount() == 0) {
    transform()->SetParent(box->transform(), true);
    const MyBuilder* builder = MyBuilder::instance;
    if (box->is_bottom_stripe && builder && builder->edit_mode) box->FeedBuilder(*this);
  } else if (box && generator_transform) {
    transform()->SetParent(&generator_transform->transform, true);
  } else {
    destroy = true;
  }
  if (rt) rt->SetAnchoredPosition(startPos);
  if (!destroy) FitToSlot(gameObject());
  mgr->curr_drag_item = nullptr;
  // A grid slot never stays empty: a copy of the item takes its place.
  GameObject* gen = generator_transform.get();
  InventoryBox* from = gen ? gen->GetComponent<InventoryBox>() : nullptr;
  if (from && from->generate && gen->transform.childCount() == 0) {
    GameObject* copy = Instantiate(gameObject(), &gen->transform);
    if (copy) {
      if (RectTransform* crt = RectTransform::Of(copy)) crt->SetAnchoredPosition(startPos);
      copy->transform.localScale = Vector3(1.0f);
      FitToSlot(copy);
    }
  }
}

void InventoryItem::OnPointerClick(PointerEventData&) {
  const ManageUI* ui = FindObjectOfType<ManageUI>();
  if (drag || destroy || !ui || ui->curr_pnl != "pnl_running") return;
  Tap();
}

void InventoryItem::Tap() {
  AddDelCubes* edits = FindObjectOfType<AddDelCubes>();
  if (!edits) return;
  if (InventoryManager* mgr = InventoryManager::instance) {
    const InventoryBox* slot = Slot();
    mgr->Select(*this, slot && slot->is_bottom_stripe ? slot->index : -1);
  }
  if (standalone) {
    if (npc)
      edits->AddItemNPC(num);
    else
      edits->AddItem(num);
    return;
  }
  edits->current_block = num;
  if (MyBuilder* builder = MyBuilder::instance; builder && builder->aim_stage == 2)
    builder->BuildBox(num);
  else
    edits->AddCube();
}

}  // namespace by
