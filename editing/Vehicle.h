// Objects the player can ride: the driving position, seating the player there, and the
// wheels turning with the ride. Entering and leaving are run by AddDelCubes; main thread.
#pragma once

#include <unordered_map>

#include "platform/runtime/Object.h"

namespace by {

class Vehicle : public BehaviourOf<Vehicle> {
  BY_BEHAVIOUR(Vehicle)
 public:
  // Where the player sits: its world position and rotation become the player's. A child of
  // the vehicle; a copy points at its own.
  Ref<GameObject> drive_position;

  // Moves the player to the driving position and makes this object the player's child,
  // keeping its world pose. False (and nothing changed) without a driving position or a
  // player.
  bool GetInCar();

  // While ridden, the animator's "speed" follows the ride, so the wheels turn.
  void Update() override;
  void RemapRefs(const std::unordered_map<const Object*, Object*>& copies) override {
    RemapRef(drive_position, copies);
  }

 private:
  struct Ride {
    bool riding = false;
    Vector3 last{0.0f};
    Ride() = default;
    Ride(const Ride&) {}
    Ride& operator=(const Ride&) { return *this; }
  } ride_;
};

}  // namespace by
