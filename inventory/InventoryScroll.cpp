/*
 * The scroll position is one whole number, first_row, which drags and the "Scroll" action change
 * through ScrollBy. LateUpdate then derives everything visible from it each frame: the content's
 * offset, which rows are active, and the thumb.
 */
#include "inventory/InventoryScroll.h"

#include <algorithm>
#include <cmath>

#include "platform/runtime/ActionArgs.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/PointerEventData.h"
#include "platform/ui/RectTransform.h"

namespace by {

void InventoryScroll::Awake() {
  RegisterAction("Scroll", [this](const std::string& arg) {
    ActionArgs a(arg, "rows");
    a.Count(1);
    ScrollBy(a.Int(0));
  });
}

int InventoryScroll::RowCount() const {
  const GameObject* c = content.get();
  return c ? c->transform.childCount() : 0;
}

void InventoryScroll::ScrollBy(int rows) {
  // With 10 rows and 4 visible the last first row is 6, so 3 more from row 5 stops at 6. A grid
  // shorter than its window stays at 0.
  const int last = std::max(0, RowCount() - visible_rows);
  first_row = std::clamp(first_row + rows, 0, last);
}

void InventoryScroll::OnBeginDrag(PointerEventData&) { pending_ = 0.0f; }

void InventoryScroll::OnDrag(PointerEventData& d) {
  const Canvas* canvas = Canvas::Current();
  // Pointer movement is divided by the canvas scale because row_height is in canvas units.
  const float scale = canvas && canvas->scaleFactor() > 0 ? canvas->scaleFactor() : 1.0f;
  // Dragging up brings the later rows up into view.
  pending_ += d.delta.y / scale;
  const int rows = static_cast<int>(pending_ / row_height);
  if (rows == 0) return;
  // The part short of a row is kept for the next event: at a row height of 96, a pending 250 moves
  // 2 rows and leaves 58.
  pending_ -= static_cast<float>(rows) * row_height;
  ScrollBy(rows);
}

void InventoryScroll::LateUpdate() {
  GameObject* c = content.get();
  if (!c) return;
  const RectTransform* window = RectTransform::Of(gameObject());
  // The small addition keeps a rounding error from losing a row: 3.9999 rows count as 4.
  if (window && row_height > 0) visible_rows = std::max(1, static_cast<int>(window->size().y / row_height + 1e-3f));
  // Moves nothing by itself, but clamps first_row again in case the window or the row count has
  // changed.
  ScrollBy(0);
  if (RectTransform* rt = RectTransform::Of(c)) rt->SetAnchoredPosition({0.0f, static_cast<float>(first_row) * row_height});
  const auto& rows = c->transform.children();
  for (size_t i = 0; i < rows.size(); ++i) {
    const bool in_view = static_cast<int>(i) >= first_row && static_cast<int>(i) < first_row + visible_rows;
    if (rows[i]->gameObject()->activeSelf() != in_view) rows[i]->gameObject()->SetActive(in_view);
  }
  if (RectTransform* t = RectTransform::Of(thumb.get())) {
    const Transform* track = t->transform()->parent();
    const RectTransform* trt = track ? RectTransform::Of(track->gameObject()) : nullptr;
    const float track_height = trt ? trt->size().y : 0.0f;
    // At least 1, so an empty grid does not divide by zero. For 10 rows, 4 visible and a track of
    // 200, the thumb is 80 high and at first_row 6 sits at -120, its end on the track's end.
    const int n = std::max(1, RowCount());
    const float shown = std::min(1.0f, static_cast<float>(visible_rows) / static_cast<float>(n));
    t->sizeDelta.y = track_height * shown;
    t->SetAnchoredPosition({0.0f, -track_height * static_cast<float>(first_row) / static_cast<float>(n)});
  }
}

}  // namespace by
