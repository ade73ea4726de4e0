// Block editing on the main game object: owns the change log `changes` and its one rule
// for recording an edit (DoChange). Chunks replay the log; saves and structure import
// append to it. The edit operations (aimed add, delete, rotate, box fill) build on this.
// Main thread.
#pragma once

#include <cstdint>

#include "editing/ChangeLog.h"
#include "platform/runtime/Object.h"

namespace by {

class AddDelCubes : public BehaviourOf<AddDelCubes> {
  BY_BEHAVIOUR(AddDelCubes)
 public:
  static inline AddDelCubes* instance = nullptr;

  // TODO(lead): img_crosshair, the crosshair image, once the canvas image type exists.
  float ray_length = 8.0f;
  // The block id the next add places; also tried as an object number by the aimed add.
  int current_block = 1;
  // An add cell whose centre is nearer than this to the player is refused.
  float add_distance = 1.0f;
  float force = 10.0f;
  Ref<GameObject> btn_push, btn_talk, btn_get_in_car, btn_get_out_car;
  bool in_car = false;
  // The change log, oldest first.
  ChangeLog changes;

  void Awake() override;
  void OnDestroy() override;

  // Records one edit: the first earlier entry of the same cell goes, the new one is
  // appended. NOTE: changes only the log; the caller writes the grid and rebuilds.
  void DoChange(const Vector3& pos, const Vector2& chunk, uint8_t block, uint8_t rot);
};

}  // namespace by
