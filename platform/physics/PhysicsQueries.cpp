// Shape queries against the synced colliders: convex sweeps, push-out of overlaps, sphere
// overlap tests and exact ray tests per collider kind. Shared by the casts of Physics and
// by the character controller; main thread.
#include <algorithm>
#include <cmath>

#include "platform/physics/PhysicsWorld.h"

namespace by {

namespace {

// Clamping the parameter to 0..1 maps a point past either end to that end. A segment of zero
// length yields a instead of dividing by zero; a capsule without a straight part gives such a
// segment.
Vector3 ClosestOnSegment(const Vector3& p, const Vector3& a, const Vector3& b) {
  Vector3 ab = b - a;
  float l2 = glm::dot(ab, ab);
  float t = l2 > 0 ? std::clamp(glm::dot(p - a, ab) / l2, 0.0f, 1.0f) : 0.0f;
  return a + ab * t;
}

// Closest point of triangle abc to p.
Vector3 ClosestOnTriangle(const Vector3& p, const Vector3& a, const Vector3& b, const Vector3& c) {
  // Corner and edge regions are tested in turn, and the face is reached only when p projects
  // inside the triangle. d1 to d6 are the dot products with ab and ac as seen from a, b and c.
  Vector3 ab = b - a, ac = c - a, ap = p - a;
  float d1 = glm::dot(ab, ap), d2 = glm::dot(ac, ap);
  if (d1 <= 0 && d2 <= 0) return a;
  Vector3 bp = p - b;
  float d3 = glm::dot(ab, bp), d4 = glm::dot(ac, bp);
  if (d3 >= 0 && d4 <= d3) return b;
  float vc = d1 * d4 - d3 * d2;
  // Edge ab: with a (0,0,0), b (2,0,0), c (0,2,0) and p (1,-1,0), d1 is 2, d3 is -2 and vc is -8,
  // so the result lies 2/4 along ab, at (1,0,0).
  if (vc <= 0 && d1 >= 0 && d3 <= 0) return a + ab * (d1 / (d1 - d3));
  Vector3 cp = p - c;
  float d5 = glm::dot(ab, cp), d6 = glm::dot(ac, cp);
  if (d6 >= 0 && d5 <= d6) return c;
  float vb = d5 * d2 - d1 * d6;
  if (vb <= 0 && d2 >= 0 && d6 <= 0) return a + ac * (d2 / (d2 - d6));
  float va = d3 * d6 - d5 * d4;
  if (va <= 0 && (d4 - d3) >= 0 && (d5 - d6) >= 0) return b + (c - b) * ((d4 - d3) / ((d4 - d3) + (d5 - d6)));
  float denom = 1.0f / (va + vb + vc);
  return a + ab * (vb * denom) + ac * (vc * denom);
}

// Entry distance of a ray into a sphere it starts outside of, or -1.
float RaySphere(const Vector3& o, const Vector3& d, const Vector3& c, float r) {
  // d must have unit length, because the quadratic is solved without its leading coefficient. Only
  // the nearer root counts, so a start inside the sphere gives -1. From (0,0,-5) along +z at a
  // unit sphere around the origin, b is -5, h is 1 and t is 4.
  Vector3 oc = o - c;
  float b = glm::dot(oc, d);
  float cc = glm::dot(oc, oc) - r * r;
  float h = b * b - cc;
  if (h < 0) return -1.0f;
  float t = -b - std::sqrt(h);
  return t >= 0 ? t : -1.0f;
}

}  // namespace

// ---- shape queries -------------------------------------------------------------------

namespace {
// m_closestHitFraction carries over from one collider's query to the next, so a farther collider
// cannot replace a nearer one; on a tie the first stays.
struct SweepCallback : btCollisionWorld::ConvexResultCallback {
  SweepHit* out = nullptr;
  ColliderProxy* current = nullptr;
  btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorldSpace) override {
    if (r.m_hitFraction >= m_closestHitFraction) return m_closestHitFraction;
    m_closestHitFraction = r.m_hitFraction;
    out->fraction = r.m_hitFraction;
    btVector3 n = normalInWorldSpace ? r.m_hitNormalLocal
                                     : r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
    out->normal = FromBt(n.normalized());
    out->point = FromBt(r.m_hitPointLocal);
    // Bullet is handed the scratch object, so the collider is known only through current, which
    // Sweep sets before each query.
    out->proxy = current;
    out->triangle = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
    return r.m_hitFraction;
  }
};

bool Overlap(const Vector3& alo, const Vector3& ahi, const Vector3& blo, const Vector3& bhi) {
  return alo.x <= bhi.x && alo.y <= bhi.y && alo.z <= bhi.z && ahi.x >= blo.x && ahi.y >= blo.y && ahi.z >= blo.z;
}
}  // namespace

