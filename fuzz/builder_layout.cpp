// Fuzz target of the cubes-builder layout reader: any text reads without a crash; every block
// read has a name, and snapping gives whole coordinates and a name without blanks.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz/FuzzCheck.h"
#include "persistence/Structures.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  std::vector<std::string> errors;
  for (const by::BuilderBlock& b : by::ParseBuilderLayout(text, &errors)) {
    FUZZ_CHECK(!b.name.empty() && b.name.front() != ' ' && b.name.front() != '\t');
    const by::BuilderBlock s = by::SnapBuilderBlock(b);
    FUZZ_CHECK(!s.name.empty() && s.name.find(' ') == std::string::npos && b.name.compare(0, s.name.size(), s.name) == 0);
    for (float v : {s.position.x, s.position.y, s.position.z}) FUZZ_CHECK(v == std::floor(v));
  }
  return 0;
}
