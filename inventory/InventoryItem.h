// One draggable icon of the inventory: a block (its tile cut from the block atlas) or a
// free-standing object (its sprite). Grid items number themselves from the names of their
// slot and row; a drag carries the item into another slot, a tap on the running panel places
// what it stands for. Pointer events and the end-of-frame pass; main thread.
#pragma once

#include <string_view>

#include "platform/runtime/Object.h"
#include "platform/ui/Rect.h"

namespace by {

class InventoryBox;
class RawImage;
class RectTransform;

// The decimal number of every digit of `name` read together ("row1a2" -> 12); 0 when there
// is none or it does not fit an int.
int NumberInName(std::string_view name);

class InventoryItem : public BehaviourOf<InventoryItem> {
  BY_BEHAVIOUR(InventoryItem)
 public:
  InventoryItem() = default;
  // A copy takes over num, standalone, generator_transform and startPos only: the rest (the
  // drag and removal marks first of all) starts afresh, so the copy that refills a grid slot
  // survives the removal of the item it was copied from.
  InventoryItem(const InventoryItem& o);

  // Block id of a block item; object number of an object item.
  int num = 1;
  // The item stands for a free-standing object, not a block.
  bool standalone = false;
  Rect r;
  int uvx = 0, uvy = 0;
  float size = 0.0f;
  float uvxmin = 0.0f, uvymin = 0.0f;
  // The slot the item was in when the pointer went down.
  Ref<GameObject> generator_transform;
  // Its anchored position on its first frame; every drag ends with it there again.
  Vector2 startPos{0.0f};
  // The object item stands for an NPC.
  bool npc = false;

  void Start() override;
  // Removes an item dropped outside every slot.
  void LateUpdate() override;
  unsigned PointerHooks() const override { return kPointerDown | kDrag | kPointerUp | kPointerClick; }
  void OnPointerDown(PointerEventData& d) override;
  void OnDrag(PointerEventData& d) override;
  void OnPointerUp(PointerEventData& d) override;
  void OnPointerClick(PointerEventData& d) override;

  // Shows the block's tile (the first face of its row in the UV table); a row the table does
  // not have shows tile (0, 0), the clear one. Nothing for an object item.
  void SetUV();
  // Makes the item stand for block `block`: its number, the block atlas and the block's tile.
  void ShowBlock(int block);
  // What a tap on the running panel does: places the object, fills the marked box with the
  // block, or adds the block at the crosshair.
  void Tap();
  bool dragged() const { return drag; }
  bool marked_for_removal() const { return destroy; }

 private:
  RawImage* Image() const;
  InventoryBox* Slot() const;
  RectTransform* rt = nullptr;
  bool drag = false;
  bool destroy = false;
};

}  // namespace by
