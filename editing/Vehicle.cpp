/*
 * Seats the player in a vehicle and derives the wheel speed from the ride. The vehicle hangs under
 * the player, so moving the player carries it along, and Update recognises a ride by that parent
 * link.
 */
#include "editing/Vehicle.h"

#include "platform/anim/Animator.h"
#include "platform/runtime/Runtime.h"
#include "world/GameCore.h"

namespace by {

bool Vehicle::GetInCar() {
  GameObject* seat = drive_position.get();
  GameObject* player = GameCore::instance ? GameCore::instance->player.get() : nullptr;
  if (!seat || !player) return false;
  // The player moves before the parenting; afterwards the move would drag the vehicle and its seat
  // along.
  player->transform.SetPosition(seat->transform.position());
  player->transform.SetRotation(seat->transform.rotation());
  transform()->SetParent(&player->transform, true);
  return true;
}

void Vehicle::Update() {
  GameObject* player = GameCore::instance ? GameCore::instance->player.get() : nullptr;
  const bool riding = player && transform()->parent() == &player->transform;
  const Vector3 now = transform()->position();
  // Needs two ridden frames in a row.
  if (riding && ride_.riding && Time::deltaTime > 0.0f) {
    // Signed: backing up turns the wheels backwards.
    const float along = glm::dot(now - ride_.last, transform()->forward());
    if (Animator* a = gameObject()->GetComponentInChildren<Animator>()) a->SetFloat("speed", along / Time::deltaTime);
  }
  ride_.riding = riding;
  ride_.last = now;
}

}  // namespace by
