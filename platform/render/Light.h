// The directional light behaviour: colour, intensity, ambient light and its shadow kind.
// The light shines along its object's forward (+z) axis. The render service uses the first
// enabled light on an active object; the shadows option switches `shadows`. Main thread.
#pragma once

#include "platform/runtime/Object.h"

namespace by {

enum class LightShadows { None, Hard, Soft };

class Light : public BehaviourOf<Light> {
  BY_BEHAVIOUR(Light)
 public:
  Vector4 color{1.0f, 0.96f, 0.88f, 1.0f};
  float intensity = 1.0f;
  LightShadows shadows = LightShadows::Hard;
  // How dark full shadow is: 1 = only ambient light remains.
  float shadowStrength = 1.0f;
  // Light that reaches every surface, lit or shadowed.
  Vector4 ambient{0.42f, 0.45f, 0.52f, 1.0f};
  // Shadows are drawn within this distance of the camera.
  float shadowDistance = 60.0f;
  int shadowResolution = 2048;  // texels along each side of the shadow map

  // The first enabled light on an active object, or nullptr.
  static Light* Active();
  // Unit direction the light travels in (world).
  Vector3 direction() const;
};

}  // namespace by
