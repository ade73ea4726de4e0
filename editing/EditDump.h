// The building's dump keys: "changes" (the change log, seven numbers an entry) and "current_block".
#pragma once

namespace by {
class JsonWriter;
void DumpEdits(JsonWriter& j);
}  // namespace by
