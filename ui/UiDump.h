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

namespace by {
// The "options" key: every setting of the settings panel as it stands now, the panel to go
// back to, and the help overlay's state.
void DumpOptions(JsonWriter& j);
}  // namespace by
