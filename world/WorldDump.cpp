/*
 * Writes a snapshot of the running world as JSON: the seed, the names of the loaded chunks and the
 * settings in force. The values are read straight from the live game core, its streamer and the
 * main camera, and nothing is changed.
 */
#include "world/WorldDump.h"

#include "platform/render/Camera.h"
#include "platform/runtime/Runtime.h"
#include "platform/services/Json.h"
#include "world/Chunk.h"
#include "world/ChunkManager.h"
#include "world/GameCore.h"

namespace by {

// The keys go into an object the caller must already have opened.
void DumpWorld(JsonWriter& j) {
  GameCore* core = GameCore::instance;
  if (!core) return;
  j.Key("seed").Int(core->seed);
  j.Key("chunks").BeginArray();
  for (GameObject* c : RT().FindGameObjectsWithTag("Chunk"))
    if (c->GetComponent<Chunk>()) j.String(c->name);
  j.EndArray();
  j.Key("settings").BeginObject();
  j.Key("chunk_x_size").Int(core->chunk_x_size);
  j.Key("chunk_y_size").Int(core->chunk_y_size);
  j.Key("chunk_z_size").Int(core->chunk_z_size);
  // Without a streamer on the core's object these three keys are left out.
  if (auto* cm = core->gameObject()->GetComponent<ChunkManager>()) {
    j.Key("chunks_by_chunks").Int(cm->chunks_by_chunks);
    j.Key("spawn_pace_secs").Number(cm->spawn_pace_secs);
    j.Key("chunks_last_step").Int(cm->chunks_last_step);
  }
  // Fog switched off is written as 0, while a missing main camera leaves the key out.
  if (Camera* cam = Camera::main()) j.Key("fog_end").Number(cam->fog ? cam->FogEndDistance() : 0.0f);
  j.Key("flat_center").Bool(core->flat_center);
  j.Key("flat_center_size").Int(core->flat_center_size);
  j.Key("flat_center_height").Int(core->flat_center_height);
  j.Key("flat_center_override").Bool(core->flat_center_override);
  j.EndObject();
}

}  // namespace by
