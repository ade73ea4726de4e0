// Collider behaviours: the shapes the physics world sees (box, sphere, capsule, triangle
// mesh), following their object's transform. The physics service keeps their Bullet side;
// game code sets fields and reads hits. Main thread.
#pragma once

#include <cstdint>
#include <memory>

#include "platform/physics/TriangleSource.h"
#include "platform/render/Mesh.h"
#include "platform/runtime/Object.h"

namespace by {

class Rigidbody;
class PhysicsWorld;
struct ColliderProxy;

// A pointer that a copy does not carry: every template copy gets its own physics side.
template <class T>
struct PhysicsLink {
  T* p = nullptr;
  PhysicsLink() = default;
  PhysicsLink(const PhysicsLink&) {}
  PhysicsLink& operator=(const PhysicsLink&) { return *this; }
};

// A collider's shape in its object's local space, before the object's scale.
struct ColliderShape {
  enum Kind { Box, Sphere, Capsule, Mesh } kind = Box;
  Vector3 center{0.0f};
  Vector3 size{1.0f};   // box: full size
  float radius = 0.5f;  // sphere, capsule
  float height = 2.0f;  // capsule, end to end along local y
  std::shared_ptr<by::Mesh> mesh;
  // When set, the mesh's triangles as a source makes them on demand: the mesh's buffers
  // are not read.
  std::shared_ptr<const TriangleSource> source;
  bool operator==(const ColliderShape& o) const {
    return kind == o.kind && center == o.center && size == o.size && radius == o.radius && height == o.height &&
           mesh == o.mesh && source == o.source && (!mesh || source || mesh_version == o.mesh_version);
  }
  uint64_t mesh_version = 0;
};

// Base of every collider. `enabled` (and the object's active flag) take it in and out of
// the world; a trigger is seen only by queries that ask for triggers.
class Collider : public Behaviour {
 public:
  bool isTrigger = false;

  // The body on this object or the nearest parent that has one, or nullptr.
  Rigidbody* attachedRigidbody() const;
  // World bounds as of the last sync (zero size when not in the world).
  Bounds bounds() const;
  virtual ColliderShape Shape() const = 0;

  void Awake() override;
  void OnDestroy() override;
  ~Collider() override;

 protected:
  PhysicsWorld* physicsWorld() const { return world_.p; }

 private:
  friend class PhysicsWorld;
  PhysicsLink<ColliderProxy> proxy_;
  PhysicsLink<PhysicsWorld> world_;
};

template <class Derived>
class ColliderOf : public Collider {
 public:
  std::unique_ptr<Behaviour> CloneBehaviour() const override {
    return std::make_unique<Derived>(static_cast<const Derived&>(*this));
  }
};

class BoxCollider : public ColliderOf<BoxCollider> {
  BY_BEHAVIOUR(BoxCollider)
 public:
  Vector3 center{0.0f};
  Vector3 size{1.0f};
  ColliderShape Shape() const override;
};

class SphereCollider : public ColliderOf<SphereCollider> {
  BY_BEHAVIOUR(SphereCollider)
 public:
  Vector3 center{0.0f};
  float radius = 0.5f;
  ColliderShape Shape() const override;
};

// Upright along the object's y axis; height is end to end (at least twice the radius).
class CapsuleCollider : public ColliderOf<CapsuleCollider> {
  BY_BEHAVIOUR(CapsuleCollider)
 public:
  Vector3 center{0.0f};
  float radius = 0.5f;
  float height = 2.0f;
  ColliderShape Shape() const override;
};

// A static triangle mesh (a chunk's main mesh). Only the visible side of each triangle
// stops rays. NOTE: editing the mesh in place needs Mesh::MarkChanged or SetMesh to be seen.
class MeshCollider : public ColliderOf<MeshCollider> {
  BY_BEHAVIOUR(MeshCollider)
 public:
  std::shared_ptr<Mesh> sharedMesh;
  // Where set, what the collider meets instead of a structure built from sharedMesh's
  // buffers: a source that makes exactly the mesh's triangles (a chunk's, from its block
  // grid), so the mesh's CPU copy is never read and may be dropped once uploaded.
  std::shared_ptr<const TriangleSource> triangleSource;
  // Replaces the mesh (and the source: none unless given) and makes its collision shape
  // now, ready for queries.
  void SetMesh(std::shared_ptr<Mesh> mesh, std::shared_ptr<const TriangleSource> source = nullptr);
  ColliderShape Shape() const override;
};

}  // namespace by
