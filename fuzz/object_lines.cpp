// Fuzz target of the objects file's line reader: any text reads without a crash; a line that
// reads has its position inside the world's limits and writes back to a line that reads to
// the same object number.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz/FuzzCheck.h"
#include "persistence/Saves.h"
#include "platform/store/Files.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  for (const std::string& line : by::Files::SplitLines(text)) {
    by::ObjectLine o;
    if (!by::ParseObjectLine(line, o).empty()) continue;
    FUZZ_CHECK(std::fabs(o.position.x) <= by::kFarthestSaved && std::fabs(o.position.z) <= by::kFarthestSaved &&
               std::fabs(o.position.y) <= by::kFarthestHeight);
    FUZZ_CHECK(std::isfinite(o.euler.x) && std::isfinite(o.euler.y) && std::isfinite(o.euler.z));
    by::ObjectLine back;
    FUZZ_CHECK(by::ParseObjectLine(by::FormatObjectLine(o), back).empty());
    FUZZ_CHECK(back.block_index == o.block_index);
  }
  return 0;
}
