#include "editing/AddDelCubes.h"

namespace by {

void AddDelCubes::Awake() {
  changes.clear();
  instance = this;
}

void AddDelCubes::OnDestroy() {
  if (instance == this) instance = nullptr;
}

void AddDelCubes::DoChange(const Vector3& pos, const Vector2& chunk, uint8_t block, uint8_t rot) {
  changes.Record(Change(pos, chunk, block, rot));
}

}  // namespace by
