// Fuzz target of the change log: a byte stream drives appends, edits and clears, checked
// against a plain list that follows the same rules; every entry's line form reads back to
// the same change.
#include <cstddef>
#include <cstdint>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "editing/ChangeLog.h"
#include "fuzz/FuzzCheck.h"
#include "platform/services/NumberText.h"

namespace {

bool Same(const by::Change& a, const by::Change& b) {
  return a.pos == b.pos && a.chunk == b.chunk && a.block == b.block && a.rot == b.rot;
}

bool SameCell(const by::Change& a, const by::Change& b) { return a.pos == b.pos && a.chunk == b.chunk; }

// "x,y,z,cx,cz,block,rot" back into a change; false if it does not read.
bool ReadLine(const std::string& line, by::Change& c) {
  std::vector<std::string> f;
  size_t start = 0;
  for (;;) {
    size_t comma = line.find(',', start);
    f.push_back(line.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
    if (comma == std::string::npos) break;
    start = comma + 1;
  }
  if (f.size() != 7) return false;
  float v[5];
  for (int i = 0; i < 5; ++i)
    if (!by::ParseFloat(f[i], v[i])) return false;
  uint8_t block, rot;
  if (!by::ParseByte(f[5], block) || !by::ParseByte(f[6], rot)) return false;
  c = by::Change({v[0], v[1], v[2]}, {v[3], v[4]}, block, rot);
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  by::ChangeLog log;
  std::vector<by::Change> model;
  for (size_t at = 0; at + 8 <= size; at += 8) {
    const uint8_t* d = data + at;
    // Small ranges so cells and chunks repeat often.
    const by::Change c({float(d[1] % 4), float(int8_t(d[2]) % 8), float(d[3] % 4)},
                       {float((int8_t(d[4]) % 3) * 16), float((int8_t(d[5]) % 3) * 16)}, d[6], d[7]);
    switch (d[0] % 8) {
      case 0:
        log.push_back(c);
        model.push_back(c);
        break;
      case 1:
        log.clear();
        model.clear();
        break;
      default: {
        log.Record(c);
        for (auto it = model.begin(); it != model.end(); ++it)
          if (SameCell(*it, c)) {
            model.erase(it);
            break;
          }
        model.push_back(c);
      }
    }
  }

  const std::vector<by::Change> got = log.ToVector();
  FUZZ_CHECK(got.size() == model.size() && log.size() == model.size());
  FUZZ_CHECK(log.empty() == model.empty());
  for (size_t i = 0; i < got.size(); ++i) FUZZ_CHECK(Same(got[i], model[i]));
  if (!model.empty()) FUZZ_CHECK(Same(log.back(), model.back()));

  // Each chunk replays exactly its own entries, in log order.
  std::set<std::pair<float, float>> chunks;
  for (const auto& c : model) chunks.insert({c.chunk.x, c.chunk.y});
  for (const auto& [cx, cz] : chunks) {
    std::vector<by::Change> mine, seen;
    for (const auto& c : model)
      if (c.chunk.x == cx && c.chunk.y == cz) mine.push_back(c);
    log.ForEachInChunk({cx, cz}, [&](const by::Change& c) { seen.push_back(c); });
    FUZZ_CHECK(seen.size() == mine.size());
    for (size_t i = 0; i < seen.size(); ++i) FUZZ_CHECK(Same(seen[i], mine[i]));
  }

  for (const auto& c : got) {
    by::Change back;
    FUZZ_CHECK(ReadLine(c.ParseData(), back));
    FUZZ_CHECK(Same(back, c));
  }
  return 0;
}
