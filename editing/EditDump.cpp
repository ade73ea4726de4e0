#include "editing/EditDump.h"

#include "editing/AddDelCubes.h"
#include "editing/Vehicle.h"
#include "platform/services/Json.h"

namespace by {

void DumpEdits(JsonWriter& j) {
  AddDelCubes* edits = AddDelCubes::instance;
  if (!edits) return;
  // Each entry as its seven numbers: cell x, y, z, chunk x, z, block, rotation.
  j.Key("changes").BeginArray();
  for (const Change& c : edits->changes) {
    j.BeginArray().Number(c.pos.x).Number(c.pos.y).Number(c.pos.z).Number(c.chunk.x).Number(c.chunk.y);
    j.Int(c.block).Int(c.rot).EndArray();
  }
  j.EndArray();
  j.Key("current_block").Int(edits->current_block);
  // Acting on objects: driving, and the values of the aimed object actions.
  j.Key("edits").BeginObject();
  j.Key("undo_steps").Int(static_cast<long long>(edits->history.UndoSteps()));
  j.Key("redo_steps").Int(static_cast<long long>(edits->history.RedoSteps()));
  j.Key("in_car").Bool(edits->in_car);
  if (const Vehicle* car = edits->CurrentCar()) j.Key("current_car").String(car->gameObject()->name);
  j.Key("ray_length").Number(edits->ray_length);
  j.Key("add_distance").Number(edits->add_distance);
  j.Key("force").Number(edits->force);
  j.EndObject();
}

}  // namespace by