bool PhysicsWorld::Sweep(const btConvexShape& shape, const btTransform& from, const Vector3& delta,
                         const std::function<bool(const ColliderProxy&)>& accept, SweepHit& out) {
  btTransform to = from;
  to.setOrigin(from.getOrigin() + ToBt(delta));
  btVector3 a0, a1, b0, b1;
  shape.getAabb(from, a0, a1);
  shape.getAabb(to, b0, b1);
  // The rotation stays fixed, so the box around both end poses encloses the whole path. The margin
  // keeps rounding from discarding a grazing contact.
  Vector3 lo = glm::min(FromBt(a0), FromBt(b0)) - Vector3(1e-3f), hi = glm::max(FromBt(a1), FromBt(b1)) + Vector3(1e-3f);
  SweepCallback cb;
  cb.out = &out;
  cb.m_closestHitFraction = 1.0f;
  out = SweepHit{};
  for (auto& up : colliders_) {
    ColliderProxy& p = *up;
    if (!p.active || !p.shape || !Overlap(lo, hi, p.aabb_min, p.aabb_max) || !accept(p)) continue;
    // scratch_ lends the collider an object for the query. Body parts and triggers have no object
    // of their own in the world, yet can be hit this way if accept lets them through.
    scratch_.setCollisionShape(p.shape.get());
    scratch_.setWorldTransform(p.world);
    cb.current = &p;
    // Mesh triangles are met from their visible side only, as rays meet them.
    if (p.mesh) p.mesh->SetSweepDirection(FromBt(p.world.getBasis().transpose() * ToBt(delta)));
    btCollisionWorld::objectQuerySingle(&shape, from, to, &scratch_, p.shape.get(), p.world, cb, 0.0f);
    if (p.mesh) p.mesh->SetSweepDirection(Vector3(0.0f));
  }
  if (!out.proxy) return false;
  // The normal faces back along the sweep.
  if (glm::dot(out.normal, delta) > 0) out.normal = -out.normal;
  return true;
}

// Makes up to four passes, each moving the shape out of its single deepest contact and testing
// again, so several contacts with one surface do not add up their pushes. Overlap left after the
// fourth pass remains.
Vector3 PhysicsWorld::Depenetrate(const btConvexShape& shape, const btTransform& pose,
                                  const std::function<bool(const ColliderProxy&)>& accept, float tolerance) {
  btCollisionObject me;
  me.setCollisionShape(const_cast<btConvexShape*>(&shape));
  btTransform cur = pose;
  Vector3 total(0.0f);
  struct Cb : btCollisionWorld::ContactResultCallback {
    const btCollisionObject* me = nullptr;
    float tolerance = 0;
    float deepest = 0;
    btVector3 push{0, 0, 0};
    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int,
                             const btCollisionObjectWrapper*, int, int) override {
      float d = cp.getDistance();
      // A contact within tolerance is ignored, but a deeper one is undone by its full depth: with
      // tolerance 0.01, a distance of -0.005 does nothing and -0.03 gives a push of 0.03.
      if (d < -tolerance && -d > deepest) {
        deepest = -d;
        // The normal points from the second object toward the first, and the moving shape may be
        // either, so it is flipped where needed to lead out of the collider.
        btVector3 n = w0->getCollisionObject() == me ? cp.m_normalWorldOnB : -cp.m_normalWorldOnB;
        push = n * -d;
      }
      return 0;
    }
  };
  for (int iter = 0; iter < 4; ++iter) {
    me.setWorldTransform(cur);
    btVector3 lo, hi;
    shape.getAabb(cur, lo, hi);
    Cb cb;
    cb.me = &me;
    cb.tolerance = tolerance;
    for (auto& up : colliders_) {
      ColliderProxy& p = *up;
      if (!p.active || !p.shape || !Overlap(FromBt(lo), FromBt(hi), p.aabb_min, p.aabb_max) || !accept(p)) continue;
      scratch_.setCollisionShape(p.shape.get());
      scratch_.setWorldTransform(p.world);
      dynamics_->contactPairTest(&me, &scratch_, cb);
    }
    if (cb.deepest <= 0) break;
    cur.setOrigin(cur.getOrigin() + cb.push);
    total += FromBt(cb.push);
  }
  return total;
}

