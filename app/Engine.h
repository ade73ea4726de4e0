// Starts and stops the engine services in one ordered list, and runs the desktop frame loop
// (interactive or scripted). Main thread.
#pragma once

#include <string>
#include <vector>

#include "app/Options.h"
#include "app/Script.h"

namespace by {

// The engine in one place: services in start order, the scenes registered, the first scene
// loaded. Returns false (with a reason) when a service cannot start.
bool StartEngine(const AppOptions& opts, std::string* error);
// Application-quit hooks, then the services stop in reverse order (the store saves).
void StopEngine();
// Interactive play: real frame times until the window closes or the game quits.
int RunInteractive();
// Reads and checks a whole script before anything starts; false with a reason ("cannot
// read script ...", "script line N: ...").
bool LoadScript(const std::string& path, std::vector<ScriptCommand>& cmds, std::string* error);
// The scripted run; returns the process exit code (0 done, 2 a failing line, 128 + N
// stopped by signal N).
int RunScripted(const std::vector<ScriptCommand>& cmds);

}  // namespace by
