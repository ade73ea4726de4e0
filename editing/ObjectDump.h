// The state dump's sections of the free-standing objects. Main thread.
#pragma once

namespace by {

class JsonWriter;

// "object_manager": the limit, the count and every template.
void DumpObjectManager(JsonWriter& j);
// "standalone": every live placed object (copies, not templates), in scene order.
void DumpStandalone(JsonWriter& j);
// "aim_cursor": where the cursor stands, the last block position it marked, its offset.
void DumpAimCursor(JsonWriter& j);

}  // namespace by