bool PhysicsWorld::SphereOverlaps(const ColliderProxy& p, const Vector3& c, float r) const {
  const float eps = 1e-4f;
  // p.world holds rotation and translation only, with the scale already in the shape, so distances
  // and r mean the same in the collider's frame. p.shape must not be null.
  Vector3 l = FromBt(p.world.inverse()(ToBt(c)));
  switch (p.shape->getShapeType()) {
    case BOX_SHAPE_PROXYTYPE: {
      Vector3 h = FromBt(static_cast<const btBoxShape*>(p.shape.get())->getHalfExtentsWithMargin());
      Vector3 q = glm::clamp(l, -h, h);
      float d2 = glm::dot(l - q, l - q);
      // A centre inside the box is its own closest point and overlaps whatever the radius.
      return d2 < (r - eps) * (r - eps) || q == l;
    }
    case SPHERE_SHAPE_PROXYTYPE: {
      float R = static_cast<const btSphereShape*>(p.shape.get())->getRadius();
      return glm::length(l) < r + R - eps;
    }
    case CAPSULE_SHAPE_PROXYTYPE: {
      auto* cap = static_cast<const btCapsuleShape*>(p.shape.get());
      float hh = cap->getHalfHeight();
      Vector3 q = ClosestOnSegment(l, Vector3(0, -hh, 0), Vector3(0, hh, 0));
      return glm::length(l - q) < r + cap->getRadius() - eps;
    }
    case FAST_CONCAVE_MESH_PROXYTYPE: {
      bool hit = false;
      // Distance to the surface decides, from either side; a sphere wholly within a closed mesh
      // that reaches no triangle does not overlap. The callback cannot stop the walk, so after a
      // hit it just returns.
      ForEachTriangleOf(*p.mesh, l - Vector3(r), l + Vector3(r), [&](int, const Vector3& a, const Vector3& b, const Vector3& cc) {
        if (hit) return;
        Vector3 q = ClosestOnTriangle(l, a, b, cc);
        if (glm::dot(l - q, l - q) < (r - eps) * (r - eps)) hit = true;
      });
      return hit;
    }
    default:
      return false;
  }
}

