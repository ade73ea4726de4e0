/*
 * Walks an object about on its own. A coroutine keeps drawing new headings, while Update turns the
 * object toward the latest one, moves it forward and passes the measured speed to the animator.
 */
#include "editing/Wander.h"

#include "platform/anim/Animator.h"
#include "platform/physics/CharacterController.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "platform/runtime/Runtime.h"
#include "platform/services/Random.h"

namespace by {

namespace {
constexpr float kGroundRay = 1000.0f;

// An upright object's Euler angles read back with x or z a hair under 360 instead of 0;
// turned as a vector that would tip it over on its way to the heading.
float NearZero(float a) { return a > 359.99f ? a - 360.0f : a; }
}  // namespace

void Wander::Awake() {
  controller = gameObject()->GetComponent<CharacterController>();
  body = gameObject()->GetComponent<Rigidbody>();
  animator = gameObject()->GetComponentInChildren<Animator>();
  SetHeading(static_cast<float>(Random::Range(0, 360)));
  transform()->SetEulerAngles(Vector3(0.0f, heading, 0.0f));
  StartCoroutine(this, HeadingLoop());
}

Routine Wander::HeadingLoop() {
  for (;;) {
    NewHeadingRoutine();
    co_await WaitForSeconds(directionChangeInterval);
  }
}

void Wander::HeadingRange(float h, float max_change, float& low, float& high) {
  // Heading 350 with a change of 30 draws from 320 to 360, and heading 10 from 0 to 40.
  low = Clamp(h - max_change, 0.0f, 360.0f);
  high = Clamp(h + max_change, 0.0f, 360.0f);
}

void Wander::NewHeadingRoutine() {
  float low, high;
  HeadingRange(heading, maxHeadingChange, low, high);
  SetHeading(Random::Range(low, high));
}

void Wander::SetHeading(float h) {
  heading = h;
  targetRotation = Vector3(0.0f, heading, 0.0f);
}

void Wander::Update() {
  // Leaves "speed" on the animator to Vehicle::Update during a ride.
  if (mounted) return;
  Transform* t = transform();
  RaycastHit hit;
  const bool ground = Physics::Raycast(t->position(), Vector3(0, -1, 0), hit, kGroundRay);
  // Gravity goes off with no ground below, so the body is not pulled down.
  if (Rigidbody* b = body.get()) b->useGravity = ground;
  if (!ground) return;

  Vector3 e = t->eulerAngles();
  e.x = NearZero(e.x);
  e.z = NearZero(e.z);
  // Covers a fraction of the remaining turn: at interval 1 and a 0.02 s frame, 2 percent.
  t->SetEulerAngles(SlerpVector(e, targetRotation, Clamp01(Time::deltaTime * directionChangeInterval)));

  CharacterController* cc = controller.get();
  if (cc && cc->enabled) {
    cc->SimpleMove(t->forward() * speed);
    // Read after the move, so it is the controller's resulting velocity, not the requested speed.
    current_speed = glm::length(cc->velocity());
  } else {
    current_speed = 0.0f;
  }
  if (Animator* a = animator.get()) a->SetFloat("speed", current_speed);
}

}  // namespace by
