/*
 * Writes the builder's state as one JSON object, or nothing while no builder is registered; the
 * fill numbers are read from the block editor and left out when there is none.
 */
#include "editing/BuilderDump.h"

#include "editing/AddDelCubes.h"
#include "editing/MyBuilder.h"
#include "platform/runtime/Runtime.h"
#include "platform/services/Json.h"

namespace by {

void DumpBuilder(JsonWriter& j) {
  const MyBuilder* b = MyBuilder::instance;
  if (!b) return;
  j.Key("builder").BeginObject();
  j.Key("edit_mode").Bool(b->edit_mode);
  j.Key("aim_stage").Int(b->aim_stage);
  j.Key("aim1").Vec(b->aim1, 3);
  j.Key("aim2").Vec(b->aim2, 3);
  j.Key("block_nums").BeginArray();
  for (int n : b->block_nums) j.Int(n);
  j.EndArray();
  // Per quick slot: the object number placed by its key, 0 when its block counts.
  j.Key("quick_objects").BeginArray();
  for (const auto& o : b->quick_objects) j.Int(o.num);
  j.EndArray();
  j.Key("ray_length").Number(b->ray_length);
  // The markers are looked up by name in the scene, not derived from aim_stage, so the list holds
  // the ones found there.
  j.Key("markers").BeginArray();
  for (const char* n : {"aim1", "aim2"})
    if (const GameObject* m = FindObject(n)) j.String(m->name);
  j.EndArray();
  const GameObject* outline = b->box_outline.get();
  // An unset outline gives false, and so does one that is switched off through a parent.
  j.Key("outline").Bool(outline && outline->activeInHierarchy());
  j.Key("fill_cells_per_frame").Int(b->fill_cells_per_frame);
  if (const AddDelCubes* e = AddDelCubes::instance) {
    j.Key("fill").BeginObject();
    j.Key("running").Bool(e->BoxFillRunning());
    j.Key("done").Int(e->BoxFillDone());
    j.Key("total").Int(e->BoxFillTotal());
    j.EndObject();
  }
  j.EndObject();
}

}  // namespace by
