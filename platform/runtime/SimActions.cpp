/*
 * Keeps a process-wide table of named callbacks and runs them by name. Registration fills the
 * table, calls look it up, and both an unknown name and a thrown ActionError come back as false
 * with a reason.
 */
#include "platform/runtime/SimActions.h"

#include <map>

#include "platform/runtime/Object.h"

namespace by {

namespace {
std::map<std::string, SimAction>& Actions() {
  static std::map<std::string, SimAction> actions;
  return actions;
}
}  // namespace

void RegisterSimAction(const std::string& name, SimAction fn) { Actions()[name] = std::move(fn); }

bool CallSimAction(const std::string& name, const std::string& arg, std::string* error) {
  auto it = Actions().find(name);
  if (it == Actions().end()) {
    if (error) {
      std::string known;
      for (const auto& [n, fn] : Actions()) known += (known.empty() ? "" : ", ") + n;
      *error = "Sim has no action \"" + name + "\" (" + (known.empty() ? "none registered" : known) + ")";
    }
    return false;
  }
  // Runs a copy, so an action that registers its own name again does not destroy the function
  // being executed.
  SimAction copy = it->second;
  try {
    copy(arg);
  } catch (const ActionError& e) {
    if (error) *error = "Sim." + name + ": " + e.what();
    return false;
  }
  return true;
}

std::vector<std::string> SimActionNames() {
  std::vector<std::string> out;
  for (const auto& [n, fn] : Actions()) out.push_back(n);
  return out;
}

}  // namespace by
