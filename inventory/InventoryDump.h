// The inventory's dump key "inventory": the drag state, the bar's contents in index order,
// the selected slot, and every slot with its item.
#pragma once

namespace by {
class JsonWriter;
void DumpInventory(JsonWriter& j);
}  // namespace by
