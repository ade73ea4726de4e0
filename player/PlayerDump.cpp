/*
 * Writes the player's state as one JSON object, reading the live components without changing them.
 * A component the player lacks just leaves its keys out, and without a game core or a player the
 * whole "player" key is absent.
 */
#include "player/PlayerDump.h"

#include "platform/physics/CharacterController.h"
#include "platform/services/Json.h"
#include "player/FPController.h"
#include "player/WaterView.h"
#include "world/GameCore.h"

namespace by {

namespace {
// Written as x, y, z, w, while the Quaternion initialisers put w first: the identity comes out as
// 0, 0, 0, 1.
void Quat(JsonWriter& j, const Quaternion& q) {
  j.BeginArray().Number(q.x).Number(q.y).Number(q.z).Number(q.w).EndArray();
}
}  // namespace

void DumpPlayer(JsonWriter& j) {
  GameObject* p = GameCore::instance ? GameCore::instance->player.get() : nullptr;
  if (!p) return;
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
    j.Key("m_Jump").Bool(fp->m_Jump);
    j.Key("auto_jump").Bool(fp->auto_jump);
    j.Key("auto_jumps").Int(fp->auto_jumps);
  }
  if (const auto* cc = p->GetComponent<CharacterController>()) j.Key("controller_center").Vec(cc->center, 3);
  // Looks at direct children only, so a camera nested deeper would not be dumped.
  for (Transform* c : p->transform.children())
    if (c->gameObject()->tag == "MainCamera") {
      j.Key("camera_euler").Vec(c->eulerAngles(), 3);
      if (const auto* wv = c->gameObject()->GetComponent<WaterView>()) j.Key("camera_in_water").Bool(wv->InWater());
    }
  j.EndObject();
}

}  // namespace by
