/*
 * Answers ray and sphere casts against the current physics world. Each cast normalizes its
 * direction, syncs the colliders with their transforms and then searches: rays test the colliders
 * one by one, spheres go through the world's sweep. Without a world a cast reports no hit, and the
 * caller's hit is written only when something is met.
 */
#include "platform/physics/Physics.h"

#include <algorithm>
#include <cmath>

#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsService.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/TriangleSource.h"

namespace by {

namespace {
constexpr float kFar = 1e7f;  // "no limit" for casts
}  // namespace

// These give nullptr while nothing has been hit.
GameObject* RaycastHit::gameObject() const { return collider ? collider->gameObject() : nullptr; }
Transform* RaycastHit::transform() const { return collider ? collider->transform() : nullptr; }
Rigidbody* RaycastHit::rigidbody() const { return collider ? collider->attachedRigidbody() : nullptr; }

void Physics::SyncTransforms() {
  if (PhysicsWorld* w = PhysicsService::CurrentWorld()) w->Sync();
}

bool Physics::Raycast(const Ray& ray, float maxDistance, RaycastHit& hit, bool queryTriggers) {
  return Raycast(ray.origin, ray.direction, hit, maxDistance, queryTriggers);
}

bool Physics::Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit, float maxDistance,
                      bool queryTriggers) {
  float len = glm::length(direction);
  // Written as negated comparisons so that NaN is refused along with a zero direction or a
  // negative distance.
  if (!(len > 0.0f) || !(maxDistance >= 0.0f)) return false;
  Vector3 d = direction / len;
  float max_t = std::min(maxDistance, kFar);
  PhysicsWorld* world = PhysicsService::CurrentWorld();
  if (!world) return false;
  PhysicsWorld& w = *world;
  w.Sync();
  float best = INFINITY;
  for (auto& up : w.colliders()) {
    const ColliderProxy& p = *up;
    if (!p.active || !p.shape || (p.collider->isTrigger && !queryTriggers)) continue;
    // The box test is cheap and its limit shrinks with the best hit so far, so colliders farther
    // away skip the exact test. The small margin keeps a flat box, such as a level floor's, from
    // being lost to rounding.
    if (!RayMeetsBox(origin, d, std::min(best, max_t), p.aabb_min - Vector3(1e-4f), p.aabb_max + Vector3(1e-4f))) continue;
    float t;
    Vector3 n;
    int tri;
    // The strict comparison keeps the first collider found when two lie at the same distance.
    if (w.RayOne(p, origin, d, std::min(best, max_t), t, n, tri) && t < best) {
      best = t;
      hit.point = origin + d * t;
      hit.normal = glm::normalize(n);
      hit.distance = t;
      hit.collider = p.collider;
      hit.triangleIndex = tri;
    }
  }
  return best < INFINITY;
}

bool Physics::SphereCast(const Vector3& origin, float radius, const Vector3& direction, RaycastHit& hit,
                         float maxDistance, bool queryTriggers) {
  float len = glm::length(direction);
  if (!(len > 0.0f) || !(radius > 0.0f) || !(maxDistance > 0.0f)) return false;
  Vector3 d = direction / len;
  // The cap keeps the sweep vector finite: an infinite distance times a zero component of d would
  // be NaN.
  float dist = std::min(maxDistance, kFar);
  PhysicsWorld* world = PhysicsService::CurrentWorld();
  if (!world) return false;
  PhysicsWorld& w = *world;
  w.Sync();
  btSphereShape sphere(radius);
  btTransform from(btQuaternion::getIdentity(), ToBt(origin));
  SweepHit sh;
  // Colliders overlapped at the start are filtered out before the sweep, so they cannot hide a
  // farther one behind a hit at distance zero.
  auto accept = [&](const ColliderProxy& p) {
    if (p.collider->isTrigger && !queryTriggers) return false;
    return !w.SphereOverlaps(p, origin, radius);
  };
  if (!w.Sweep(sphere, from, d * dist, accept, sh)) return false;
  hit.point = sh.point;
  hit.normal = sh.normal;
  // This is how far the sphere's centre travelled, not the distance to the contact point: fraction
  // 0.25 of a cast of 8 gives 2.
  hit.distance = sh.fraction * dist;
  hit.collider = sh.proxy->collider;
  hit.triangleIndex = sh.triangle;
  return true;
}

}  // namespace by
