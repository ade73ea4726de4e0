// NPCs and vehicles walking about on their own: a new heading every few seconds (never
// wrapping past 0 or 360), a turn toward it each frame, a walk along the object's forward
// direction through its capsule controller, and the animator's "speed". Nothing below (a
// chunk not built yet) holds the object still. Paused while the player rides it. Main thread.
#pragma once

#include "platform/runtime/Object.h"
#include "platform/runtime/Routine.h"

namespace by {

class Animator;
class CharacterController;
class Rigidbody;

class Wander : public BehaviourOf<Wander> {
  BY_BEHAVIOUR(Wander)
 public:
  float speed = 1.0f;  // units per second
  // Seconds between new headings; also how fast the turn toward a heading goes.
  float directionChangeInterval = 1.0f;
  float maxHeadingChange = 30.0f;  // degrees, at most, per new heading
  float current_speed = 0.0f;      // measured on the last frame
  // The player rides this object: it stands still (and moves only with the player).
  bool mounted = false;

  // Finds the controller, body and animator, takes a random heading and starts the
  // heading routine.
  void Awake() override;
  void Update() override;

  // Draws a new heading within maxHeadingChange of the current one, the range cut at 0
  // and 360, and turns toward it from now on.
  void NewHeadingRoutine();
  // The range NewHeadingRoutine draws from.
  static void HeadingRange(float heading, float max_change, float& low, float& high);

  float Heading() const { return heading; }
  // Sets the heading and the turn target (tests and scripted runs).
  void SetHeading(float h);

 private:
  Routine HeadingLoop();

  Ref<CharacterController> controller;
  Ref<Rigidbody> body;
  float heading = 0.0f;
  Vector3 targetRotation{0.0f};
  Ref<Animator> animator;
};

}  // namespace by
