// Version numbers of CPU-side render data (meshes, textures): one process-wide counter,
// so a new object at a freed object's address never matches its old version in the
// renderer's upload caches. Main thread.
#pragma once

#include <cstdint>

namespace by {

// A new, never used version number.
inline uint64_t NextResourceVersion() {
  static uint64_t next = 0;
  return ++next;
}

}  // namespace by
