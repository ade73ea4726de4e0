/*
 * Pointer hooks only record two flags, pointer down and pointer inside, and ApplyLook derives the
 * tint from them and `interactable`. Update runs ApplyLook too, so a change to `interactable` made
 * by code shows without a pointer event.
 */
#include "platform/ui/Button.h"

#include <vector>

#include "platform/ui/PointerEventData.h"

namespace by {

void Button::Click() {
  if (!interactable || !isActiveAndEnabled()) return;
  // Copies: a binding may destroy this button or change its bindings.
  auto bindings = onClick;
  auto listeners = onClickListeners;
  for (const ActionBinding& b : bindings) b.Invoke();
  for (auto& fn : listeners)
    if (fn) fn();
}

void Button::OnPointerEnter(PointerEventData&) {
  pointer_inside_ = true;
  ApplyLook();
}

void Button::OnPointerExit(PointerEventData&) {
  // The down flag stays set, so sliding back over the button while holding shows it pressed again.
  pointer_inside_ = false;
  ApplyLook();
}

void Button::OnPointerDown(PointerEventData& e) {
  if (e.button != PointerEventData::InputButton::Left) return;
  pointer_down_ = true;
  ApplyLook();
}

void Button::OnPointerUp(PointerEventData& e) {
  if (e.button != PointerEventData::InputButton::Left) return;
  pointer_down_ = false;
  ApplyLook();
}

void Button::OnPointerClick(PointerEventData& e) {
  if (e.button != PointerEventData::InputButton::Left) return;
  Click();
}

void Button::OnDisable() {
  // The EventSystem skips disabled behaviours, so the up and exit would not arrive; without this
  // reset the button could come back looking pressed.
  pointer_down_ = pointer_inside_ = false;
  ApplyLook();
}

void Button::ApplyLook() {
  Graphic* g = targetGraphic.get();
  if (!g && gameObject()) g = gameObject()->GetComponent<Graphic>();
  const Vector4 tint = !interactable ? disabledColor : isPressed() ? pressedColor : normalColor;
  if (g) g->tint = tint;
  // Guards only the walk over the children.
  if (tint == applied_ || !gameObject()) return;
  applied_ = tint;
  std::vector<Graphic*> inner;
  for (Transform* c : gameObject()->transform.children()) c->gameObject()->GetComponentsInChildren<Graphic>(inner, true);
  for (Graphic* ig : inner) ig->tint = tint;
}

}  // namespace by
