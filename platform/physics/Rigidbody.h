// Rigid bodies: mass, gravity switch, kinematic flag, velocities, forces and impulses. The
// colliders on the body's object and its children are its shape; the physics service steps
// it and writes its pose back to the transform. Main thread.
// NOTE: a body on an object that carries a CharacterController is not simulated: the
// controller (or code) alone moves that object; forces only change the stored velocity.
#pragma once

#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/runtime/Object.h"

namespace by {

struct BodyProxy;

class Rigidbody : public BehaviourOf<Rigidbody> {
  BY_BEHAVIOUR(Rigidbody)
 public:
  float mass = 1.0f;
  float drag = 0.0f;          // velocity loses drag * dt of itself per step
  float angularDrag = 0.05f;
  bool useGravity = true;
  // Moved only by code (its transform); forces do nothing to it.
  bool isKinematic = false;
  // Keeps the body upright: forces and contacts do not turn it.
  bool freezeRotation = false;

  Vector3 velocity() const;
  void SetVelocity(const Vector3& v);
  Vector3 angularVelocity() const;  // radians per second, world axes
  void SetAngularVelocity(const Vector3& w);
  // Continuous modes act during the next physics step; impulses change velocity at once.
  void AddForce(const Vector3& force, ForceMode mode = ForceMode::Force);
  // As AddForce, and also the torque of the force about the centre of mass.
  void AddForceAtPosition(const Vector3& force, const Vector3& position, ForceMode mode = ForceMode::Force);
  void AddTorque(const Vector3& torque, ForceMode mode = ForceMode::Force);
  Vector3 worldCenterOfMass() const;
  bool IsSleeping() const;
  void WakeUp();

  void Awake() override;
  void OnDestroy() override;
  ~Rigidbody() override;

 private:
  friend class PhysicsWorld;
  PhysicsLink<BodyProxy> proxy_;
  PhysicsLink<PhysicsWorld> world_;
};

}  // namespace by
