/*
 * Turns pointer events into an is_pressed state with a matching sprite or caption. The held button
 * follows the pointer and lets go when disabled, while the two toggles invert on each accepted
 * press and keep the state. Both toggles update state and look before running their bindings.
 */
#include "player/SteeringButton.h"

#include "platform/ui/Button.h"
#include "platform/ui/PointerEventData.h"
#include "platform/ui/Text.h"

namespace by {

namespace {
// An unset sprite in the scene leaves the image as it is rather than blanking it.
void ShowSprite(const Ref<Image>& image, const Sprite& sprite) {
  if (Image* img = image.get(); img && sprite) img->sprite = sprite;
}
void RunAll(const std::vector<ActionBinding>& bindings) {
  for (const ActionBinding& b : bindings) b.Invoke();
}
// A press on a button that cannot be used (it shows dimmed) does nothing at all.
bool Usable(const GameObject* go) {
  // An object without a Button component counts as usable; only a Button that is not interactable
  // blocks the press.
  const Button* b = go ? go->GetComponent<Button>() : nullptr;
  return !b || b->interactable;
}
}  // namespace

// ---- SteeringButton ------------------------------------------------------------------

void SteeringButton::Start() { image = gameObject()->GetComponent<Image>(); }

void SteeringButton::OnPointerDown(PointerEventData&) {
  if (!Usable(gameObject())) return;
  ShowSprite(image, image_pressed);
  is_pressed = true;
}

void SteeringButton::OnPointerUp(PointerEventData&) {
  // Not gated by Usable: a button dimmed while held must still let go.
  ShowSprite(image, image_released);
  is_pressed = false;
}

void SteeringButton::OnDisable() {
  ShowSprite(image, image_released);
  is_pressed = false;
}

// ---- SteeringButtonToggle ------------------------------------------------------------

void SteeringButtonToggle::Start() {
  image = gameObject()->GetComponent<Image>();
  // A SetPressed that came before the image was found only stored the state; this shows it.
  ShowSprite(image, is_pressed ? image_pressed : image_released);
}

void SteeringButtonToggle::OnPointerDown(PointerEventData&) {
  if (!Usable(gameObject())) return;
  is_pressed = !is_pressed;
  ShowSprite(image, is_pressed ? image_pressed : image_released);
  // Runs last so that a binding has the final word: ToogleFlyMode sets this state again from the
  // actual mode.
  RunAll(on_press);
}

void SteeringButtonToggle::SetPressed(bool pressed) {
  is_pressed = pressed;
  ShowSprite(image, is_pressed ? image_pressed : image_released);
}

// ---- SteeringButtonToggleText --------------------------------------------------------

void SteeringButtonToggleText::Start() {
  text = gameObject()->GetComponentInChildren<Text>(true);
  ShowCaption();
}

void SteeringButtonToggleText::OnPointerDown(PointerEventData&) {
  if (!Usable(gameObject())) return;
  Swap();
  RunAll(on_press);
}

// Leaves on_press alone, so MyInput can correct the caption at start without mirroring the panel a
// second time.
void SteeringButtonToggleText::Swap() {
  is_pressed = !is_pressed;
  ShowCaption();
}

void SteeringButtonToggleText::ShowCaption() {
  if (Text* t = text.get()) t->text = is_pressed ? text_pressed : text_released;
}

}  // namespace by
