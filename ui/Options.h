// The shadows option: the light's real-time shadows on or off, remembered in the preference
// store under "shadows". On a scene object beside the options panel; main thread.
#pragma once

#include "platform/runtime/Runtime.h"

namespace by {

class Light;

class Options : public BehaviourOf<Options> {
  BY_BEHAVIOUR(Options)
 public:
  Ref<Light> light;                // the scene's directional light
  Ref<GameObject> button_lights;   // the shadows button (carries a SteeringButtonToggleText)

  void Awake() override;
  void Start() override;
  void ToggleShadows();
};

}  // namespace by
