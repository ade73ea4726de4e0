// The free screen area behind the steering buttons: drags on it become the look delta the
// first-person controller turns the view by in the same frame. On desktop the mouse drags it the
// same way, and a mouse click without a drag can run scene-wired edits. One live object;
// the canvas' event system calls its pointer hooks. Main thread.
#pragma once

#include <vector>

#include "platform/runtime/Runtime.h"

namespace by {

class TouchArea : public BehaviourOf<TouchArea> {
  BY_BEHAVIOUR(TouchArea)
 public:
  // The live touch area, set on its first frame.
  static inline TouchArea* instance = nullptr;

  // Screen pixels dragged since the last frame: the sum of this frame's drag events, read by
  // the look step and cleared once the frame's work is done, so every pixel a finger moves
  // turns the view exactly once and a finger that rests turns nothing.
  Vector2 delta_pos{0.0f};

  // Desktop only: run on a left / right mouse click that did not drag (delete / add at the
  // crosshair, as desktop players expect). Touches never run them.
  std::vector<ActionBinding> mouse_left_click;
  std::vector<ActionBinding> mouse_right_click;
  // Desktop: run on a middle click that did not drag (pick the aimed block).
  std::vector<ActionBinding> mouse_middle_click;
  // Touch: run once when a finger has rested on the area for long_press_secs without
  // dragging (pick the aimed block, as the middle click does).
  std::vector<ActionBinding> long_press;
  float long_press_secs = 0.5f;

  ~TouchArea() override;
  void Start() override;
  void OnDestroy() override;
  // The frame's movement has been used: start the next frame from none.
  void LateUpdate() override;
  // Runs long_press once a resting finger has been down long enough.
  void Update() override;
  // Hidden mid-drag (a panel switch), the pointer-up may never come: stop turning.
  void OnDisable() override;
  void OnPointerDown(PointerEventData& e) override;
  void OnDrag(PointerEventData& e) override;
  void OnPointerUp(PointerEventData& e) override;
  void OnPointerClick(PointerEventData& e) override;
  unsigned PointerHooks() const override {
    return kPointerDown | kPointerUp | kPointerClick | kDrag;
  }

 private:
  bool dragged_ = false;  // the current press turned into a drag (then a click is no click)
  // The finger that may become a long press (-100: none) and when it went down.
  int press_id_ = -100;
  double press_time_ = 0.0;
};

}  // namespace by
