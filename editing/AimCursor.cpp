/*
 * Each frame the marker goes back to the world origin, then onto the cell behind the aimed face if
 * the edit aim meets a chunk.
 */
#include "editing/AimCursor.h"

#include <cmath>

#include "editing/AddDelCubes.h"
#include "platform/runtime/Runtime.h"

namespace by {

void AimCursor::Start() {
  adc = FindObjectOfType<AddDelCubes>();
  aim_pos = Vector3(0.0f);
}

void AimCursor::Update() {
  GameObject* cursor = aim_object.get();
  if (!cursor) return;
  cursor->transform.SetPosition(Vector3(0.0f));
  AddDelCubes* edits = adc.get();
  RaycastHit hit;
  if (!edits || !edits->Aim(hit)) return;
  const std::string& tag = hit.gameObject()->tag;
  if (tag != "Chunk" && tag != "ChunkTransparent") return;
  // Half a unit against the normal lands inside the block: a top face at y = 5 gives 4.5, so cell
  // 4.
  aim_pos = glm::floor(hit.point - hit.normal * 0.5f) + adjust;
  cursor->transform.SetPosition(aim_pos);
}

}  // namespace by
