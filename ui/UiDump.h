// The panels' dump keys: "gamestate", "panels" (current and previous) and "messages" (on-screen texts).
#pragma once

namespace by {
class JsonWriter;
void DumpUi(JsonWriter& j);
}  // namespace by
