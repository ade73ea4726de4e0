// A clickable canvas element: on a click (press and release over it) it runs its scene
// bindings and code callbacks, unless it is not interactable. Shows pressed and disabled
// looks by tinting its image and whatever draws on it (its caption, its icon). Pointer hooks are called by the EventSystem; main thread.
#pragma once

#include <functional>
#include <vector>

#include "platform/runtime/Runtime.h"
#include "platform/ui/Graphic.h"

namespace by {

class Button : public BehaviourOf<Button> {
  BY_BEHAVIOUR(Button)
 public:
  bool interactable = true;
  std::vector<ActionBinding> onClick;                  // wired in the scene
  std::vector<std::function<void()>> onClickListeners; // added by code
  Ref<Graphic> targetGraphic;  // none: the first Graphic on this object
  Vector4 normalColor{1.0f};
  Vector4 pressedColor{0.78f, 0.78f, 0.78f, 1.0f};
  // Plainly dimmer than the normal look, caption included, so a button that cannot be used
  // does not invite a tap.
  Vector4 disabledColor{0.55f, 0.55f, 0.55f, 0.45f};

  void AddListener(std::function<void()> fn) { onClickListeners.push_back(std::move(fn)); }
  // What a click does: every binding, then every listener; nothing when not interactable.
  void Click();
  // A pointer is down on it and still over it.
  bool isPressed() const { return pointer_down_ && pointer_inside_; }

  unsigned PointerHooks() const override {
    return kPointerEnter | kPointerExit | kPointerDown | kPointerUp | kPointerClick;
  }
  void OnPointerEnter(PointerEventData&) override;
  void OnPointerExit(PointerEventData&) override;
  void OnPointerDown(PointerEventData&) override;
  void OnPointerUp(PointerEventData&) override;
  void OnPointerClick(PointerEventData&) override;
  void Update() override { ApplyLook(); }
  void OnDisable() override;
  void RemapRefs(const std::unordered_map<const Object*, Object*>& copies) override {
    RemapRef(targetGraphic, copies);
  }

 private:
  void ApplyLook();
  bool pointer_down_ = false;
  bool pointer_inside_ = false;
  Vector4 applied_{-1.0f};  // the tint last given to the children
};

}  // namespace by
