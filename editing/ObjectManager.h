// Free-standing objects: the object templates, their numbering, and Spawn, the one way a
// copy of a template (a piece of furniture, an NPC, a vehicle) comes into the world, with
// its placement adjustments and the limit on how many copies one loaded scene makes.
// Called by the aimed edits, the inventory, world loading and structure import; main thread.
#pragma once

#include <string>
#include <vector>

#include "platform/runtime/Object.h"
#include "platform/ui/Graphic.h"

namespace by {

// Carried by every object template and copy. No behaviour of its own.
class StandaloneObject : public BehaviourOf<StandaloneObject> {
  BY_BEHAVIOUR(StandaloneObject)
 public:
  // The object number: the 1-based place of the template in the manager's list.
  int block_index = 0;
  // Placed upright and offered as a character (NPCs and vehicles).
  bool npc = false;
  // The inventory icon.
  Sprite img;
};

class ObjectManager : public BehaviourOf<ObjectManager> {
  BY_BEHAVIOUR(ObjectManager)
 public:
  static inline ObjectManager* instance = nullptr;

  // The object templates, in object-number order; each carries a StandaloneObject.
  std::vector<Ref<GameObject>> standalone_objects;
  // How many copies Spawn may make in all while the scene is loaded.
  int objects_limit = 500;
  // How many copies Spawn has made; never lowered (destroyed copies still count).
  int objects_num = 0;
  // At most this many "no more objects allowed" messages show in one frame; the rest are
  // only counted in the log, so a huge saved world does not bury the screen.
  int messages_per_frame = 10;

  static constexpr const char* kLimitMessage = "no more objects allowed";

  // Sets `instance`, numbers the templates and registers "Spawn"
  // ("N X Y Z [RX RY RZ] [ADJUST]": Euler degrees, default none; ADJUST 0 or 1, default 0).
  void Awake() override;
  void OnDestroy() override;
  // Writes the count of refused copies whose message did not show to the log.
  void LateUpdate() override;

  // True when some template has object number `num`.
  bool isStandalone(int num) const;
  // The first template with object number `num`, or nullptr.
  GameObject* Template(int num) const;
  // Copies template `num` at `pos` with `rotation`. With adjust_pos_and_rot an NPC stands
  // upright 0.1 above `pos`; another object is raised by its root mesh's half-size and
  // turned to face the player (RotationForYaw). An unknown number makes nothing and says
  // nothing; at the limit it says kLimitMessage and makes nothing. The new copy, or nullptr.
  GameObject* Spawn(int num, const Vector3& pos, const Quaternion& rotation, bool adjust_pos_and_rot);

  // The Euler angles a placed object gets when the player's yaw is `a` degrees (0..360):
  // turned upright (-90 about x) and facing back toward the player by quarters; the
  // boundaries 45, 135, 225 and 315 themselves belong to the (-90, 180, 0) quarter.
  static Vector3 RotationForYaw(float a);
  // Half the size of the mesh on `go` itself (its own axes), or zero without one.
  static Vector3 RootMeshExtents(const GameObject* go);

 private:
  void RegisterActions();
  void RefuseAtLimit();
  long long message_frame_ = -1;
  int messages_this_frame_ = 0;
  int unshown_ = 0;  // refusals since the last log line whose message did not show
};

}  // namespace by
