// The player's dump key "player": pose, fly mode, grounded, the look targets, the camera.
#pragma once

namespace by {
class JsonWriter;
void DumpPlayer(JsonWriter& j);
}  // namespace by
