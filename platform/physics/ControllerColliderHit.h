// What a character controller touched during a move, handed to the behaviours of the
// controller's own object (Behaviour::OnControllerColliderHit). Main thread, inside Move.
#pragma once

#include "platform/runtime/Math.h"

namespace by {

class CharacterController;
class Collider;
class GameObject;
class Rigidbody;

struct ControllerColliderHit {
  CharacterController* controller = nullptr;
  Collider* collider = nullptr;
  GameObject* gameObject = nullptr;   // the collider's object
  Rigidbody* rigidbody = nullptr;     // the collider's attached body, if any
  Vector3 point{0.0f};                // contact point in world space
  Vector3 normal{0.0f};               // unit surface normal at the contact, toward the controller
  Vector3 moveDirection{0.0f};        // unit direction of the whole move
  float moveLength = 0.0f;            // how far the move had gone when it touched
};

}  // namespace by
