// The on-screen steering buttons: SteeringButton (held while a pointer is down on it),
// SteeringButtonToggle (flips its sprite on each press) and SteeringButtonToggleText (flips its
// caption on each press). MyInput polls their state every frame; the canvas' event system
// calls their pointer hooks. Main thread.
#pragma once

#include <string>
#include <vector>

#include "platform/runtime/Runtime.h"
#include "platform/ui/Graphic.h"

namespace by {

class Text;

// Pressed from pointer down to pointer up, like a physical button under the thumb.
class SteeringButton : public BehaviourOf<SteeringButton> {
  BY_BEHAVIOUR(SteeringButton)
 public:
  bool is_pressed = false;
  Sprite image_pressed;
  Sprite image_released;
  // The button's own image, found on the first frame.
  Ref<Image> image;

  void Start() override;
  void OnPointerDown(PointerEventData&) override;
  void OnPointerUp(PointerEventData&) override;
  // A hidden button lets go: its pointer-up may never come (the fly toggle hides jump, a
  // panel switch hides them all), and a stuck button would keep the player walking.
  void OnDisable() override;
  unsigned PointerHooks() const override { return kPointerDown | kPointerUp; }
};

// Flips on every press (the run toggle, the fly toggle).
class SteeringButtonToggle : public BehaviourOf<SteeringButtonToggle> {
  BY_BEHAVIOUR(SteeringButtonToggle)
 public:
  bool is_pressed = false;
  Sprite image_pressed;
  Sprite image_released;
  Ref<Image> image;
  // Operations run right after the flip, on the same press (e.g. MyInput's "ToogleFlyMode"):
  // wiring them to the press rather than to a click keeps the sprite and the mode in step
  // when a finger presses and slides off the button.
  std::vector<ActionBinding> on_press;

  void Start() override;
  void OnPointerDown(PointerEventData&) override;
  unsigned PointerHooks() const override { return kPointerDown; }
  // Sets the state and shows its sprite, without running on_press: for a mode switched by
  // other means (a key) that the button must keep showing.
  void SetPressed(bool pressed);
};

// Flips its caption on every press (the steering side switch).
class SteeringButtonToggleText : public BehaviourOf<SteeringButtonToggleText> {
  BY_BEHAVIOUR(SteeringButtonToggleText)
 public:
  bool is_pressed = false;
  std::string text_pressed;
  std::string text_released;
  // The first text element on the button or among its children, found on the first frame.
  Ref<Text> text;
  // Run right after the flip, on the same press (e.g. MyInput's "SwitchSteeringSides").
  std::vector<ActionBinding> on_press;

  void Start() override;
  void OnPointerDown(PointerEventData&) override;
  unsigned PointerHooks() const override { return kPointerDown; }
  // Inverts is_pressed and shows the caption of the new state.
  void Swap();

 private:
  void ShowCaption();
};

}  // namespace by
