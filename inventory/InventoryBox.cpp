/*
 * Links an inventory slot to two shared singletons: the builder, whose quick slot of the same
 * index takes the slot's item, and the manager, which is told the slot under the pointer.
 */
#include "inventory/InventoryBox.h"

#include "editing/MyBuilder.h"
#include "inventory/InventoryItem.h"
#include "inventory/InventoryManager.h"
#include "platform/runtime/Runtime.h"

namespace by {

InventoryItem* InventoryBox::Item() const {
  // An item marked for removal can still be a child, so it is passed over.
  for (Transform* c : transform()->children())
    if (auto* item = c->gameObject()->GetComponent<InventoryItem>(); item && !item->marked_for_removal()) return item;
  return nullptr;
}

void InventoryBox::Start() {
  if (!is_bottom_stripe) return;
  if (const InventoryItem* item = Item()) FeedBuilder(*item);
}

void InventoryBox::FeedBuilder(const InventoryItem& item) const {
  MyBuilder* b = MyBuilder::instance;
  // A slot index the bar does not have is ignored, never written past the six.
  if (!b || index < 0 || index >= static_cast<int>(b->block_nums.size())) return;
  const size_t i = static_cast<size_t>(index);
  if (item.standalone) {
    b->quick_objects[i] = {item.num, item.npc};
  } else {
    b->block_nums[i] = item.num;
    // Clears any object left from an earlier item, so the slot holds just the block id.
    b->quick_objects[i] = {};
  }
}

void InventoryBox::OnPointerEnter(PointerEventData&) {
  if (InventoryManager* m = InventoryManager::instance) m->hovering_over_box = gameObject();
}

// Clears the field whichever slot it names, so the old slot's exit must come before the new one's
// enter.
void InventoryBox::OnPointerExit(PointerEventData&) {
  if (InventoryManager* m = InventoryManager::instance) m->hovering_over_box = nullptr;
}

}  // namespace by
