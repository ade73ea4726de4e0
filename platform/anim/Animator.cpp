// Procedural walk of box models: limbs swing with a phase that advances with the distance
// covered, so feet keep pace with the ground at any speed; the swing size eases toward the
// speed so a stopping NPC settles back into its rest pose instead of freezing mid-stride.
#include "platform/anim/Animator.h"

#include <cmath>

#include "platform/runtime/Time.h"

namespace by {

void Animator::SetFloat(const std::string& name, float value) {
  for (auto& p : rig_.params)
    if (p.first == name) {
      p.second = value;
      return;
    }
  rig_.params.emplace_back(name, value);
}

float Animator::GetFloat(const std::string& name) const {
  for (auto& p : rig_.params)
    if (p.first == name) return p.second;
  return 0.0f;
}

void Animator::Start() { Rebind(); }

void Animator::Rebind() {
  // Put the old parts back first so their rest poses are not captured mid-swing.
  for (Part& p : rig_.parts)
    if (GameObject* go = p.object.get()) {
      go->transform.localRotation = p.rest_rotation;
      go->transform.localPosition = p.rest_position;
    }
  rig_.parts.clear();
  rig_.amplitude = 0.0f;
  rig_.phase = 0.0f;
  rig_.wheel_degrees = 0.0f;
  for (Transform* c : transform()->children()) Collect(c);
}

void Animator::Collect(Transform* t) {
  // A model carried inside this one (a rider, a passenger) is its own animator's to move.
  if (auto* other = t->gameObject()->GetComponent<Animator>(); other && other != this) return;
  const std::string& n = t->gameObject()->name;
  bool found = true;
  Role role = Role::Body;
  if (n == "leg_l") role = Role::LegL;
  else if (n == "leg_r") role = Role::LegR;
  else if (n == "arm_l") role = Role::ArmL;
  else if (n == "arm_r") role = Role::ArmR;
  else if (n.rfind("wheel_", 0) == 0) role = Role::Wheel;
  else if (n == "body") role = Role::Body;
  else found = false;
  if (found) rig_.parts.push_back({Ref<GameObject>(t->gameObject()), role, t->localRotation, t->localPosition});
  for (Transform* c : t->children()) Collect(c);
}

void Animator::LateUpdate() {
  const float dt = Time::deltaTime;
  const float speed = GetFloat(speed_parameter);
  const float magnitude = std::fabs(speed);
  const float target = full_speed > 0 ? Clamp01(magnitude / full_speed) : (magnitude > 0 ? 1.0f : 0.0f);
  // Exponential approach: smooth at any frame rate, never overshoots.
  const float follow = 1.0f - std::exp(-blend_rate * dt);
  rig_.amplitude += (target - rig_.amplitude) * follow;
  if (rig_.amplitude < 1e-4f && target == 0.0f) rig_.amplitude = 0.0f;

  // Walking backwards runs the stride backwards.
  rig_.phase = std::fmod(rig_.phase + speed * stride_rate * dt, 2.0f * PI);
  if (wheel_radius > 0)
    rig_.wheel_degrees = std::fmod(rig_.wheel_degrees + speed * dt / wheel_radius * Rad2Deg, 360.0f);

  const float leg = swing_degrees * rig_.amplitude * std::sin(rig_.phase);
  const float arm = leg * arm_swing_ratio;
  // Highest as the legs pass each other, twice per cycle.
  const float bob = bob_height * rig_.amplitude * std::fabs(std::cos(rig_.phase));
  const Vector3 x_axis(1, 0, 0);

  for (Part& p : rig_.parts) {
    GameObject* go = p.object.get();
    if (!go) continue;
    Transform& t = go->transform;
    switch (p.role) {
      case Role::LegL: t.localRotation = p.rest_rotation * AngleAxis(leg, x_axis); break;
      case Role::LegR: t.localRotation = p.rest_rotation * AngleAxis(-leg, x_axis); break;
      case Role::ArmL: t.localRotation = p.rest_rotation * AngleAxis(-arm, x_axis); break;
      case Role::ArmR: t.localRotation = p.rest_rotation * AngleAxis(arm, x_axis); break;
      case Role::Wheel: t.localRotation = p.rest_rotation * AngleAxis(rig_.wheel_degrees, x_axis); break;
      case Role::Body: t.localPosition = p.rest_position + Vector3(0, bob, 0); break;
    }
  }
}

}  // namespace by
