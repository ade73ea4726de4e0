// The inventory's drag state (the held item, the slot under it, the element that carries a
// held item above every slot), the bar's selected slot, and the add button's choice between
// the selected block and the selected object. One live object, "Inventory". Main thread.
#pragma once

#include <vector>

#include "platform/runtime/Object.h"

namespace by {

class Image;
class InventoryBox;
class InventoryItem;

class InventoryManager : public BehaviourOf<InventoryManager> {
  BY_BEHAVIOUR(InventoryManager)
 public:
  // The live manager, set on its first frame.
  static inline InventoryManager* instance = nullptr;
  // The item held since its pointer went down; none otherwise.
  Ref<GameObject> curr_drag_item;
  // Holds an item while it is dragged, so it draws above every slot.
  Ref<GameObject> drag_anchor;
  // The slot under the pointer, or none.
  Ref<GameObject> hovering_over_box;

  // The frames behind the bar slots, by index: the selected one is lit.
  std::vector<Ref<Image>> bar_frames;
  Vector4 frame_color{0.15f, 0.18f, 0.24f, 0.85f};
  Vector4 selected_color{1.0f, 0.82f, 0.25f, 1.0f};
  // The bar slot last tapped (-1: none), and what was tapped there.
  int selected_slot = -1;
  bool selected_standalone = false;
  bool selected_npc = false;
  int selected_num = 0;

  // Registers "AddSelected" (the add button places the selected object, or adds the block)
  // and "PickBlock".
  void Awake() override;
  void Start() override;
  void OnDestroy() override;
  // Lights the selected slot's frame while its item is still the one tapped.
  void LateUpdate() override;

  // Remembers a tap on `item` (in bar slot `slot`, or -1 for a grid item).
  void Select(const InventoryItem& item, int slot);
  void AddSelected();
  // Picks the aimed block: it becomes the block the add button places and goes into the
  // bar's selected slot (the first slot when none is selected), which feeds the builder's
  // quick slot. Aimed at no block, nothing changes.
  void PickBlock();
  // The bar slots in index order (nullptr for an index no slot has).
  static std::vector<InventoryBox*> BarSlots();
};

}  // namespace by
