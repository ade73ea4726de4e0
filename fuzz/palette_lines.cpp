// Fuzz target of the voxel list's palette lines: the first byte picks the palette count, the
// rest is the lines. Each of the first N lines gives one entry, its first field less the last
// character, whatever the line holds (a lone character gives an empty name, not a crash).
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz/FuzzCheck.h"
#include "persistence/Saves.h"
#include "persistence/Structures.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const int n = data[0] % 16;
  const std::string body(reinterpret_cast<const char*>(data + 1), size - 1);
  const by::VoxelList list = by::ParseVoxelList(std::to_string(n) + "\n" + body);
  // The palette lines as the reader sees them: cut at line feeds, empty ones dropped.
  std::vector<std::string> lines;
  for (size_t start = 0; start <= body.size();) {
    size_t end = body.find('\n', start);
    if (end == std::string::npos) end = body.size();
    if (end > start) lines.push_back(body.substr(start, end - start));
    start = end + 1;
  }
  const size_t expected = std::min<size_t>(static_cast<size_t>(n), lines.size());
  FUZZ_CHECK(list.palette.size() == expected);
  for (size_t i = 0; i < expected; ++i) {
    const auto f = by::SplitFields(lines[i]);
    std::string name = f.empty() ? std::string() : std::string(f[0]);
    if (!name.empty()) name.pop_back();
    FUZZ_CHECK(list.palette[i] == name);
  }
  return 0;
}
