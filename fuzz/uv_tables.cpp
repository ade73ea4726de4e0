// Fuzz target of the UV table reader: any text must parse without a crash, keep names and
// tile rows aligned, never pass 256 blocks, and read the same when parsed twice.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz/FuzzCheck.h"
#include "platform/services/Log.h"
#include "platform/store/Files.h"
#include "world/BlockCatalogue.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  by::Log::SetEcho(false);
  by::Log::Clear();
  const std::string text(reinterpret_cast<const char*>(data), size);
  std::vector<std::string> names;
  std::vector<by::TileRow> rows;
  by::ParseUVTables(text, names, rows);
  FUZZ_CHECK(names.size() == rows.size());
  FUZZ_CHECK(names.size() <= static_cast<size_t>(by::MAX_BLOCKS));
  // Lines end at LF, CRLF or CR, and no line break is ever part of a name.
  for (const auto& n : names) FUZZ_CHECK(!n.empty() && n.find_first_of("\r\n") == std::string::npos);
  // Nothing is dropped silently: every non-empty line either took an id or logged why not.
  size_t lines = 0, rejected = 0;
  for (const auto& l : by::Files::SplitLines(text)) lines += !l.empty();
  for (const auto& l : by::Log::Lines()) rejected += l == "UV parse error";
  FUZZ_CHECK(names.size() + rejected == lines);
  FUZZ_CHECK(by::Log::Contains("read blocks: " + std::to_string(names.size())));
  by::Log::Clear();

  // Appending a second copy: the first block of each name still wins the lookup.
  std::vector<std::string> names2 = names;
  std::vector<by::TileRow> rows2 = rows;
  by::ParseUVTables(text, names2, rows2);
  FUZZ_CHECK(names2.size() == rows2.size());
  FUZZ_CHECK(names2.size() == std::min<size_t>(names.size() * 2, by::MAX_BLOCKS));
  for (size_t i = 0; i < names.size() && i < 256; ++i) {
    FUZZ_CHECK(names2[i] == names[i] && rows2[i] == rows[i]);
    const uint8_t id = by::GetBlockIndex(names, names[i]);
    FUZZ_CHECK(id <= i && names[id] == names[i]);
  }
  by::Log::Clear();
  return 0;
}
