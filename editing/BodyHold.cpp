#include "editing/BodyHold.h"

#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"

namespace by {

void BodyHold::FixedUpdate() {
  Rigidbody* body = gameObject()->GetComponent<Rigidbody>();
  if (!body) return;
  // From inside the body's own collider, which a ray that starts inside it does not see.
  Vector3 from = transform()->position();
  if (const Collider* c = gameObject()->GetComponent<Collider>()) {
    const Bounds b = c->bounds();
    if (b.size() != Vector3(0.0f)) from = b.center();
  }
  RaycastHit hit;
  const bool ground = Physics::Raycast(from, Vector3(0, -1, 0), hit, 1000.0f);
  if (!ground) {
    body->useGravity = false;
    body->SetVelocity(Vector3(0.0f));
    body->SetAngularVelocity(Vector3(0.0f));
    state_.held = true;
  } else if (state_.held) {
    body->useGravity = true;
    state_.held = false;
  }
}

}  // namespace by
