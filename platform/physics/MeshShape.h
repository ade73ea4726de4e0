// What the physics layer asks of a mesh collider's shape, however the shape holds its
// triangles: box visits for Bullet's contact and sweep code and the queries, exact front-face
// rays, and the face normal of a triangle met (contacts on a mesh take it, so bodies do not
// catch on the edges between triangles). Only the visible side of a triangle is met by rays
// and sweeps. Internal to platform/physics (and its benchmarks); main thread.
#pragma once

#include <memory>

#include <BulletCollision/CollisionShapes/btConcaveShape.h>

#include "platform/physics/TriangleSource.h"

namespace by {

class MeshShape : public btConcaveShape {
 public:
  MeshShape();
  // Closest front-face hit of origin + t * dir, t in [0, max_t], in scaled local space;
  // dir need not be unit length (t is then in units of dir).
  virtual bool Raycast(const Vector3& origin, const Vector3& dir, float max_t, float& t_hit, Vector3& normal,
                       int& triangle) const = 0;
  // Calls visit for each triangle whose bounds overlap [lo, hi] (scaled local space), each
  // once, with its corners in scaled local space.
  virtual void VisitTriangles(const Vector3& lo, const Vector3& hi, TriangleVisitor& visit) const = 0;
  // Unit outward normal of triangle `tri` in scaled local space; false when there is none.
  virtual bool FaceNormal(int tri, Vector3& normal) const = 0;
  // Bytes the shape holds itself.
  virtual size_t MemoryBytes() const = 0;

  // While set (to a non-zero direction in scaled local space), box visits skip triangles
  // that a shape moving that way cannot meet from their visible side: those it moves along
  // or away from. Sweeps set it around their call; contacts leave it unset.
  void SetSweepDirection(const Vector3& d) const { sweep_dir_ = d; }

  // Bullet's box visit: VisitTriangles, less what the sweep direction culls.
  void processAllTriangles(btTriangleCallback* callback, const btVector3& aabbMin,
                           const btVector3& aabbMax) const override;
  void calculateLocalInertia(btScalar, btVector3& inertia) const override { inertia.setZero(); }

 protected:
  mutable Vector3 sweep_dir_{0.0f};
};

// Calls fn(id, p0, p1, p2) for each triangle the shape visits in [lo, hi].
template <class Fn>
void ForEachTriangleOf(const MeshShape& shape, const Vector3& lo, const Vector3& hi, Fn&& fn) {
  struct Visit final : TriangleVisitor {
    Fn& f;
    explicit Visit(Fn& g) : f(g) {}
    void Triangle(int id, const Vector3& a, const Vector3& b, const Vector3& c) override { f(id, a, b, c); }
  } v(fn);
  shape.VisitTriangles(lo, hi, v);
}

// A mesh collider's shape on a triangle source, with the object's scale.
class TriangleSourceShape final : public MeshShape {
 public:
  explicit TriangleSourceShape(std::shared_ptr<const TriangleSource> source);
  const TriangleSource& source() const { return *source_; }

  bool Raycast(const Vector3& origin, const Vector3& dir, float max_t, float& t_hit, Vector3& normal,
               int& triangle) const override;
  void VisitTriangles(const Vector3& lo, const Vector3& hi, TriangleVisitor& visit) const override;
  bool FaceNormal(int tri, Vector3& normal) const override;
  size_t MemoryBytes() const override { return sizeof *this + source_->MemoryBytes(); }

  void getAabb(const btTransform& t, btVector3& aabbMin, btVector3& aabbMax) const override;
  void setLocalScaling(const btVector3& scaling) override;
  const btVector3& getLocalScaling() const override { return scaling_; }
  const char* getName() const override { return "TriangleSource"; }

 private:
  // The source's normal in scaled space.
  Vector3 Scaled(const Vector3& n) const;
  std::shared_ptr<const TriangleSource> source_;
  Vector3 scale_{1.0f};
  btVector3 scaling_{1, 1, 1};
};

// Bounds of the box [lo, hi] under the pose t (the bounds of its eight corners).
void PosedBox(const btTransform& t, const Vector3& lo, const Vector3& hi, btVector3& out_min, btVector3& out_max);

}  // namespace by
