/*
 * Appends each line to one in-process list and, while echo is on, copies it to stderr; the readers
 * return or search that same list.
 */
#include "platform/services/Log.h"

#include <algorithm>
#include <cstdio>

namespace by {
namespace {
std::vector<std::string>& Store() {
  static std::vector<std::string> lines;
  return lines;
}
bool g_echo = true;
// Keep memory bounded in long sessions; the newest lines matter.
constexpr size_t kMaxLines = 20000;
}  // namespace

void Log::Write(const std::string& line) {
  auto& s = Store();
  // Dropping the oldest 10000 lines at once keeps the costly front erase to one in 10000 writes
  // once the list has filled.
  if (s.size() >= kMaxLines) s.erase(s.begin(), s.begin() + kMaxLines / 2);
  s.push_back(line);
  if (g_echo) {
    std::fputs(line.c_str(), stderr);
    std::fputc('\n', stderr);
  }
}
const std::vector<std::string>& Log::Lines() { return Store(); }
void Log::Clear() { Store().clear(); }
void Log::SetEcho(bool echo) { g_echo = echo; }
bool Log::Contains(const std::string& line) {
  auto& s = Store();
  return std::find(s.begin(), s.end(), line) != s.end();
}

}  // namespace by
