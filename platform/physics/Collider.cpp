#include "platform/physics/Collider.h"

#include "platform/physics/PhysicsService.h"
#include "platform/physics/PhysicsWorld.h"

namespace by {

Rigidbody* Collider::attachedRigidbody() const {
  return gameObject() ? gameObject()->GetComponentInParent<Rigidbody>() : nullptr;
}

Bounds Collider::bounds() const {
  Bounds b;
  if (ColliderProxy* p = proxy_.p; p && p->active) {
    b.min = p->aabb_min;
    b.max = p->aabb_max;
  }
  return b;
}

void Collider::Awake() {
  if (PhysicsWorld* w = PhysicsService::CurrentWorld()) w->Register(this);
}

void Collider::OnDestroy() {
  if (world_.p) world_.p->Unregister(this);
}

// A runtime torn down without destroy calls still lets go of the world.
Collider::~Collider() {
  if (world_.p) world_.p->Unregister(this);
}

ColliderShape BoxCollider::Shape() const {
  ColliderShape s;
  s.kind = ColliderShape::Box;
  s.center = center;
  s.size = size;
  return s;
}

ColliderShape SphereCollider::Shape() const {
  ColliderShape s;
  s.kind = ColliderShape::Sphere;
  s.center = center;
  s.radius = radius;
  return s;
}

ColliderShape CapsuleCollider::Shape() const {
  ColliderShape s;
  s.kind = ColliderShape::Capsule;
  s.center = center;
  s.radius = radius;
  s.height = height;
  return s;
}

ColliderShape MeshCollider::Shape() const {
  ColliderShape s;
  s.kind = ColliderShape::Mesh;
  s.mesh = sharedMesh;
  s.source = triangleSource;
  // A source stands for the mesh as it was made; the mesh's own changes are not looked at.
  s.mesh_version = sharedMesh && !triangleSource ? sharedMesh->version() : 0;
  return s;
}

void MeshCollider::SetMesh(std::shared_ptr<Mesh> mesh, std::shared_ptr<const TriangleSource> source) {
  sharedMesh = std::move(mesh);
  triangleSource = std::move(source);
  if (PhysicsWorld* w = physicsWorld()) w->SyncOne(this);
}

}  // namespace by
