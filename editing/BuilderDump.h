// The builder's dump key "builder": edit mode, aim stage, the markers' corners, the quick
// slots, and a fill spreading over frames.
#pragma once

namespace by {
class JsonWriter;
void DumpBuilder(JsonWriter& j);
}  // namespace by
