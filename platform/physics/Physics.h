// Physics queries and the types shared by colliders, bodies and the character controller:
// ray and sphere casts against every enabled collider where its transform is now, the
// world's gravity, collision flags and force modes. Main thread (game behaviours).
#pragma once

#include "platform/render/Mesh.h"
#include "platform/runtime/Math.h"

namespace by {

class Collider;
class Rigidbody;
class GameObject;
class Transform;

// What a cast met. `collider` stays valid until the end of the frame at least.
struct RaycastHit {
  Vector3 point{0.0f};
  Vector3 normal{0.0f};  // unit, pointing out of the surface that was hit
  float distance = 0.0f;  // along the cast, from its origin
  Collider* collider = nullptr;
  int triangleIndex = -1;  // mesh colliders only
  GameObject* gameObject() const;
  Transform* transform() const;
  Rigidbody* rigidbody() const;
};

// What a character controller's move touched; combinable bits.
enum class CollisionFlags : unsigned { None = 0, Sides = 1, Above = 2, Below = 4 };
inline CollisionFlags operator|(CollisionFlags a, CollisionFlags b) {
  return static_cast<CollisionFlags>(static_cast<unsigned>(a) | static_cast<unsigned>(b));
}
inline CollisionFlags operator&(CollisionFlags a, CollisionFlags b) {
  return static_cast<CollisionFlags>(static_cast<unsigned>(a) & static_cast<unsigned>(b));
}
inline CollisionFlags& operator|=(CollisionFlags& a, CollisionFlags b) { return a = a | b; }
// True when `flags` holds every bit of `bit`.
inline bool Has(CollisionFlags flags, CollisionFlags bit) { return (flags & bit) == bit && bit != CollisionFlags::None; }

// How Rigidbody::AddForce reads its vector.
enum class ForceMode {
  Force,           // continuous, mass-dependent: velocity changes by F * dt / m per step
  Acceleration,    // continuous, mass-independent: F * dt per step
  Impulse,         // at once, mass-dependent: F / m
  VelocityChange,  // at once, mass-independent: F
};

class Physics {
 public:
  // Gravity of the world; bodies with useGravity fall by it, SimpleMove applies it.
  static inline const Vector3 kDefaultGravity{0.0f, -9.81f, 0.0f};
  static inline Vector3 gravity = kDefaultGravity;

  // Closest hit along the ray within maxDistance. A collider the ray starts inside is not
  // reported; triangle back faces are never hit; triggers only when queryTriggers.
  static bool Raycast(const Ray& ray, float maxDistance, RaycastHit& hit, bool queryTriggers = false);
  static bool Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit, float maxDistance,
                      bool queryTriggers = false);
  // Closest hit of a sphere swept from origin along direction. Colliders the sphere
  // already overlaps at its start are not reported; triggers only when queryTriggers.
  static bool SphereCast(const Vector3& origin, float radius, const Vector3& direction, RaycastHit& hit,
                         float maxDistance, bool queryTriggers = false);
  // Brings every collider in line with its transform now (queries and steps do it too).
  static void SyncTransforms();
};

}  // namespace by
