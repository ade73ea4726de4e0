/*
 * Writes two sections of a JSON state dump from live components on the game object that carries
 * GameCore. Each function looks its component up afresh and writes nothing, not even its key, when
 * GameCore or the component is absent. Both begin with a key, so the writer must already stand
 * inside an open object.
 */
#include "persistence/SavesDump.h"

#include "persistence/Saves.h"
#include "persistence/Structures.h"
#include "platform/services/Json.h"
#include "platform/store/Files.h"
#include "platform/ui/Button.h"
#include "world/GameCore.h"

namespace by {

void DumpSaves(JsonWriter& j) {
  Saves* saves = GameCore::instance ? GameCore::instance->gameObject()->GetComponent<Saves>() : nullptr;
  if (!saves) return;
  j.Key("saves").BeginObject();
  j.Key("load_buttons").BeginArray();
  for (const Ref<GameObject>& g : saves->load_buttons) {
    GameObject* o = g.get();
    if (!o) continue;
    auto* b = o->GetComponent<Button>();
    // An object without a Button is still listed, with interactable false, so it reads the same as
    // a disabled button.
    j.BeginObject().Key("name").String(o->name).Key("interactable").Bool(b && b->interactable).EndObject();
  }
  j.EndArray();
  j.Key("continue_buttons").BeginArray();
  for (const Ref<GameObject>& g : saves->continue_buttons)
    if (GameObject* o = g.get()) j.BeginObject().Key("name").String(o->name).Key("active").Bool(o->activeSelf()).EndObject();
  j.EndArray();
  j.Key("files").BeginObject();
  const std::string folder = Paths::PersistentDataPath();
  for (const char* f : {Saves::kWorldFile, Saves::kObjectsFile})
    for (const char* suffix : {"", ".bak", ".failed"}) {
      // Skipping the leading slash makes a bare file name for the key: "/obdata.txt" with ".bak"
      // gives "obdata.txt.bak".
      const std::string name = std::string(f + 1) + suffix;
      j.Key(name).Bool(Files::Exists(folder + "/" + name));
    }
  j.EndObject();
  j.Key("autosaves").Int(saves->Autosaves());
  j.Key("autosave_interval").Real(saves->autosave_interval_secs);
  j.EndObject();
}

void DumpStructures(JsonWriter& j) {
  Structures* st = GameCore::instance ? GameCore::instance->gameObject()->GetComponent<Structures>() : nullptr;
  if (!st) return;
  j.Key("structures").BeginObject();
  j.Key("x_off").Int(st->x_off);
  j.Key("z_off").Int(st->z_off);
  j.Key("qef").Bool(Structures::IsSet(st->qef_u_data_file));
  j.Key("changes").Bool(Structures::IsSet(st->changes_data_file));
  j.Key("npc").Bool(Structures::IsSet(st->npc_data_file));
  GameObject* cb = st->cubesBuilderPfb.get();
  // -1 means no template is set, which keeps that case apart from a template with 0 children.
  j.Key("cubes_builder_blocks").Int(cb ? cb->transform.childCount() : -1);
  j.EndObject();
}

}  // namespace by
