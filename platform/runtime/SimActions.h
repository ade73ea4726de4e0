// The scripted run's simulated phone: the named actions of the `Sim` call target, which the
// harness asks before any scene object, so no object can shadow them. The harness registers
// the lifecycle, kill and density simulators; a subsystem that needs its own (an ad that
// fails to load, a purchase the store refuses) registers it beside its code. Main thread.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace by {

// Does what the phone would; throws ActionError (platform/runtime/Object.h) on a bad
// argument, as named actions do.
using SimAction = std::function<void(const std::string& arg)>;

// Adds an action, or replaces the one of that name.
void RegisterSimAction(const std::string& name, SimAction fn);
// Runs it; false with "Sim.NAME: reason" (or the list of known actions) on failure.
bool CallSimAction(const std::string& name, const std::string& arg, std::string* error);
// The registered names, sorted.
std::vector<std::string> SimActionNames();

}  // namespace by
