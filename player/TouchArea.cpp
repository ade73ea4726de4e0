#include "player/TouchArea.h"

#include "platform/input/Input.h"
#include "platform/runtime/Time.h"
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

void TouchArea::OnDisable() {
  delta_pos = Vector2(0.0f);
  press_id_ = -100;
}

void TouchArea::Update() {
  if (press_id_ == -100 || dragged_ || Time::unscaledTime - press_time_ < long_press_secs) return;
  press_id_ = -100;  // once per press
  for (const ActionBinding& b : long_press) b.Invoke();
}

// A press or a release moves nothing: what other fingers (or this one, just before lifting)
// dragged in this frame is still to be used.
void TouchArea::OnPointerDown(PointerEventData& e) {
  dragged_ = false;
  // Only a finger rests to pick: a held mouse button looks around or clicks.
  if (e.pointerId >= 0) {
    press_id_ = e.pointerId;
    press_time_ = Time::unscaledTime;
  } else {
    press_id_ = -100;
  }
}

void TouchArea::OnDrag(PointerEventData& e) {
  delta_pos += e.delta;
  dragged_ = true;
}

void TouchArea::OnPointerUp(PointerEventData& e) {
  if (e.pointerId == press_id_) press_id_ = -100;
}

void TouchArea::OnPointerClick(PointerEventData& e) {
  if (dragged_ || e.dragging) return;
  const std::vector<ActionBinding>* run = nullptr;
  if (e.pointerId == kMouseLeft) run = &mouse_left_click;
  if (e.pointerId == kMouseRight) run = &mouse_right_click;
  if (e.pointerId == kMouseMiddle) run = &mouse_middle_click;
  if (!run) return;
  for (const ActionBinding& b : *run) b.Invoke();
}

}  // namespace by

