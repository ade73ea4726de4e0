// The scripted run's state dump: one JSON object describing the running game. The engine
// writes its own keys (scene, frame, time, screen, objects, canvas, preferences, log,
// actions, sounds, URLs, draw statistics); every game subsystem adds its keys through a
// section registered with RegisterDumpSection (platform/runtime/DumpSections.h). Main thread.
#pragma once

#include <string>

namespace by {
std::string DumpState();
}
