// The aim cursor: a marker on the block that a delete or a turn would act on, moved every
// frame along the same aim as the block edits. It never marks objects or NPCs and rests at
// the world origin when there is no block to mark. Main thread.
#pragma once

#include "platform/runtime/Object.h"

namespace by {

class AddDelCubes;

class AimCursor : public BehaviourOf<AimCursor> {
  BY_BEHAVIOUR(AimCursor)
 public:
  // The visible cursor. NOTE: it must have no collider, or the aim would meet it.
  Ref<GameObject> aim_object;
  // Added to the aimed cell's corner: (0.5, 0.5, 0.5) for a cube centred on its origin.
  Vector3 adjust{0.0f};

  void Start() override;
  void Update() override;
  // The cursor position last set on a block.
  const Vector3& AimPos() const { return aim_pos; }

 private:
  Ref<AddDelCubes> adc;
  Vector3 aim_pos{0.0f};
};

}  // namespace by
