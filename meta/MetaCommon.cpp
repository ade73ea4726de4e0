/*
 * Parses numbers out of object names, adds to a balance without overflow and checks a scene before
 * loading it. The functions share no state of their own. Only the scene load reaches outside,
 * through WaitPanelHook and the runtime.
 */
#include "meta/MetaCommon.h"

#include <limits>
#include <vector>

#include "platform/runtime/Runtime.h"
#include "platform/services/Log.h"
#include "platform/services/NumberText.h"

namespace by {

bool NumberInName(const std::string& name, int& out) {
  std::vector<std::string> parts;
  std::string cur;
  for (char c : name) {
    if (c == '(' || c == ')') {
      if (!cur.empty()) parts.push_back(cur);
      cur.clear();
    } else {
      cur += c;
    }
  }
  if (!cur.empty()) parts.push_back(cur);
  int n = 0;
  if (parts.size() < 2 || !ParseInt(parts[1], n) || n < 0) return false;
  out = n;
  return true;
}

int32_t SaturatingAdd(int32_t balance, int64_t amount) {
  // Summed in 64 bits so an overflow is visible before narrowing: 2147483640 plus 35 is held at
  // 2147483647.
  const int64_t v = static_cast<int64_t>(balance) + amount;
  if (v > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
  if (v < std::numeric_limits<int32_t>::min()) return std::numeric_limits<int32_t>::min();
  return static_cast<int32_t>(v);
}

bool LoadSceneBehindWaitPanel(const std::string& name) {
  // An unknown scene would leave the wait panel up for good.
  if (!RT().HasScene(name)) {
    Log::Write("no scene named \"" + name + "\"");
    return false;
  }
  if (WaitPanelHook) WaitPanelHook();
  return RT().LoadScene(name);
}

}  // namespace by
