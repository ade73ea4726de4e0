// The state dump's sections of the saved world and the shipped structures. Main thread.
#pragma once

namespace by {

class JsonWriter;

// "saves": the load buttons with their interactable flags, and which files of the saved
// world are in the persistent data folder (the pair, its ".bak" and ".failed" copies).
void DumpSaves(JsonWriter& j);
// "structures": the offsets, which shipped sources are set, and the cubes builder's size.
void DumpStructures(JsonWriter& j);

}  // namespace by
