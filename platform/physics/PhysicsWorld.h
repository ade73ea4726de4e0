// Internal to platform/physics: the Bullet side of colliders and bodies, the sync from
// transforms, the step, and the shape queries that casts and the character controller
// share. Owned by PhysicsService; main thread.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include <btBulletDynamicsCommon.h>

#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/TriangleGridShape.h"

namespace by {

inline btVector3 ToBt(const Vector3& v) { return btVector3(v.x, v.y, v.z); }
inline Vector3 FromBt(const btVector3& v) { return Vector3(v.x(), v.y(), v.z()); }
inline btQuaternion ToBt(const Quaternion& q) { return btQuaternion(q.x, q.y, q.z, q.w); }
inline Quaternion FromBt(const btQuaternion& q) { return Quaternion(q.w(), q.x(), q.y(), q.z()); }

struct BodyProxy;

struct ColliderProxy {
  Collider* collider = nullptr;
  bool is_controller = false;
  ColliderShape built;                     // the shape as last built
  Vector3 built_scale{0.0f};
  std::unique_ptr<btCollisionShape> shape;  // scaled; null when there is nothing to build
  MeshShape* mesh = nullptr;                // == shape for meshes
  TriangleGridShape* grid = nullptr;        // == shape for meshes built from their buffers
  Vector3 local_offset{0.0f};               // shape centre in the object's frame, scaled
  btTransform world = btTransform::getIdentity();  // shape pose in the world
  Vector3 aabb_min{0.0f}, aabb_max{0.0f};
  std::unique_ptr<btCollisionObject> object;  // standalone (static or controller) object
  bool in_world = false;
  bool active = false;
  BodyProxy* body = nullptr;  // part of this body's compound
  // The attached body as last looked up, and what the lookup depended on.
  BodyProxy* attached = nullptr;
  uint64_t attached_version = 0;
  Transform* parent_seen = nullptr;
  bool has_aabb = false;
};

struct BodyProxy {
  Rigidbody* rb = nullptr;
  std::unique_ptr<btCompoundShape> compound;
  std::unique_ptr<btSphereShape> placeholder;  // stands in while the body has no colliders
  std::unique_ptr<btRigidBody> body;
  std::vector<ColliderProxy*> parts;
  bool parts_dirty = true;
  Vector3 com{0.0f};  // centre of mass in the object's frame
  Vector3 written_pos{0.0f};
  Quaternion written_rot{1, 0, 0, 0};
  bool has_written = false;
  bool in_world = false;
  bool active = false;
  bool driven = false;  // a character controller on the same object owns the pose
  float built_mass = -1.0f;
  bool built_kinematic = false;
  bool built_freeze = false;
  Vector3 pending_force{0.0f}, pending_torque{0.0f};
  uint64_t driven_version = 0;
};

struct SweepHit {
  float fraction = 1.0f;
  Vector3 point{0.0f};
  Vector3 normal{0.0f};
  ColliderProxy* proxy = nullptr;
  int triangle = -1;
};

class PhysicsWorld {
 public:
  PhysicsWorld();
  ~PhysicsWorld();

  void Register(Collider* c);
  void Unregister(Collider* c);
  void Register(Rigidbody* rb);
  void Unregister(Rigidbody* rb);

  // Enabled flags, hierarchy, shapes and poses of every collider and body, from the scene.
  void Sync();
  // Rebuilds one collider's shape now (a new chunk mesh).
  void SyncOne(Collider* c);
  void Step(float dt);
  // After a controller moved its object: its capsule follows at once.
  void UpdatePose(Collider* c);

  const std::vector<std::unique_ptr<ColliderProxy>>& colliders() const { return colliders_; }
  BodyProxy* BodyOf(const Rigidbody* rb) const { return rb->proxy_.p; }
  ColliderProxy* ProxyOf(const Collider* c) const { return c->proxy_.p; }

  // Closest hit of `shape` swept by `delta` from `from` among the accepted active colliders.
  bool Sweep(const btConvexShape& shape, const btTransform& from, const Vector3& delta,
             const std::function<bool(const ColliderProxy&)>& accept, SweepHit& out);
  // Deepest-first push-out of `shape` at `pose` from accepted colliders; returns the
  // total correction (zero when nothing overlaps by more than `tolerance`).
  Vector3 Depenetrate(const btConvexShape& shape, const btTransform& pose,
                      const std::function<bool(const ColliderProxy&)>& accept, float tolerance);
  // Whether a sphere overlaps the collider by more than a hair.
  bool SphereOverlaps(const ColliderProxy& p, const Vector3& c, float r) const;
  // Ray against one collider (no inside hits, no back faces).
  bool RayOne(const ColliderProxy& p, const Vector3& o, const Vector3& d, float max_t, float& t, Vector3& n,
              int& tri) const;

  btDiscreteDynamicsWorld& dynamics() { return *dynamics_; }

 private:
  void SyncCollider(ColliderProxy& p);
  void SyncBody(BodyProxy& b);
  void BuildShape(ColliderProxy& p, const ColliderShape& s, const Vector3& scale);
  void RetireShape(ColliderProxy& p);
  void RebuildCompound(BodyProxy& b);
  void SetStandalone(ColliderProxy& p, bool want);
  void WakeAll();

  std::unique_ptr<btDefaultCollisionConfiguration> config_;
  std::unique_ptr<btCollisionDispatcher> dispatcher_;
  std::unique_ptr<btDbvtBroadphase> broadphase_;
  std::unique_ptr<btSequentialImpulseConstraintSolver> solver_;
  std::unique_ptr<btDiscreteDynamicsWorld> dynamics_;
  std::vector<std::unique_ptr<ColliderProxy>> colliders_;
  std::vector<std::unique_ptr<BodyProxy>> bodies_;
  btCollisionObject scratch_;  // stands for a collider in pair tests
  std::vector<std::unique_ptr<TriangleGridShape>> grid_pool_;  // retired mesh shapes
  // Bumped whenever a collider or body comes or goes or a body is switched on or off:
  // cached body links are looked up again.
  uint64_t structure_version_ = 1;
};

}  // namespace by
