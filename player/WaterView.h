// The view from under water: on the main camera, after every frame's work, it finds whether
// the camera is inside a water cell (below the drawn surface) and, while it is, has the
// camera look through blue-green murk: a short fog of the water's colour and a tint over
// everything, so a player on a lake bed knows where they are. Out of the water the camera's
// own sky and fog come back unchanged. Main thread.
#pragma once

#include "platform/runtime/Runtime.h"

namespace by {

class WaterView : public BehaviourOf<WaterView> {
  BY_BEHAVIOUR(WaterView)
 public:
  // The murk: the colour the view fades into (also the sky seen from below), the tint on
  // every surface, and the fog's start and end in world units from the camera.
  Vector4 water_color{0.07f, 0.33f, 0.38f, 1.0f};
  Vector4 water_tint{0.55f, 0.85f, 0.85f, 1.0f};
  float fog_start = 0.5f;
  float fog_end = 14.0f;

  void LateUpdate() override;
  void OnDisable() override;
  // The camera was inside water at the last frame's check.
  bool InWater() const { return in_water; }
  // Whether world point `p` is in water: its cell holds water in a loaded chunk, and it is
  // below the drawn surface when the cell is the top of its water.
  static bool IsUnderWater(const Vector3& p);

 private:
  void Show(bool inside);
  bool in_water = false;
};

}  // namespace by
