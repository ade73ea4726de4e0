// Scrolls the inventory grid a whole row at a time with a vertical drag on its background or
// its scroll track: rows outside the window are hidden (the canvas does not clip), so a row
// is either wholly shown or not at all. On the grid's window; main thread.
#pragma once

#include <vector>

#include "platform/runtime/Object.h"

namespace by {

class InventoryScroll : public BehaviourOf<InventoryScroll> {
  BY_BEHAVIOUR(InventoryScroll)
 public:
  // Moves up and down by whole rows; its rows are its children, first at the top.
  Ref<GameObject> content;
  // The thumb on the scroll track, moved and sized to show which rows are in view.
  Ref<GameObject> thumb;
  float row_height = 96.0f;  // canvas units
  // How many rows fit the window (worked out from its height every frame).
  int visible_rows = 1;
  // The first row in view.
  int first_row = 0;

  // Registers "Scroll" (whole rows, down positive).
  void Awake() override;
  // Shows the rows in view (after every row has had its first frame).
  void LateUpdate() override;
  unsigned PointerHooks() const override { return kBeginDrag | kDrag; }
  void OnBeginDrag(PointerEventData& d) override;
  void OnDrag(PointerEventData& d) override;

  // Moves the view by `rows` (positive: toward the end), kept inside the grid.
  void ScrollBy(int rows);
  int RowCount() const;

 private:
  float pending_ = 0.0f;  // drag distance not yet worth a row, in canvas units
};

}  // namespace by
