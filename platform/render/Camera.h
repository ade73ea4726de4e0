// The perspective camera behaviour: projection in the engine's left-handed frame (+x right,
// +y up, +z forward; the one z flip happens in projectionMatrix()), rays through screen
// points, sky colour and distance fog. Game code asks Camera::main(); the render service
// draws through it. Main thread.
#pragma once

#include "platform/render/Mesh.h"
#include "platform/runtime/Object.h"

namespace by {

class Camera : public BehaviourOf<Camera> {
  BY_BEHAVIOUR(Camera)
 public:
  float fieldOfView = 60.0f;  // vertical, degrees
  float nearClipPlane = 0.3f;
  float farClipPlane = 1000.0f;
  // The sky at the horizon; also the fog colour, so the world's edge fades into the sky.
  Vector4 backgroundColor{0.53f, 0.75f, 0.95f, 1.0f};
  // The sky straight up; the sky shades from backgroundColor to this one.
  Vector4 skyTopColor{0.28f, 0.50f, 0.88f, 1.0f};
  bool fog = true;
  // Fog from fogStart to fogEnd (world units from the camera, measured along the ground:
  // x and z only); a value <= 0 means
  // 55 % of the far clip plane for the start and the far clip plane for the end.
  float fogStart = 0.0f;
  float fogEnd = 0.0f;

  // A medium the camera is inside (water): while `inside`, its colour is the sky and the
  // fog, its fog goes by straight-line distance from the camera (murk is no line on the
  // map), and every surface is multiplied by its tint. The camera's own sky and fog stay
  // as they are for when it comes out.
  struct Medium {
    bool inside = false;
    Vector4 color{0.0f, 0.0f, 0.0f, 1.0f};
    Vector4 tint{1.0f, 1.0f, 1.0f, 1.0f};
    float fogStart = 0.0f;
    float fogEnd = 0.0f;  // <= fogStart: no fog
  } medium;

  // The first enabled camera on an active object tagged "MainCamera", or nullptr.
  static Camera* main();

  float aspect() const;  // Screen::width / Screen::height
  float FogStartDistance() const;
  float FogEndDistance() const;
  // World to camera space (camera at the origin looking along +z, +y up).
  Matrix4x4 worldToCameraMatrix() const;
  // Camera space to clip space; camera +z (forward) becomes depth into the screen.
  Matrix4x4 projectionMatrix() const;
  Matrix4x4 viewProjectionMatrix() const { return projectionMatrix() * worldToCameraMatrix(); }

  // The ray from the near plane through screen pixel `px` ((0, 0) = bottom-left).
  Ray ScreenPointToRay(Vector2 px) const;
  // Screen pixel of a world point ((0, 0) bottom-left); z = distance in front of the camera
  // along its forward axis (negative behind it).
  Vector3 WorldToScreenPoint(Vector3 world) const;
};

}  // namespace by
