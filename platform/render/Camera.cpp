/*
 * Picks the main camera and converts between world space and screen pixels. Both conversions go
 * through viewProjectionMatrix(), worked out on each call from the transform, the lens fields and
 * the Screen size, so there is no cached matrix to refresh after a change.
 */
#include "platform/render/Camera.h"

#include "platform/render/Screen.h"
#include "platform/runtime/Runtime.h"

namespace by {

Camera* Camera::main() {
  for (GameObject* go : RT().FindGameObjectsWithTag("MainCamera"))
    for (Camera* c : go->GetComponents<Camera>())
      if (c->enabled) return c;
  return nullptr;
}

float Camera::aspect() const {
  // A zero height would divide by zero, so the ratio falls back to square.
  return Screen::height > 0 ? static_cast<float>(Screen::width) / static_cast<float>(Screen::height) : 1.0f;
}

float Camera::FogStartDistance() const { return fogStart > 0.0f ? fogStart : farClipPlane * 0.55f; }
float Camera::FogEndDistance() const { return fogEnd > 0.0f ? fogEnd : farClipPlane; }

Matrix4x4 Camera::worldToCameraMatrix() const {
  // Rigid inverse of the camera's pose; scale on the camera object is ignored.
  const Transform& t = gameObject()->transform;
  Quaternion inv = glm::inverse(t.rotation());
  Matrix4x4 r = glm::mat4_cast(inv);
  // The translation applies first, then the inverse rotation: an unrotated camera at (0, 0, -10)
  // sees the world origin at z = 10.
  return r * glm::translate(Matrix4x4(1.0f), -t.position());
}

Matrix4x4 Camera::projectionMatrix() const {
  // The left-handed projection is the single place where camera +z turns into GL's
  // depth direction; nothing else in the engine or game flips z.
  return glm::perspectiveLH_NO(fieldOfView * Deg2Rad, aspect(), nearClipPlane, farClipPlane);
}

Ray Camera::ScreenPointToRay(Vector2 px) const {
  float w = static_cast<float>(Screen::width > 0 ? Screen::width : 1);
  float h = static_cast<float>(Screen::height > 0 ? Screen::height : 1);
  // With a width of 800, pixel 0 gives -1, 400 gives 0 and 800 gives 1.
  Vector2 ndc(px.x / w * 2.0f - 1.0f, px.y / h * 2.0f - 1.0f);
  Matrix4x4 inv = glm::inverse(viewProjectionMatrix());
  // Depths -1 and 1 are the near and far planes only because projectionMatrix() uses the _NO
  // variant.
  Vector4 n = inv * Vector4(ndc, -1.0f, 1.0f);
  Vector4 f = inv * Vector4(ndc, 1.0f, 1.0f);
  Vector3 pn = Vector3(n) / n.w, pf = Vector3(f) / f.w;
  Ray r;
  r.origin = pn;
  r.direction = glm::normalize(pf - pn);
  return r;
}

Vector3 Camera::WorldToScreenPoint(Vector3 world) const {
  Vector4 clip = viewProjectionMatrix() * Vector4(world, 1.0f);
  Vector3 cam = Vector3(worldToCameraMatrix() * Vector4(world, 1.0f));
  // Keeps the divide finite at w = 0. Points behind the camera keep their negative w, so their x
  // and y come out mirrored; check z before using them.
  float wdiv = std::abs(clip.w) > 1e-12f ? clip.w : 1e-12f;
  Vector2 ndc(clip.x / wdiv, clip.y / wdiv);
  return Vector3((ndc.x + 1.0f) * 0.5f * static_cast<float>(Screen::width),
                 (ndc.y + 1.0f) * 0.5f * static_cast<float>(Screen::height), cam.z);
}

}  // namespace by
