// Fuzz target of the .vox reader: any bytes read without a crash, a long loop or a huge
// allocation; a refusal always says why; an accepted file builds within the limits, every
// cell inside the build's size, one entry per cell, in y, z, x order; reading twice gives
// the same.
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <tuple>

#include "fuzz/FuzzCheck.h"
#include "persistence/VoxFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  by::VoxLimits limits;
  limits.max_voxels = 20000;
  by::VoxBuild build;
  std::string error;
  const bool ok = by::LoadVox(bytes, build, error, limits);
  FUZZ_CHECK(ok == error.empty());
  if (!ok) return 0;
  FUZZ_CHECK(build.sx >= 1 && build.sy >= 1 && build.sz >= 1);
  FUZZ_CHECK(build.sx <= limits.max_extent && build.sy <= limits.max_extent && build.sz <= limits.max_extent);
  FUZZ_CHECK(!build.cells.empty() && build.cells.size() <= limits.max_voxels);
  for (size_t i = 0; i < build.cells.size(); ++i) {
    const by::VoxCell& c = build.cells[i];
    FUZZ_CHECK(c.x >= 0 && c.y >= 0 && c.z >= 0 && c.x < build.sx && c.y < build.sy && c.z < build.sz);
    FUZZ_CHECK(c.colour != 0);
    if (i > 0) {
      const by::VoxCell& p = build.cells[i - 1];
      FUZZ_CHECK(std::tie(p.y, p.z, p.x) < std::tie(c.y, c.z, c.x));
    }
  }
  by::VoxBuild again;
  std::string error2;
  FUZZ_CHECK(by::LoadVox(bytes, again, error2, limits) && again.cells == build.cells && again.palette == build.palette);
  return 0;
}
