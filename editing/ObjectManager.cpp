/*
 * Numbers the object templates and makes copies of them up to a limit. Awake gives each template
 * its number, Template finds it by that number, and Spawn copies and places it, so Awake has to
 * run before the first Spawn. Refusals at the limit are counted per frame, and LateUpdate logs
 * those that went past the message allowance.
 */
#include "editing/ObjectManager.h"

#include <string>

#include "platform/render/MeshRenderer.h"
#include "platform/runtime/ActionArgs.h"
#include "platform/runtime/Runtime.h"
#include "platform/services/Log.h"
#include "world/GameCore.h"

namespace by {

void ObjectManager::Awake() {
  instance = this;
  // Numbers follow the place in the list, so an empty entry still uses one up: with the second of
  // three empty, the others are 1 and 3.
  for (size_t i = 0; i < standalone_objects.size(); ++i)
    if (GameObject* t = standalone_objects[i].get())
      if (auto* so = t->GetComponent<StandaloneObject>()) so->block_index = static_cast<int>(i) + 1;
  RegisterActions();
}

void ObjectManager::OnDestroy() {
  if (instance == this) instance = nullptr;
}

void ObjectManager::RegisterActions() {
  RegisterAction("Spawn", [this](const std::string& arg) {
    ActionArgs a(arg, "N X Y Z [RX RY RZ] [ADJUST]");
    a.Count(4, 8);
    // ADJUST is only read as the eighth word, so giving it requires the three angles too.
    if (a.size() == 5 || a.size() == 6) a.Fail("a rotation needs all three angles");
    int num = a.Int(0);
    if (!isStandalone(num)) a.Fail("no object number " + a.Word(0));
    Vector3 pos(a.Float(1), a.Float(2), a.Float(3));
    Quaternion rot = QuaternionIdentity();
    if (a.size() >= 7) rot = Euler(a.Float(4), a.Float(5), a.Float(6));
    bool adjust = false;
    if (a.size() == 8) {
      int v = a.Int(7);
      if (v != 0 && v != 1) a.Fail("ADJUST is 0 or 1");
      adjust = v == 1;
    }
    Spawn(num, pos, rot, adjust);
  });
}

bool ObjectManager::isStandalone(int num) const { return Template(num) != nullptr; }

GameObject* ObjectManager::Template(int num) const {
  for (const Ref<GameObject>& r : standalone_objects)
    if (GameObject* t = r.get())
      if (auto* so = t->GetComponent<StandaloneObject>(); so && so->block_index == num) return t;
  return nullptr;
}

Vector3 ObjectManager::RotationForYaw(float a) {
  // Yaw 90 gives (-90, 90, 0) and 300 gives (-90, -90, 0); 0 and 350 match no test and fall to the
  // last return.
  if (a > 45.0f && a < 135.0f) return {-90.0f, 90.0f, 0.0f};
  if (a > 225.0f && a < 315.0f) return {-90.0f, -90.0f, 0.0f};
  if (a > 135.0f && a < 225.0f) return {-90.0f, 0.0f, 0.0f};
  return {-90.0f, 180.0f, 0.0f};
}

Vector3 ObjectManager::RootMeshExtents(const GameObject* go) {
  const MeshFilter* mf = go ? go->GetComponent<MeshFilter>() : nullptr;
  if (!mf || !mf->mesh) return Vector3(0.0f);
  // Taken from the mesh bounds alone, without the object's scale or rotation.
  return mf->mesh->bounds.size() * 0.5f;
}

void ObjectManager::RefuseAtLimit() {
  // The first refusal of a new frame restarts the allowance. With 10 messages per frame, 25
  // refusals in one frame use up the 10 and leave 15 for the log.
  if (message_frame_ != Time::frameCount) {
    message_frame_ = Time::frameCount;
    messages_this_frame_ = 0;
  }
  if (messages_this_frame_ < messages_per_frame) {
    ++messages_this_frame_;
    if (GameCore* core = GameCore::instance) core->ShowMessage(kLimitMessage);
  } else {
    ++unshown_;
  }
}

void ObjectManager::LateUpdate() {
  if (unshown_ == 0) return;
  Log::Write(std::string(kLimitMessage) + ": " + std::to_string(unshown_) + " more objects refused (limit " +
             std::to_string(objects_limit) + ")");
  unshown_ = 0;
}

GameObject* ObjectManager::Spawn(int num, const Vector3& pos, const Quaternion& rotation, bool adjust_pos_and_rot) {
  GameObject* tpl = Template(num);
  if (!tpl) return nullptr;
  if (objects_num >= objects_limit) {
    RefuseAtLimit();
    return nullptr;
  }
  GameObject* copy = RT().Instantiate(tpl, pos, rotation);
  if (!copy) return nullptr;
  if (adjust_pos_and_rot) {
    const auto* so = copy->GetComponent<StandaloneObject>();
    Transform& t = copy->transform;
    if (so && so->npc) {
      // An NPC drops the rotation passed in.
      t.SetEulerAngles(Vector3(0.0f));
      t.SetPosition(t.position() + Vector3(0.0f, 0.1f, 0.0f));
    } else {
      // The half-size is added along the world axes, before the turn: a 1 x 1 x 2 mesh at (10, 5,
      // 10) moves to (10.5, 5.5, 11).
      t.SetPosition(t.position() + RootMeshExtents(copy));
      GameObject* player = GameCore::instance ? GameCore::instance->player.get() : nullptr;
      const float yaw = player ? player->transform.eulerAngles().y : 0.0f;
      t.SetEulerAngles(RotationForYaw(yaw));
    }
  }
  // Counted only once a copy exists, so a failed call uses up none of the limit.
  ++objects_num;
  return copy;
}

}  // namespace by
