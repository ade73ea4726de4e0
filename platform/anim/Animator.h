// The animator of models built from boxes: float parameters by name, and a procedural walk
// driven by the "speed" parameter that swings the limbs, bobs the body and turns the
// wheels of the model below it. Game behaviours set the parameters; main thread.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "platform/runtime/Object.h"

namespace by {

// Parts it moves, found by name anywhere below the animator's object at start-up; each
// turns about its own local x axis, around its own origin (put a limb's origin at its hip
// or shoulder):
//   "leg_l", "leg_r"   swing opposite each other
//   "arm_l", "arm_r"   swing opposite the leg on their own side
//   "wheel_*"          spin with the distance travelled
//   "body"             rises and falls twice per stride
class Animator : public BehaviourOf<Animator> {
  BY_BEHAVIOUR(Animator)
 public:
  std::string speed_parameter = "speed";
  float swing_degrees = 35.0f;   // leg swing either side of rest at full stride
  float arm_swing_ratio = 0.8f;  // arms swing this share of the legs' angle
  float full_speed = 1.5f;       // speed (units/s) at which the swing reaches full size
  float stride_rate = 6.0f;      // radians of the stride cycle per unit travelled
  float bob_height = 0.04f;      // how high the body rises at full stride
  float wheel_radius = 0.3f;     // wheels turn by distance / radius
  float blend_rate = 8.0f;       // per second: how quickly the swing follows the speed

  // Parameters keep their value until set again; one never set reads 0.
  void SetFloat(const std::string& name, float value);
  float GetFloat(const std::string& name) const;

  // Finds the parts again and takes their current poses as rest (after a model changes).
  void Rebind();

  // The current swing size, 0 (rest) to 1 (full stride), and stride phase in radians.
  float amplitude() const { return rig_.amplitude; }
  float phase() const { return rig_.phase; }

  void Start() override;
  // After every behaviour's per-frame work, so it shows the speed set this frame.
  void LateUpdate() override;

 private:
  enum class Role { LegL, LegR, ArmL, ArmR, Wheel, Body };
  struct Part {
    Ref<GameObject> object;
    Role role;
    Quaternion rest_rotation;
    Vector3 rest_position;
  };
  // Run-time state: a copied model binds its own parts at its own start-up.
  struct Rig {
    std::vector<std::pair<std::string, float>> params;
    std::vector<Part> parts;
    float amplitude = 0.0f;
    float phase = 0.0f;
    float wheel_degrees = 0.0f;
    Rig() = default;
    Rig(const Rig&) {}
    Rig& operator=(const Rig&) { return *this; }
  };
  void Collect(Transform* t);
  Rig rig_;
};

}  // namespace by
