// The capsule character controller: an upright capsule moved only by code, with collide-
// and-slide over convex sweeps, stepping onto low ledges, collision flags, grounded state
// and hit callbacks. Used by the player controller and wandering NPCs; main thread.
#pragma once

#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"

namespace by {

// It is a collider too (rays and bodies meet the capsule); disabling it takes the capsule
// out of the world. Forces do not move it and it pushes nothing by itself.
class CharacterController : public ColliderOf<CharacterController> {
  BY_BEHAVIOUR(CharacterController)
 public:
  Vector3 center{0.0f};
  float radius = 0.5f;
  float height = 2.0f;
  // Ground closer than this still counts as touched; the capsule keeps an eighth of it
  // (at most 0.01) clear of every surface.
  float skinWidth = 0.08f;
  // Highest ledge the capsule climbs by walking into it.
  float stepOffset = 0.3f;
  // Steepest slope, in degrees, that walking climbs; steeper surfaces block like walls.
  float slopeLimit = 45.0f;

  // Moves by `motion` (no gravity), sliding along what it meets. Calls
  // OnControllerColliderHit on this object's behaviours once per collider touched, before
  // returning; those calls still see the previous move's velocity() and collisionFlags().
  CollisionFlags Move(const Vector3& motion);
  // Moves at `speed` units per second along x and z for this frame's time, with gravity of
  // its own along y; returns isGrounded().
  bool SimpleMove(const Vector3& speed);

  bool isGrounded() const { return Has(state_.flags, CollisionFlags::Below); }
  CollisionFlags collisionFlags() const { return state_.flags; }
  // The last move's actual displacement divided by its time step (zero when blocked).
  Vector3 velocity() const { return state_.velocity; }

  ColliderShape Shape() const override;

 private:
  // Run-time state; a template copy starts afresh.
  struct MoveState {
    CollisionFlags flags = CollisionFlags::None;
    Vector3 velocity{0.0f};
    float fall_speed = 0.0f;  // SimpleMove's own vertical speed
    MoveState() = default;
    MoveState(const MoveState&) {}
    MoveState& operator=(const MoveState&) { return *this; }
  } state_;
};

}  // namespace by
