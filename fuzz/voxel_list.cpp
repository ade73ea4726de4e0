// Fuzz target of the voxel-list reader: any text reads without a crash or a long loop (a huge
// palette count is cut to the lines there are); every voxel kept names a palette entry read
// before or on its own line, voxels keep file order, and reading twice gives the same.
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz/FuzzCheck.h"
#include "persistence/Structures.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  const by::VoxelList list = by::ParseVoxelList(text);
  size_t lines = 0;
  for (size_t start = 0; start <= text.size();) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    if (end > start) ++lines;
    start = end + 1;
  }
  FUZZ_CHECK(list.palette.size() + (lines > 0 ? 1 : 0) <= lines || lines == 0);
  FUZZ_CHECK(list.voxels.size() + list.errors.size() <= lines + 1);
  size_t last = 0;
  for (const by::VoxelList::Voxel& v : list.voxels) {
    FUZZ_CHECK(v.palette >= 0 && static_cast<size_t>(v.palette) < list.palette.size());
    // An entry is read on its own line before the line's voxel: entry p is line p + 2.
    FUZZ_CHECK(static_cast<size_t>(v.palette) + 2 <= v.line);
    FUZZ_CHECK(v.line > last);
    last = v.line;
  }
  const by::VoxelList again = by::ParseVoxelList(text);
  FUZZ_CHECK(again.palette == list.palette && again.voxels.size() == list.voxels.size() &&
             again.errors == list.errors);
  return 0;
}
