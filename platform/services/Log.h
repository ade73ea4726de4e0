// The debug log: plain lines without levels, written to stderr and kept in memory so tests
// and the scripted run's dump can read them. Main thread.
#pragma once

#include <string>
#include <vector>

namespace by {

class Log {
 public:
  static void Write(const std::string& line);
  static const std::vector<std::string>& Lines();
  static void Clear();
  // Whether lines also go to stderr (on by default; the scripted run keeps it on).
  static void SetEcho(bool echo);
  // True if some line equals `line` exactly.
  static bool Contains(const std::string& line);
};

// The game's debug log call.
inline void DebugLog(const std::string& line) { Log::Write(line); }

}  // namespace by
