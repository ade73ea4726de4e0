/*
 * Gathers held buttons and keys into two plain structs each frame, lets ResolveSteering settle
 * them, and publishes the result in static values. The registered action and a double Space both
 * switch flying through ToogleFlyMode, so the shown buttons, the fly toggle and the controller
 * change together. The mirrored side is held twice, as the panel's x scale and as side_modifier,
 * and SwitchSteeringSides changes the two as a pair. Start restores that side from the
 * preferences; the pause and quit hooks write it back.
 */
#include "player/MyInput.h"

#include "platform/input/Input.h"
#include "platform/runtime/ActionArgs.h"
#include "platform/runtime/Time.h"
#include "platform/store/PlayerPrefs.h"
#include "player/FPController.h"

namespace by {

namespace {
constexpr const char* kSideKey = "side_steering";

bool Held(const Ref<SteeringButton>& b) {
  const SteeringButton* p = b.get();
  return p && p->is_pressed;
}
void Show(const Ref<SteeringButton>& b, bool shown) {
  if (SteeringButton* p = b.get()) p->gameObject()->SetActive(shown);
}
}  // namespace

MyInput::~MyInput() {
  // Cleared only while it still points here, so a late destruction of an old object cannot wipe
  // the pointer a newer one has set.
  if (instance == this) instance = nullptr;
}

void MyInput::Awake() {
  instance = this;
  RegisterAction("ToogleFlyMode", [this](const std::string& a) {
    ActionArgs::None(a);
    ToogleFlyMode();
  });
  RegisterAction("SwitchSteeringSides", [this](const std::string& a) {
    ActionArgs::None(a);
    SwitchSteeringSides();
  });
}

void MyInput::OnDestroy() {
  if (instance == this) instance = nullptr;
}

void MyInput::RemapRefs(const std::unordered_map<const Object*, Object*>& copies) {
  for (Ref<SteeringButton>* r : {&b_left, &b_right, &b_forward, &b_backward, &b_jump, &b_up, &b_down})
    RemapRef(*r, copies);
  RemapRef(b_run, copies);
  RemapRef(b_fly, copies);
  RemapRef(switch_steering_button, copies);
}

void MyInput::Start() {
  // Static values outlive the object, so a direction held under an earlier one would otherwise
  // still be set here.
  my_steering_h = 0.0f;
  my_steering_v = 0.0f;
  ShowFlyButtons(fly_mode);
  if (PlayerPrefs::HasKey(kSideKey)) {
    // Only -1 means mirrored: a damaged value must not scale or cancel the sideways steering.
    side_modifier = PlayerPrefs::GetInt(kSideKey) == -1 ? -1 : 1;
    if (side_modifier == -1) {
      SwitchSteeringSides();
      // The switch button's caption must match the mirrored layout.
      if (GameObject* sw = switch_steering_button.get())
        if (auto* caption = sw->GetComponent<SteeringButtonToggleText>()) caption->Swap();
    }
  } else {
    side_modifier = 1;
  }
}

SteeringButtonsHeld MyInput::ButtonsHeld() const {
  SteeringButtonsHeld b;
  b.right = Held(b_right);
  b.left = Held(b_left);
  b.backward = Held(b_backward);
  b.forward = Held(b_forward);
  b.up = Held(b_up);
  b.down = Held(b_down);
  b.jump = Held(b_jump);
  return b;
}

bool MyInput::RunToggled() const {
  const SteeringButtonToggle* run = b_run.get();
  // Desktop: Left Shift held runs, as the run toggle does.
  return (run && run->is_pressed) || Input::GetKey(KeyCode::LeftShift);
}

void MyInput::Update() {
  SteeringKeysHeld k;
  k.space = Input::GetKey(KeyCode::Space);
  k.w = Input::GetKey(KeyCode::W);
  k.s = Input::GetKey(KeyCode::S);
  k.d = Input::GetKey(KeyCode::D);
  k.a = Input::GetKey(KeyCode::A);
  k.r = Input::GetKey(KeyCode::R);
  k.f = Input::GetKey(KeyCode::F);
  // Desktop: Space pressed twice within kDoubleTapSecs toggles fly mode, as its button does.
  if (Input::GetKeyDown(KeyCode::Space)) {
    // Presses at 10.0 s and 10.3 s are 0.3 s apart and toggle; at 10.0 s and 10.5 s the second
    // only starts a new pair.
    if (Time::unscaledTime - last_space_down_ <= kDoubleTapSecs) {
      ToogleFlyMode();
      // Forgetting the time keeps a third quick press from pairing with the second and toggling
      // straight back.
      last_space_down_ = -1e9;
    } else {
      last_space_down_ = Time::unscaledTime;
    }
  }
  const SteeringValues s = ResolveSteering(ButtonsHeld(), k, side_modifier);
  my_steering_h = s.h;
  my_steering_v = s.v;
  my_steering_up_down = s.up_down;
  jump = s.jump;
}

void MyInput::OnApplicationQuit() {
  PlayerPrefs::SetInt(kSideKey, side_modifier);
  PlayerPrefs::Save();
}

void MyInput::OnApplicationPause(bool paused) {
  if (paused) PlayerPrefs::SetInt(kSideKey, side_modifier);
}

void MyInput::ShowFlyButtons(bool flying) {
  Show(b_jump, !flying);
  Show(b_up, flying);
  Show(b_down, flying);
  // SetPressed does not run on_press, so a fly button wired to ToogleFlyMode does not call it
  // again from here.
  if (SteeringButtonToggle* fly = b_fly.get()) fly->SetPressed(flying);
}

void MyInput::ToogleFlyMode() {
  const bool old = fly_mode;
  fly_mode = !old;
  ShowFlyButtons(fly_mode);
  if (FPController* fp = FindObjectOfType<FPController>()) fp->FlyMode(fly_mode);
}

void MyInput::SwitchSteeringSides() {
  // The panel holding the steering buttons is the parent of the left button.
  SteeringButton* left = b_left.get();
  Transform* panel = left ? left->transform()->parent() : nullptr;
  if (!panel) return;  // nothing to mirror: side_modifier keeps matching the layout
  // Only an x scale of exactly 1 counts as unmirrored; anything else goes back to 1. Mirrored, the
  // right button sits on the left and its h of 1 times -1 gives -1, a step left.
  if (panel->localScale.x == 1.0f) {
    panel->localScale = Vector3(-1.0f, 1.0f, 1.0f);
    side_modifier = -1;
  } else {
    panel->localScale = Vector3(1.0f, 1.0f, 1.0f);
    side_modifier = 1;
  }
}

}  // namespace by
