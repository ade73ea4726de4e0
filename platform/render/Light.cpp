/*
 * Finds the light to draw with and gives the unit direction it shines in.
 */
#include "platform/render/Light.h"

#include "platform/runtime/Runtime.h"

namespace by {

Light* Light::Active() {
  for (Light* l : RT().FindObjectsOfType<Light>())
    if (l->enabled) return l;
  return nullptr;
}

Vector3 Light::direction() const { return glm::normalize(gameObject()->transform.forward()); }

}  // namespace by
