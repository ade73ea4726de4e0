// One slot of the inventory: of the grid (its item refills itself) or of the six-slot bar
// (its item feeds the builder's quick slot of the same index). A slot holds at most one
// item, as its only child. Pointer enter and exit tell the drag which slot is under it.
// Main thread.
#pragma once

#include "platform/runtime/Object.h"

namespace by {

class InventoryItem;

class InventoryBox : public BehaviourOf<InventoryBox> {
  BY_BEHAVIOUR(InventoryBox)
 public:
  // A grid slot: its item numbers itself from names and the slot refills itself.
  bool generate = false;
  // The slot's place in the bar, 0 to 5; a bar slot of any other index feeds nothing.
  int index = 0;
  bool is_bottom_stripe = false;

  // A bar slot holding an item writes it into the builder's quick slot.
  void Start() override;
  unsigned PointerHooks() const override { return kPointerEnter | kPointerExit; }
  void OnPointerEnter(PointerEventData& d) override;
  void OnPointerExit(PointerEventData& d) override;

  // The item in the slot, or nullptr.
  InventoryItem* Item() const;
  // Writes `item` into the builder's quick slot `index`: a block item its block id, an
  // object item the object (never its number as a block id).
  void FeedBuilder(const InventoryItem& item) const;
};

}  // namespace by
