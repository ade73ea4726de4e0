/*
 * Lets Bullet's box visits and the physics queries read a triangle source under the object's
 * scale. Boxes and rays are taken into the source's unscaled space, the source finds the triangles
 * there, and corners and normals come back out scaled. Bullet's visit runs through the same
 * VisitTriangles, less the triangles a set sweep direction rules out.
 */
#include "platform/physics/MeshShape.h"

#include <BulletCollision/CollisionShapes/btTriangleCallback.h>

namespace by {

MeshShape::MeshShape() {
  // Our own concave type: the SDF id that Bullet gives custom concave shapes is treated as
  // an SDF by its contact code.
  m_shapeType = FAST_CONCAVE_MESH_PROXYTYPE;
  m_collisionMargin = 0;
}

void MeshShape::processAllTriangles(btTriangleCallback* callback, const btVector3& aabbMin,
                                    const btVector3& aabbMax) const {
  // A zero direction means no sweep is under way, so every visited triangle goes to Bullet.
  const Vector3 dir = sweep_dir_;
  const bool cull = dir != Vector3(0.0f);
  ForEachTriangleOf(*this, Vector3(aabbMin.x(), aabbMin.y(), aabbMin.z()), Vector3(aabbMax.x(), aabbMax.y(), aabbMax.z()),
                    [&](int t, const Vector3& p0, const Vector3& p1, const Vector3& p2) {
                      // Winding gives the outward side. The cross product stays unnormalized
                      // because just the sign matters: zero is motion along the face, positive is
                      // motion out through its back.
                      if (cull && glm::dot(glm::cross(p1 - p0, p2 - p0), dir) >= 0.0f) return;
                      btVector3 v[3] = {btVector3(p0.x, p0.y, p0.z), btVector3(p1.x, p1.y, p1.z),
                                        btVector3(p2.x, p2.y, p2.z)};
                      // The id goes along as the triangle index with part 0, so a contact can be
                      // traced back to its triangle.
                      callback->processTriangle(v, 0, t);
                    });
}

void PosedBox(const btTransform& t, const Vector3& lo, const Vector3& hi, btVector3& out_min, btVector3& out_max) {
  btVector3 c((lo.x + hi.x) * 0.5f, (lo.y + hi.y) * 0.5f, (lo.z + hi.z) * 0.5f);
  btVector3 h((hi.x - lo.x) * 0.5f, (hi.y - lo.y) * 0.5f, (hi.z - lo.z) * 0.5f);
  // With absolute values each world axis sums the reach of all three half extents, which saves
  // posing eight corners. Half extents of 1 turned 45 degrees about y reach 0.707 + 0.707 = 1.414
  // along x.
  btMatrix3x3 ab = t.getBasis().absolute();
  btVector3 wc = t(c);
  btVector3 we(ab[0].dot(h), ab[1].dot(h), ab[2].dot(h));
  out_min = wc - we;
  out_max = wc + we;
}

// ---- on a triangle source ------------------------------------------------------------

TriangleSourceShape::TriangleSourceShape(std::shared_ptr<const TriangleSource> source) : source_(std::move(source)) {}

void TriangleSourceShape::setLocalScaling(const btVector3& scaling) {
  scaling_ = scaling;
  scale_ = Vector3(scaling.x(), scaling.y(), scaling.z());
}

Vector3 TriangleSourceShape::Scaled(const Vector3& n) const {
  if (scale_ == Vector3(1.0f)) return n;
  // Normals scale by the inverse, or they would tilt off a stretched face: under scale (2, 1, 1),
  // (0.707, 0.707, 0) becomes (0.447, 0.894, 0).
  const Vector3 s = n / scale_;
  const float l = glm::length(s);
  return l > 0 ? s / l : Vector3(0, 1, 0);
}

void TriangleSourceShape::getAabb(const btTransform& t, btVector3& aabbMin, btVector3& aabbMax) const {
  // A negative scale swaps the ends, hence the min and max below: -1 to 3 under -2 gives 2 and -6.
  const Vector3 a = source_->BoundsMin() * scale_, b = source_->BoundsMax() * scale_;
  PosedBox(t, glm::min(a, b), glm::max(a, b), aabbMin, aabbMax);
}

void TriangleSourceShape::VisitTriangles(const Vector3& lo_s, const Vector3& hi_s, TriangleVisitor& visit) const {
  if (scale_ == Vector3(1.0f)) {
    source_->VisitTriangles(lo_s, hi_s, visit);
    return;
  }
  // Back to the source's space (a negative scale swaps the ends), and the corners out again.
  const Vector3 a = lo_s / scale_, b = hi_s / scale_;
  struct Up final : TriangleVisitor {
    TriangleVisitor& out;
    Vector3 s;
    Up(TriangleVisitor& o, const Vector3& sc) : out(o), s(sc) {}
    void Triangle(int id, const Vector3& p0, const Vector3& p1, const Vector3& p2) override {
      out.Triangle(id, p0 * s, p1 * s, p2 * s);
    }
  } up(visit, scale_);
  source_->VisitTriangles(glm::min(a, b), glm::max(a, b), up);
}

bool TriangleSourceShape::Raycast(const Vector3& origin, const Vector3& dir, float max_t, float& t_hit,
                                  Vector3& normal, int& triangle) const {
  Vector3 n;
  // Dividing origin and direction alike leaves t unchanged, so max_t and t_hit need no conversion.
  // Under scale 2, a ray from 4 with direction 1 becomes 2 and 0.5, and meets a face at 5 (10
  // scaled) at t = 6 either way.
  if (!source_->Raycast(origin / scale_, dir / scale_, max_t, t_hit, n, triangle)) return false;
  normal = Scaled(n);
  return true;
}

bool TriangleSourceShape::FaceNormal(int tri, Vector3& normal) const {
  Vector3 n;
  if (!source_->TriangleNormal(tri, n)) return false;
  normal = Scaled(n);
  return true;
}

}  // namespace by
