/*
 * Keeps the bar's selection and turns the add and pick buttons into edits. A tap arrives through
 * Select, which stores a copy of what was tapped; LateUpdate compares that copy with what the slot
 * holds now, drops the selection when they differ, and then colours the frames. AddSelected works
 * from the stored copy, while PickBlock goes the other way, from the aimed block into a bar slot
 * and then the selection.
 */
#include "inventory/InventoryManager.h"

#include "editing/AddDelCubes.h"
#include "inventory/InventoryBox.h"
#include "inventory/InventoryItem.h"
#include "platform/runtime/Runtime.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"

namespace by {

void InventoryManager::Awake() {
  RegisterAction("AddSelected", [this](const std::string&) { AddSelected(); });
  RegisterAction("PickBlock", [this](const std::string&) { PickBlock(); });
}

void InventoryManager::Start() { instance = this; }

void InventoryManager::OnDestroy() {
  // A manager destroyed after another has started must not clear the newer one's pointer.
  if (instance == this) instance = nullptr;
}

// The result has six entries whatever the scene holds, so callers index it directly with a slot
// from 0 to 5. When two slots share an index, the first one found wins.
std::vector<InventoryBox*> InventoryManager::BarSlots() {
  std::vector<InventoryBox*> out(6, nullptr);
  for (GameObject* go : RT().AllObjects())
    for (InventoryBox* b : go->GetComponents<InventoryBox>())
      if (b->is_bottom_stripe && b->index >= 0 && b->index < 6 && !out[static_cast<size_t>(b->index)])
        out[static_cast<size_t>(b->index)] = b;
  return out;
}

void InventoryManager::Select(const InventoryItem& item, int slot) {
  // With -1 the check in LateUpdate is skipped, so a selected grid item stays selected until the
  // next Select.
  selected_slot = slot;
  selected_standalone = item.standalone;
  selected_npc = item.npc;
  selected_num = item.num;
}

void InventoryManager::LateUpdate() {
  // The selection lasts while its slot holds what was tapped there.
  if (selected_slot >= 0) {
    const std::vector<InventoryBox*> bar = BarSlots();
    const InventoryBox* box = bar[static_cast<size_t>(selected_slot)];
    const InventoryItem* item = box ? box->Item() : nullptr;
    if (!item || item->standalone != selected_standalone || item->num != selected_num) {
      selected_slot = -1;
      // Clearing the kind sends AddSelected back to placing blocks; it does not look at the number
      // or the NPC mark then.
      selected_standalone = false;
    }
  }
  for (size_t i = 0; i < bar_frames.size(); ++i)
    if (Image* f = bar_frames[i].get()) f->color = static_cast<int>(i) == selected_slot ? selected_color : frame_color;
}

void InventoryManager::AddSelected() {
  AddDelCubes* edits = FindObjectOfType<AddDelCubes>();
  if (!edits) return;
  if (!selected_standalone) {
    edits->AddCube();
  } else if (selected_npc) {
    edits->AddItemNPC(selected_num);
  } else {
    edits->AddItem(selected_num);
  }
}

void InventoryManager::PickBlock() {
  AddDelCubes* edits = FindObjectOfType<AddDelCubes>();
  if (!edits) return;
  const int block = edits->AimedBlock();
  if (block <= 0) return;
  edits->current_block = block;
  const int slot = selected_slot >= 0 ? selected_slot : 0;
  const std::vector<InventoryBox*> bar = BarSlots();
  InventoryBox* box = bar[static_cast<size_t>(slot)];
  if (!box) return;
  InventoryItem* item = box->Item();
  if (!item) {
    // An empty slot gets a copy of any block item of the inventory.
    const InventoryItem* model = nullptr;
    // Which block item serves as the model does not matter, as ShowBlock below replaces its number
    // and tile.
    for (InventoryItem* i : FindObjectsOfType<InventoryItem>())
      if (!i->standalone && !i->marked_for_removal()) {
        model = i;
        break;
      }
    GameObject* copy = model ? Instantiate(model->gameObject(), box->transform()) : nullptr;
    item = copy ? copy->GetComponent<InventoryItem>() : nullptr;
    if (!item) return;
    if (RectTransform* crt = RectTransform::Of(copy)) crt->SetAnchoredPosition(item->startPos);
  }
  // The item must show the new block before Select copies its number; otherwise LateUpdate would
  // find a mismatch and drop the selection.
  item->ShowBlock(block);
  box->FeedBuilder(*item);
  Select(*item, slot);
}

}  // namespace by
