// Fuzz target of the world file's line readers: any text reads without a crash; a line that
// reads gives values inside the world's limits with unit rotations, and writing it back gives
// a line that reads to the same values.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz/FuzzCheck.h"
#include "persistence/Saves.h"
#include "platform/store/Files.h"

namespace {
bool Unit(const by::Quaternion& q) { return std::fabs(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w - 1.0f) < 1e-4f; }
bool Inside(const by::Vector3& p) {
  return std::fabs(p.x) <= by::kFarthestSaved && std::fabs(p.z) <= by::kFarthestSaved &&
         std::fabs(p.y) <= by::kFarthestHeight;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  const auto lines = by::Files::SplitLines(text);
  for (size_t i = 0; i < lines.size(); ++i) {
    const std::string& line = lines[i];
    if (i == 0) {
      by::WorldHeader h;
      const bool ok = by::ParseWorldHeader(line, h).empty();
      FUZZ_CHECK(h.fields >= 0 && h.fields <= 4);
      FUZZ_CHECK(!ok || h.fields == 1 || h.fields == 4);
      if (h.fields >= 1) FUZZ_CHECK(h.seed >= -by::kLargestSeed && h.seed <= by::kLargestSeed);
      if (ok && h.fields == 4) {
        by::WorldHeader back;
        FUZZ_CHECK(by::ParseWorldHeader(by::FormatWorldHeader(h), back).empty());
        FUZZ_CHECK(back.seed == h.seed && back.flat_center == h.flat_center &&
                   back.flat_center_height == h.flat_center_height && back.flat_center_size == h.flat_center_size);
      }
    } else if (i == 1) {
      by::WorldPose p;
      if (!by::ParseWorldPose(line, p).empty()) continue;
      FUZZ_CHECK(Inside(p.position) && Unit(p.camera) && Unit(p.character));
      bool replaced = true;
      by::WorldPose back;
      FUZZ_CHECK(by::ParseWorldPose(by::FormatWorldPose(p, &replaced), back).empty());
      FUZZ_CHECK(!replaced);
      FUZZ_CHECK(std::fabs(back.position.x - p.position.x) <= 1e-6f * (1.0f + std::fabs(p.position.x)) * 10.0f);
    } else {
      by::Change c;
      if (!by::ParseChangeLine(line, c).empty()) continue;
      FUZZ_CHECK(Inside(c.pos));
      by::Change back;
      FUZZ_CHECK(by::ParseChangeLine(by::FormatChangeLine(c), back).empty());
      FUZZ_CHECK(back.block == c.block && back.rot == c.rot);
      // Seven significant digits: the cells and chunks the game writes are whole numbers
      // far below that, and come back exactly.
      if (c.pos == glm::floor(c.pos) && std::fabs(c.chunk.x) < 1e6f && c.chunk == glm::floor(c.chunk) &&
          std::fabs(c.pos.x) < 1e6f && std::fabs(c.pos.z) < 1e6f && std::fabs(c.pos.y) < 1e6f)
        FUZZ_CHECK(back.pos == c.pos && back.chunk == c.chunk);
    }
  }
  return 0;
}
