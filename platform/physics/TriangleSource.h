// Triangles that a mesh collider meets without holding them: a source makes, for each
// query, the triangles it has in the query's box (a chunk makes them from its block grid),
// so nothing is built per triangle when the source changes. The physics layer asks; game
// code implements. Sources are immutable once handed to a collider; main thread.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "platform/runtime/Math.h"

namespace by {

// Receives triangles: (p1 - p0) x (p2 - p0) points out of the visible side; `id` names the
// triangle to the source (for its normal) and is never negative.
class TriangleVisitor {
 public:
  virtual void Triangle(int id, const Vector3& p0, const Vector3& p1, const Vector3& p2) = 0;

 protected:
  ~TriangleVisitor() = default;
};

// All in the source's own space (the collider's local space before its object's scale).
class TriangleSource {
 public:
  virtual ~TriangleSource() = default;
  // Whether there is any triangle at all.
  virtual bool Empty() const = 0;
  // Bounds of every triangle.
  virtual Vector3 BoundsMin() const = 0;
  virtual Vector3 BoundsMax() const = 0;
  // Calls visit for each triangle whose bounds overlap [lo, hi] (closed), each once.
  virtual void VisitTriangles(const Vector3& lo, const Vector3& hi, TriangleVisitor& visit) const = 0;
  // Closest hit of origin + t * dir, t in [0, max_t], on the visible side of a triangle
  // (as RayMeetsTriangle decides it); dir need not be unit length. normal: the unit
  // outward normal of the triangle hit.
  virtual bool Raycast(const Vector3& origin, const Vector3& dir, float max_t, float& t_hit, Vector3& normal,
                       int& triangle) const = 0;
  // The unit outward normal of triangle `id`; false for an id the source has not got.
  virtual bool TriangleNormal(int id, Vector3& normal) const = 0;
  // Bytes the source holds.
  virtual size_t MemoryBytes() const = 0;
};

// Whether the ray origin + t * dir meets the box [lo, hi] for some t in [0, max_t] (the
// slab test every ray query uses to skip what it cannot reach).
inline bool RayMeetsBox(const Vector3& o, const Vector3& d, float max_t, const Vector3& lo, const Vector3& hi) {
  float t0 = 0.0f, t1 = max_t;
  for (int k = 0; k < 3; ++k) {
    if (std::fabs(d[k]) < 1e-12f) {
      if (o[k] < lo[k] || o[k] > hi[k]) return false;
      continue;
    }
    float a = (lo[k] - o[k]) / d[k], b = (hi[k] - o[k]) / d[k];
    if (a > b) std::swap(a, b);
    t0 = std::max(t0, a);
    t1 = std::min(t1, b);
    if (!(t0 <= t1)) return false;
  }
  return true;
}

// The front-face ray test every mesh shape uses: t of the hit of origin + t * dir with the
// triangle, seen from its visible side, within [0, max_t]. Shared edges belong to both
// neighbours (a hair of slack), so a ray down a seam meets one of them.
inline bool RayMeetsTriangle(const Vector3& o, const Vector3& d, const Vector3& p0, const Vector3& p1,
                             const Vector3& p2, float max_t, float& t) {
  const Vector3 e1 = p1 - p0, e2 = p2 - p0;
  const Vector3 pv = glm::cross(d, e2);
  const float det = glm::dot(e1, pv);
  // det = -(d . n): positive only when the ray meets the visible side.
  if (det <= 1e-12f) return false;
  const float inv = 1.0f / det;
  const Vector3 tv = o - p0;
  const float u = glm::dot(tv, pv) * inv;
  const float kEdge = 1e-6f;
  if (u < -kEdge || u > 1.0f + kEdge) return false;
  const Vector3 qv = glm::cross(tv, e1);
  const float v = glm::dot(d, qv) * inv;
  if (v < -kEdge || u + v > 1.0f + kEdge) return false;
  const float tt = glm::dot(e2, qv) * inv;
  if (tt < 0.0f || tt > max_t) return false;
  t = tt;
  return true;
}

}  // namespace by
