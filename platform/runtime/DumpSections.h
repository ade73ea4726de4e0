// The state dump's sections: the engine writes its own (scene, frame, objects, canvas,
// preferences, log), and each game subsystem registers a section that writes its keys beside
// them. Registered once at start-up (the scenes register the game's); main thread.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace by {

class JsonWriter;

// Writes zero or more keys into the dump's top-level object; writes nothing when its
// subsystem is not in the running scene.
using DumpSection = std::function<void(JsonWriter&)>;

// Adds a section, or replaces the one of that name in its place. Sections write in the
// order they were first registered.
void RegisterDumpSection(const std::string& name, DumpSection fn);
// Every registered section, in order.
void WriteDumpSections(JsonWriter& j);
// The names of the registered sections, in order.
std::vector<std::string> DumpSectionNames();

}  // namespace by
