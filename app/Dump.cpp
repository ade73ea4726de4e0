#include "app/Dump.h"

#include "app/Json.h"
#include "platform/runtime/Runtime.h"
#include "platform/services/Log.h"
#include "platform/store/PlayerPrefs.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Text.h"
#include "ui/ManageUI.h"
#include "ui/SmallControls.h"
#include "editing/AddDelCubes.h"
#include "platform/physics/CharacterController.h"
#include "player/FPController.h"
#include "world/Chunk.h"
#include "world/ChunkManager.h"
#include "world/GameCore.h"
#include "world/GlobalVars.h"

namespace by {

namespace {

void Objects(JsonWriter& j) {
  j.Key("objects").BeginArray();
  for (GameObject* g : RT().AllObjects()) {
    // Canvas elements are listed under "canvas".
    if (g->GetComponent<RectTransform>()) continue;
    j.BeginObject();
    j.Key("name").String(g->name);
    j.Key("tag").String(g->tag);
    j.Key("active").Bool(g->activeInHierarchy());
    j.Key("position").Vec(g->transform.position(), 3);
    j.EndObject();
  }
  j.EndArray();
}

void CanvasElements(JsonWriter& j) {
  j.Key("canvas").BeginArray();
  for (const CanvasElementInfo& e : ListCanvasElements()) {
    j.BeginObject();
    j.Key("name").String(e.name);
    j.Key("active").Bool(e.active);
    j.Key("rect").BeginArray().Number(e.rect.x).Number(e.rect.y).Number(e.rect.width).Number(e.rect.height).EndArray();
    if (e.has_text) j.Key("text").String(e.text);
    j.EndObject();
  }
  j.EndArray();
}

void Quat(JsonWriter& j, const Quaternion& q) {
  j.BeginArray().Number(q.x).Number(q.y).Number(q.z).Number(q.w).EndArray();
}

void World(JsonWriter& j) {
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
  if (auto* cm = core->gameObject()->GetComponent<ChunkManager>()) {
    j.Key("chunks_by_chunks").Int(cm->chunks_by_chunks);
    j.Key("spawn_pace_secs").Number(cm->spawn_pace_secs);
  }
  j.Key("flat_center").Bool(core->flat_center);
  j.Key("flat_center_size").Int(core->flat_center_size);
  j.Key("flat_center_height").Int(core->flat_center_height);
  j.Key("flat_center_override").Bool(core->flat_center_override);
  j.EndObject();
  if (auto* edits = core->gameObject()->GetComponent<AddDelCubes>()) {
    // Each entry as its seven numbers: cell x, y, z, chunk x, z, block, rotation.
    j.Key("changes").BeginArray();
    for (const Change& c : edits->changes) {
      j.BeginArray().Number(c.pos.x).Number(c.pos.y).Number(c.pos.z).Number(c.chunk.x).Number(c.chunk.y);
      j.Int(c.block).Int(c.rot).EndArray();
    }
    j.EndArray();
    j.Key("current_block").Int(edits->current_block);
  }
  if (GameObject* p = core->player.get()) {
    j.Key("player").BeginObject();
    j.Key("position").Vec(p->transform.position(), 3);
    j.Key("euler").Vec(p->transform.eulerAngles(), 3);
    if (auto* fp = p->GetComponent<FPController>()) {
      j.Key("fly_mode").Bool(fp->fly_mode);
      j.Key("grounded").Bool(fp->grounded());
      j.Key("m_CharacterTargetRot");
      Quat(j, fp->m_CharacterTargetRot);
      j.Key("m_CameraTargetRot");
      Quat(j, fp->m_CameraTargetRot);
    }
    for (Transform* c : p->transform.children())
      if (c->gameObject()->tag == "MainCamera") j.Key("camera_euler").Vec(c->eulerAngles(), 3);
    j.EndObject();
  }
}

}  // namespace

std::string DumpState() {
  JsonWriter j;
  j.BeginObject();
  j.Key("scene").String(RT().activeSceneName());
  j.Key("frame").Int(Time::frameCount);
  j.Key("time").Number(Time::time);
  j.Key("time_scale").Number(Time::timeScale);
  j.Key("gamestate").Int(GlobalVars::gamestate);
  World(j);
  if (ManageUI* ui = FindObjectOfType<ManageUI>()) {
    j.Key("panels").BeginObject();
    j.Key("curr_pnl").String(ui->curr_pnl);
    j.Key("prev_pnl").String(ui->prev_pnl);
    j.EndObject();
  }
  // On-screen messages are the fading texts.
  j.Key("messages").BeginArray();
  for (FadeTextAlpha* f : FindObjectsOfType<FadeTextAlpha>())
    if (Text* t = f->gameObject()->GetComponent<Text>()) j.String(t->text);
  j.EndArray();
  Objects(j);
  CanvasElements(j);
  j.Key("prefs").BeginArray();
  for (const std::string& k : PlayerPrefs::Keys()) j.String(k);
  j.EndArray();
  j.Key("log").BeginArray();
  for (const std::string& l : Log::Lines()) j.String(l);
  j.EndArray();
  j.EndObject();
  return j.str();
}

}  // namespace by