bool PhysicsWorld::RayOne(const ColliderProxy& p, const Vector3& o, const Vector3& d, float max_t, float& t_out,
                          Vector3& n_out, int& tri) const {
  // The pose is rigid, so t is the same in both frames and only the normal has to be turned back.
  // t_out and n_out are written on a hit only, and p.shape must not be null.
  btTransform inv = p.world.inverse();
  Vector3 lo = FromBt(inv(ToBt(o)));
  Vector3 ld = FromBt(inv.getBasis() * ToBt(d));
  const btMatrix3x3& basis = p.world.getBasis();
  tri = -1;
  switch (p.shape->getShapeType()) {
    case BOX_SHAPE_PROXYTYPE: {
      Vector3 h = FromBt(static_cast<const btBoxShape*>(p.shape.get())->getHalfExtentsWithMargin());
      if (std::fabs(lo.x) < h.x && std::fabs(lo.y) < h.y && std::fabs(lo.z) < h.z) return false;  // starts inside
      // The ray is cut down to the stretch inside all three slabs. With half extents of 1, a start
      // at (-3,0.5,0) and direction +x, the x slab gives 2 to 4, so t0 is 2 and the normal is -x.
      float t0 = 0.0f, t1 = max_t;
      int axis = -1;
      for (int k = 0; k < 3; ++k) {
        // A ray parallel to a slab would divide by almost zero; it only has to start between the
        // two faces.
        if (std::fabs(ld[k]) < 1e-12f) {
          if (lo[k] < -h[k] || lo[k] > h[k]) return false;
          continue;
        }
        float a = (-h[k] - lo[k]) / ld[k], b = (h[k] - lo[k]) / ld[k];
        if (a > b) std::swap(a, b);
        if (a > t0) {
          t0 = a;
          axis = k;
        }
        t1 = std::min(t1, b);
        if (t0 > t1) return false;
      }
      // No slab was entered past the start, as for a ray that begins on a face: no hit.
      if (axis < 0) return false;
      Vector3 ln(0.0f);
      ln[axis] = ld[axis] > 0 ? -1.0f : 1.0f;
      t_out = t0;
      n_out = FromBt(basis * ToBt(ln));
      return true;
    }
    case SPHERE_SHAPE_PROXYTYPE: {
      float R = static_cast<const btSphereShape*>(p.shape.get())->getRadius();
      if (glm::dot(lo, lo) < R * R) return false;
      float t = RaySphere(lo, ld, Vector3(0.0f), R);
      if (t < 0 || t > max_t) return false;
      t_out = t;
      n_out = FromBt(basis * ToBt(glm::normalize(lo + ld * t)));
      return true;
    }
    case CAPSULE_SHAPE_PROXYTYPE: {
      auto* cap = static_cast<const btCapsuleShape*>(p.shape.get());
      float R = cap->getRadius(), hh = cap->getHalfHeight();
      Vector3 A(0, -hh, 0), B(0, hh, 0);
      if (glm::length(lo - ClosestOnSegment(lo, A, B)) < R) return false;
      float best = -1.0f;
      // Side: the infinite cylinder about y, kept where it lies between the end centres.
      float a = ld.x * ld.x + ld.z * ld.z;
      if (a > 1e-12f) {
        float b = lo.x * ld.x + lo.z * ld.z;
        float c = lo.x * lo.x + lo.z * lo.z - R * R;
        float h = b * b - a * c;
        if (h >= 0) {
          // The xz part of ld is usually shorter than 1, hence the division by a, which RaySphere
          // does without.
          float t = (-b - std::sqrt(h)) / a;
          float y = lo.y + ld.y * t;
          if (t >= 0 && y >= -hh && y <= hh) best = t;
        }
      }
      // Whole end spheres are tested. Their inner halves lie within the capsule, so the nearest
      // hit is still on its outer surface.
      for (const Vector3& e : {A, B}) {
        float t = RaySphere(lo, ld, e, R);
        if (t >= 0 && (best < 0 || t < best)) best = t;
      }
      if (best < 0 || best > max_t) return false;
      Vector3 hp = lo + ld * best;
      t_out = best;
      // Measuring from the closest point of the inner segment gives the right normal for side and
      // caps alike.
      n_out = FromBt(basis * ToBt(glm::normalize(hp - ClosestOnSegment(hp, A, B))));
      return true;
    }
    case FAST_CONCAVE_MESH_PROXYTYPE: {
      float t;
      Vector3 ln;
      if (!p.mesh->Raycast(lo, ld, max_t, t, ln, tri)) return false;
      t_out = t;
      n_out = FromBt(basis * ToBt(ln));
      return true;
    }
    default:
      return false;
  }
}

}  // namespace by
