#include "player/TouchArea.h"

#include "platform/input/Input.h"
#include "platform/ui/PointerEventData.h"

namespace by {

TouchArea::~TouchArea() {
  if (instance == this) instance = nullptr;
}

void TouchArea::Start() { instance = this; }

void TouchArea::OnDestroy() {
  if (instance == this) instance = nullptr;
}

void TouchArea::LateUpdate() { delta_pos = Vector2(0.0f); }

void TouchArea::OnDisable() { delta_pos = Vector2(0.0f); }

// A press or a release moves nothing: what other fingers (or this one, just before lifting)
// dragged in this frame is still to be used.
void TouchArea::OnPointerDown(PointerEventData&) { dragged_ = false; }

void TouchArea::OnDrag(PointerEventData& e) {
  delta_pos += e.delta;
  dragged_ = true;
}

void TouchArea::OnPointerUp(PointerEventData&) {}

void TouchArea::OnPointerClick(PointerEventData& e) {
  if (dragged_ || e.dragging) return;
  const std::vector<ActionBinding>* run = nullptr;
  if (e.pointerId == kMouseLeft) run = &mouse_left_click;
  if (e.pointerId == kMouseRight) run = &mouse_right_click;
  if (!run) return;
  for (const ActionBinding& b : *run) b.Invoke();
}

}  // namespace by

