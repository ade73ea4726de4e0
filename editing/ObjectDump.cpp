#include "editing/ObjectDump.h"

#include "editing/ObjectManager.h"
#include "platform/runtime/Runtime.h"
#include "platform/services/Json.h"

namespace by {

void DumpObjectManager(JsonWriter& j) {
  ObjectManager* om = ObjectManager::instance;
  if (!om) return;
  j.Key("object_manager").BeginObject();
  j.Key("objects_limit").Int(om->objects_limit);
  j.Key("objects_num").Int(om->objects_num);
  j.Key("templates").BeginArray();
  for (const Ref<GameObject>& r : om->standalone_objects) {
    const GameObject* t = r.get();
    if (!t) continue;
    const auto* so = t->GetComponent<StandaloneObject>();
    j.BeginObject();
    j.Key("name").String(t->name);
    j.Key("block_index").Int(so ? so->block_index : 0);
    j.Key("npc").Bool(so && so->npc);
    j.Key("tag").String(t->tag);
    j.Key("extents").Vec(ObjectManager::RootMeshExtents(t), 3);
    j.EndObject();
  }
  j.EndArray();
  j.EndObject();
}

void DumpStandalone(JsonWriter& j) {
  if (!ObjectManager::instance) return;
  j.Key("standalone").BeginArray();
  for (GameObject* g : RT().AllObjects()) {
    const auto* so = g->GetComponent<StandaloneObject>();
    if (!so) continue;
    j.BeginObject();
    j.Key("name").String(g->name);
    j.Key("block_index").Int(so->block_index);
    j.Key("npc").Bool(so->npc);
    j.Key("tag").String(g->tag);
    j.Key("position").Vec(g->transform.position(), 3);
    j.Key("euler").Vec(g->transform.eulerAngles(), 3);
    const Transform* parent = g->transform.parent();
    // Absent for an object standing on its own (a driven vehicle is the player's child).
    if (parent) j.Key("parent").String(parent->gameObject()->name);
    j.EndObject();
  }
  j.EndArray();
}

}  // namespace by
