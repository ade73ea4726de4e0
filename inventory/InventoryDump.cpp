/*
 * Writes the live inventory as one key into a JSON object that the caller must already have open,
 * and only reads while doing so. The manager supplies the drag state and the selection, BarSlots
 * the six bar entries, and a walk over all objects the full slot list. A bar slot's item can
 * therefore appear twice, once by bar index and once among the slots.
 */
#include "inventory/InventoryDump.h"

#include <limits>

#include "inventory/InventoryBox.h"
#include "inventory/InventoryItem.h"
#include "inventory/InventoryManager.h"
#include "platform/runtime/Runtime.h"
#include "platform/services/Json.h"

namespace by {

namespace {

// JSON null (the writer writes a number that is not finite as null).
void Null(JsonWriter& j) { j.Number(std::numeric_limits<double>::quiet_NaN()); }

void Name(JsonWriter& j, const GameObject* g) {
  if (g)
    j.String(g->name);
  else
    Null(j);
}

// Writes exactly one value, so it fits after a key or as an array element; a missing box reads the
// same as an empty one.
void ItemOf(JsonWriter& j, const InventoryBox* box) {
  const InventoryItem* it = box ? box->Item() : nullptr;
  if (!it) {
    Null(j);
    return;
  }
  j.BeginObject();
  j.Key("name").String(it->gameObject()->name);
  j.Key("num").Int(it->num);
  j.Key("standalone").Bool(it->standalone);
  j.Key("npc").Bool(it->npc);
  // This is the rectangle SetUV worked out for a block; an object item takes its picture from its
  // template and leaves r alone.
  j.Key("uv").BeginArray().Number(it->r.x).Number(it->r.y).Number(it->r.width).Number(it->r.height).EndArray();
  j.EndObject();
}

}  // namespace

void DumpInventory(JsonWriter& j) {
  const InventoryManager* m = InventoryManager::instance;
  // With no manager the key is left out, not written as null.
  if (!m) return;
  j.Key("inventory").BeginObject();
  j.Key("curr_drag_item");
  Name(j, m->curr_drag_item.get());
  j.Key("hovering_over_box");
  Name(j, m->hovering_over_box.get());
  j.Key("selected_slot").Int(m->selected_slot);
  j.Key("bar").BeginArray();
  for (const InventoryBox* b : InventoryManager::BarSlots()) ItemOf(j, b);
  j.EndArray();
  j.Key("slots").BeginArray();
  for (GameObject* go : RT().AllObjects())
    for (const InventoryBox* b : go->GetComponents<InventoryBox>()) {
      j.BeginObject();
      j.Key("name").String(go->name);
      j.Key("parent");
      const Transform* p = go->transform.parent();
      Name(j, p ? p->gameObject() : nullptr);
      j.Key("active").Bool(go->activeInHierarchy());
      j.Key("index").Int(b->index);
      j.Key("is_bottom_stripe").Bool(b->is_bottom_stripe);
      j.Key("generate").Bool(b->generate);
      j.Key("item");
      ItemOf(j, b);
      j.EndObject();
    }
  j.EndArray();
  j.EndObject();
}

}  // namespace by
