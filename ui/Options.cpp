#include "ui/Options.h"

#include "platform/render/Light.h"
#include "platform/runtime/ActionArgs.h"
#include "platform/store/PlayerPrefs.h"
#include "player/SteeringButton.h"

namespace by {

void Options::Awake() {
  RegisterAction("ToggleShadows", [this](const std::string& a) {
    ActionArgs::None(a);
    ToggleShadows();
  });
}

void Options::Start() {
  Light* l = light.get();
  if (PlayerPrefs::HasKey("shadows")) {
    // A value of another kind, or one that did not read, is unknown too, never "off".
    int v = PlayerPrefs::GetInt("shadows", -1);
    if (v == 1) {
      if (l) l->shadows = LightShadows::Hard;
      return;
    }
    if (v != 0) return;  // an unknown value leaves the light as the scene set it
  }
  // Off, or never chosen: no shadows, and the button shows the other state.
  if (l) l->shadows = LightShadows::None;
  if (GameObject* b = button_lights.get())
    if (auto* t = b->GetComponent<SteeringButtonToggleText>()) t->Swap();
}

void Options::ToggleShadows() {
  Light* l = light.get();
  if (!l) return;
  if (l->shadows == LightShadows::None) {
    l->shadows = LightShadows::Hard;
    PlayerPrefs::SetInt("shadows", 1);
  } else {
    l->shadows = LightShadows::None;
    PlayerPrefs::SetInt("shadows", 0);
  }
}

}  // namespace by
