// Fuzz target of the scripted-run parser: any text either parses into commands with a verb,
// in line order, or fails with "script line N: " and the reason.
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
  std::vector<by::ScriptCommand> cmds;
  std::string error;
  if (!by::ParseScript(text, cmds, &error)) {
    FUZZ_CHECK(error.rfind("script line ", 0) == 0);
    return 0;
  }
  int last = 0;
  for (const auto& c : cmds) {
    FUZZ_CHECK(!c.verb.empty());
    FUZZ_CHECK(c.line > last);
    last = c.line;
  }
  return 0;
}
