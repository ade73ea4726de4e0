// Fuzz target of the scripted-run parser: any text either parses into commands with a verb,
// in line order, or fails with "script line N: " and the reason.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "app/Script.h"
#include "fuzz/FuzzCheck.h"
#include "platform/services/Log.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  by::Log::SetEcho(false);
  by::Log::Clear();
  const std::string text(reinterpret_cast<const char*>(data), size);
  const size_t lines = static_cast<size_t>(std::count(text.begin(), text.end(), '\n')) + 1;
  std::vector<by::ScriptCommand> cmds;
  std::string error;
  if (!by::ParseScript(text, cmds, &error)) {
    FUZZ_CHECK(error.rfind("script line ", 0) == 0);
    // The line it names is one of the script's lines.
    size_t n = 0, at = 12;
    while (at < error.size() && error[at] >= '0' && error[at] <= '9' && n <= lines)
      n = n * 10 + static_cast<size_t>(error[at++] - '0');
    FUZZ_CHECK(n >= 1 && n <= lines && at < error.size() && error[at] == ':');
    return 0;
  }
  int last = 0;
  for (const auto& c : cmds) {
    FUZZ_CHECK(!c.verb.empty());
    FUZZ_CHECK(c.line > last);
    FUZZ_CHECK(static_cast<size_t>(c.line) <= lines);
    last = c.line;
  }
  return 0;
}
