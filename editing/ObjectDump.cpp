/*
 * Adds three sections of live scene state to a JSON dump. Each function writes its own key into
 * the object the caller has open in the writer, so that object must be begun before the call and
 * ended after it. When the manager or the cursor component is absent the whole section is left
 * out, which lets a reader tell a missing manager from an empty list.
 */
#include "editing/ObjectDump.h"

#include "editing/AimCursor.h"
#include "editing/BodyHold.h"
#include "editing/ObjectManager.h"
#include "editing/Talk.h"
#include "editing/Vehicle.h"
#include "editing/Wander.h"
#include "platform/physics/CharacterController.h"
#include "platform/physics/Rigidbody.h"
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
    // An empty list entry is skipped, so a place in this array can differ from the object number;
    // match templates by block_index.
    if (!t) continue;
    const auto* so = t->GetComponent<StandaloneObject>();
    j.BeginObject();
    j.Key("name").String(t->name);
    // A template without a StandaloneObject is written as number 0, and ObjectManager::Template
    // cannot return it.
    j.Key("block_index").Int(so ? so->block_index : 0);
    j.Key("npc").Bool(so && so->npc);
    j.Key("tag").String(t->tag);
    // The same half-size that Spawn adds to the position of an adjusted object that is not an NPC.
    j.Key("extents").Vec(ObjectManager::RootMeshExtents(t), 3);
    j.Key("has_wander").Bool(t->GetComponent<Wander>() != nullptr);
    j.Key("has_talk").Bool(t->GetComponent<Talk>() != nullptr);
    j.Key("has_vehicle").Bool(t->GetComponent<Vehicle>() != nullptr);
    j.Key("has_body").Bool(t->GetComponent<Rigidbody>() != nullptr);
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
    // What applies to this kind of object only.
    if (const auto* w = g->GetComponent<Wander>()) {
      // Written only for an object with a Wander, so an absent key means "does not apply" rather
      // than false.
      j.Key("mounted").Bool(w->mounted);
      j.Key("heading").Number(w->Heading());
      j.Key("current_speed").Number(w->current_speed);
    }
    if (const auto* cc = g->GetComponent<CharacterController>()) j.Key("controller_enabled").Bool(cc->enabled);
    if (const auto* b = g->GetComponent<Rigidbody>()) {
      j.Key("use_gravity").Bool(b->useGravity);
      j.Key("velocity").Vec(b->velocity(), 3);
    }
    if (const auto* h = g->GetComponent<BodyHold>()) j.Key("held").Bool(h->held());
    if (const auto* v = g->GetComponent<Vehicle>())
      if (const GameObject* seat = v->drive_position.get()) j.Key("drive_position").Vec(seat->transform.position(), 3);
    j.EndObject();
  }
  j.EndArray();
}

void DumpAimCursor(JsonWriter& j) {
  const AimCursor* a = FindObjectOfType<AimCursor>();
  if (!a) return;
  j.Key("aim_cursor").BeginObject();
  const GameObject* cursor = a->aim_object.get();
  // Without a cursor object this is the zero vector, while the two values below still come from
  // the component.
  j.Key("position").Vec(cursor ? cursor->transform.position() : Vector3(0.0f), 3);
  j.Key("aim_pos").Vec(a->AimPos(), 3);
  j.Key("adjust").Vec(a->adjust, 3);
  j.EndObject();
}

}  // namespace by
