/*
 * Turns the text of the block table into two parallel lists, where a block's position is its id,
 * and resolves names or numbers back to ids. Both the real load and the start-up check go through
 * ReadRows, so they accept exactly the same lines and differ only in logging. A line is added to
 * the lists only once it has passed every test, which keeps names and rows the same length. The
 * lookups work on the name list alone and cast its index to a byte, which is lossless because the
 * reader stops at MAX_BLOCKS.
 */
#include "world/BlockCatalogue.h"

#include <charconv>
#include <string_view>

#include "platform/services/Log.h"
#include "platform/store/Files.h"

namespace by {
namespace {

// Splits at `sep`, dropping empty pieces.
std::vector<std::string_view> SplitDropEmpty(std::string_view s, char sep) {
  // The pieces are views into the text behind `s`, so that text must outlive them. For example
  // ";3,4;;dirt" split at ';' gives "3,4" and "dirt".
  std::vector<std::string_view> out;
  size_t start = 0;
  while (start <= s.size()) {
    size_t end = s.find(sep, start);
    if (end == std::string_view::npos) end = s.size();
    if (end > start) out.push_back(s.substr(start, end - start));
    // When no separator is left, end is s.size(), so this puts start one past it and ends the
    // loop.
    start = end + 1;
  }
  return out;
}

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f'; }

// A decimal integer with an optional sign and blanks around it.
bool ParseTileInt(std::string_view s, int& out) {
  while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
  while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
  if (s.empty()) return false;
  // The sign is taken off by hand because std::from_chars does not accept a leading '+'.
  bool neg = false;
  if (s.front() == '+' || s.front() == '-') {
    neg = s.front() == '-';
    s.remove_prefix(1);
  }
  // from_chars would itself accept a '-', so without this test "--5" would pass and come out as 5.
  if (s.empty() || s.front() == '+' || s.front() == '-') return false;
  long long v = 0;
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  // Digits must reach the end of the piece: "12a" and "1 2" stop early and fail, as does a number
  // too long for long long.
  if (ec != std::errc() || p != s.data() + s.size()) return false;
  if (neg) v = -v;
  // The range is tested after the sign is applied, in the wider type, so "-2147483648" is accepted
  // while "2147483648" is not. `out` is written only on success.
  if (v < INT32_MIN || v > INT32_MAX) return false;
  out = static_cast<int>(v);
  return true;
}

// Every bad line logs the same first line, so anyone watching the log for it sees all of
// them; the second says which line and why.
void Reject(int line_no, const std::string& why) {
  Log::Write("UV parse error");
  std::string line = "uv table line ";
  line.append(std::to_string(line_no)).append(": ").append(why);
  Log::Write(line);
}

}  // namespace

namespace {

// The reader behind ParseUVTables; `report` false reads without a log line (the start-up check).
void ReadRows(const std::string& text, std::vector<std::string>& names, std::vector<TileRow>& rows,
              bool report) {
  auto reject = [report](int line_no, const std::string& why) {
    if (report) Reject(line_no, why);
  };
  // LF, CRLF and CR all end a line: a table saved on another system keeps its names whole.
  const std::vector<std::string> lines = Files::SplitLines(text);
  int line_no = 0;
  for (const std::string& text_line : lines) {
    std::string_view line(text_line);
    // Counted before empty lines are skipped, so the number reported matches the line in the file
    // and not the block id.
    ++line_no;
    if (line.empty()) continue;  // empty lines take no id

    auto parts = SplitDropEmpty(line, ';');
    // A line of blanks only is not empty, so it ends up here and is rejected. Parts after the
    // second are ignored.
    if (parts.size() < 2) {
      reject(line_no, "needs tiles, ';' and a name");
      continue;
    }
    auto pieces = SplitDropEmpty(parts[0], ',');
    std::vector<int> nums;
    nums.reserve(pieces.size());
    bool ok = true;
    for (auto piece : pieces) {
      int v = 0;
      if (!ParseTileInt(piece, v)) {
        std::string why = "'";
        why.append(piece);
        why.append("' is not an integer");
        reject(line_no, why);
        ok = false;
        break;
      }
      nums.push_back(v);
    }
    if (!ok) continue;
    TileRow row{};
    // Empty pieces were dropped before counting, so "3,,4" counts as two numbers.
    if (nums.size() == 12) {
      for (int i = 0; i < 12; ++i) row[i] = nums[i];
    } else if (nums.size() == 2) {
      // A single pair is used for all six faces: "3,4" fills the row with 3,4,3,4 and so on.
      for (int i = 0; i < 12; i += 2) {
        row[i] = nums[0];
        row[i + 1] = nums[1];
      }
    } else {
      std::string why = std::to_string(nums.size());
      why.append(" numbers, expected 12 or 2");
      reject(line_no, why);
      continue;
    }
    // Counts the entries already in `names` before this call too, since the reader appends.
    if (static_cast<int>(names.size()) >= MAX_BLOCKS) {
      reject(line_no, "more than 256 blocks; a block id is one byte");
      continue;
    }
    // The name is copied out of the line, which dies with this function. It is not trimmed, so
    // "1,2; dirt" is stored with its leading space and an exact lookup of "dirt" misses it.
    names.emplace_back(parts[1]);
    rows.push_back(row);
  }
  if (report) Log::Write("read blocks: " + std::to_string(names.size()));
}

}  // namespace

void ParseUVTables(const std::string& text, std::vector<std::string>& names,
                   std::vector<TileRow>& rows) {
  ReadRows(text, names, rows, true);
}

bool CheckBlockTable(const std::string& relative, std::string* error) {
  std::string text;
  if (!Assets::ReadText(relative, text, error)) {
    if (error) *error = "block table: " + *error;
    return false;
  }
  std::vector<std::string> names;
  std::vector<TileRow> rows;
  // The lists are thrown away; only whether a name was found matters here.
  ReadRows(text, names, rows, false);
  if (names.empty()) {
    if (error) *error = "block table: " + Assets::Path(relative) + " names no block";
    return false;
  }
  return true;
}

// A miss gives the same result as finding the first entry, so a caller that must tell them apart
// needs ReadBlock.
uint8_t GetBlockIndex(const std::vector<std::string>& names, const std::string& str) {
  for (size_t i = 0; i < names.size(); ++i)
    if (names[i] == str) return static_cast<uint8_t>(i);
  return 0;
}

bool ReadBlock(const std::vector<std::string>& names, const std::string& word, uint8_t& id,
               std::string* why) {
  auto fail = [&](const std::string& reason) {
    if (why) *why = reason;
    return false;
  };
  // Has to come before the range text, where size() - 1 would wrap around on an empty list.
  if (names.empty()) return fail("the block catalogue is empty");
  const std::string range = "ids 0 to " + std::to_string(names.size() - 1);
  int v = 0;
  // Numbers are tried first and never fall back to names, so a block named "12" can't be reached
  // by that name. Digits too large for an int do not parse and go on to the name search.
  if (ParseTileInt(word, v)) {
    if (v < 0 || v >= static_cast<int>(names.size()))
      return fail("no block " + word + ": the catalogue has " + range);
    id = static_cast<uint8_t>(v);
    return true;
  }
  for (size_t i = 0; i < names.size(); ++i)
    if (names[i] == word) {
      id = static_cast<uint8_t>(i);
      return true;
    }
  return fail("no block named \"" + word + "\"");
}

}  // namespace by
