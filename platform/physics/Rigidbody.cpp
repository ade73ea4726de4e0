/*
 * Forwards a component's motion calls to the Bullet body behind proxy_, which is reached only
 * while that link is set. Awake registers with the current physics world; OnDestroy and the
 * destructor unregister through world_. Without a proxy, getters return defaults and setters or
 * forces are dropped, not stored for later. Continuous forces gather in the proxy's pending sums,
 * while impulses go straight to the body.
 */
#include "platform/physics/Rigidbody.h"

#include "platform/physics/PhysicsService.h"
#include "platform/physics/PhysicsWorld.h"

namespace by {

void Rigidbody::Awake() {
  if (PhysicsWorld* w = PhysicsService::CurrentWorld()) w->Register(this);
}

void Rigidbody::OnDestroy() {
  if (world_.p) world_.p->Unregister(this);
}

Rigidbody::~Rigidbody() {
  // Covers destruction that did not pass through OnDestroy, so the world is still told before the
  // memory goes.
  if (world_.p) world_.p->Unregister(this);
}

Vector3 Rigidbody::velocity() const {
  return proxy_.p ? FromBt(proxy_.p->body->getLinearVelocity()) : Vector3(0.0f);
}

void Rigidbody::SetVelocity(const Vector3& v) {
  if (!proxy_.p) return;
  proxy_.p->body->setLinearVelocity(ToBt(v));
  // Bullet does not move a sleeping body, and setting a velocity does not wake it, so the wake
  // must be explicit.
  proxy_.p->body->activate(true);
}

Vector3 Rigidbody::angularVelocity() const {
  return proxy_.p ? FromBt(proxy_.p->body->getAngularVelocity()) : Vector3(0.0f);
}

void Rigidbody::SetAngularVelocity(const Vector3& w) {
  if (!proxy_.p) return;
  proxy_.p->body->setAngularVelocity(ToBt(w));
  proxy_.p->body->activate(true);
}

void Rigidbody::AddForce(const Vector3& f, ForceMode mode) {
  BodyProxy* b = proxy_.p;
  if (!b || isKinematic) return;
  // Relies on world_ being set whenever proxy_ is.
  world_.p->Sync();
  btRigidBody* body = b->body.get();
  switch (mode) {
    case ForceMode::Force: b->pending_force += f; break;
    // With mass 2, f = (0, 3, 0) queues (0, 6, 0) here; VelocityChange adds (0, 3, 0) whatever the
    // mass.
    case ForceMode::Acceleration: b->pending_force += f * mass; break;
    case ForceMode::Impulse: body->applyCentralImpulse(ToBt(f)); break;
    case ForceMode::VelocityChange: body->setLinearVelocity(body->getLinearVelocity() + ToBt(f)); break;
  }
  body->activate(true);
}

void Rigidbody::AddForceAtPosition(const Vector3& f, const Vector3& position, ForceMode mode) {
  BodyProxy* b = proxy_.p;
  if (!b || isKinematic) return;
  world_.p->Sync();
  btRigidBody* body = b->body.get();
  // Taken after Sync, as the lever arm depends on the body's current origin, Bullet's centre of
  // mass. An arm of (1, 0, 0) with force (0, 2, 0) gives torque (0, 0, 2).
  Vector3 rel = position - FromBt(body->getWorldTransform().getOrigin());
  switch (mode) {
    case ForceMode::Force:
      b->pending_force += f;
      b->pending_torque += glm::cross(rel, f);
      break;
    case ForceMode::Acceleration:
      b->pending_force += f * mass;
      b->pending_torque += glm::cross(rel, f * mass);
      break;
    case ForceMode::Impulse: body->applyImpulse(ToBt(f), ToBt(rel)); break;
    case ForceMode::VelocityChange: body->applyImpulse(ToBt(f * mass), ToBt(rel)); break;
  }
  body->activate(true);
}

void Rigidbody::AddTorque(const Vector3& torque, ForceMode mode) {
  BodyProxy* b = proxy_.p;
  if (!b || isKinematic) return;
  world_.p->Sync();
  switch (mode) {
    case ForceMode::Force: b->pending_torque += torque; break;
    case ForceMode::Acceleration: b->pending_torque += torque * mass; break;
    case ForceMode::Impulse: b->body->applyTorqueImpulse(ToBt(torque)); break;
    case ForceMode::VelocityChange: b->body->applyTorqueImpulse(ToBt(torque * mass)); break;
  }
  b->body->activate(true);
}

Vector3 Rigidbody::worldCenterOfMass() const {
  if (!proxy_.p) return transform()->position();
  world_.p->Sync();
  return FromBt(proxy_.p->body->getWorldTransform().getOrigin());
}

// A body merely waiting to be deactivated still counts as awake, as does one without a proxy.
bool Rigidbody::IsSleeping() const {
  return proxy_.p && proxy_.p->body->getActivationState() == ISLAND_SLEEPING;
}

void Rigidbody::WakeUp() {
  if (proxy_.p) proxy_.p->body->activate(true);
}

}  // namespace by
