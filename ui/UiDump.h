// The panels' dump keys: "gamestate", "panels" (current and previous) and "messages" (on-screen texts).
#pragma once

namespace by {
class JsonWriter;
void DumpUi(JsonWriter& j);
}  // namespace by

namespace by {
// The "sound" key: the effects and music flags, the collected sources by name (list order)
// and those playing now.
void DumpSound(JsonWriter& j);
}  // namespace by
