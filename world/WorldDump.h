// The world's dump keys: "seed", "chunks" (loaded chunk names), "settings"; none without a game core.
#pragma once

namespace by {
class JsonWriter;
void DumpWorld(JsonWriter& j);
}  // namespace by
