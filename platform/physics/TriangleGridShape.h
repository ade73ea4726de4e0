// The collision shape of a static triangle mesh given to a mesh collider without a triangle
// source: the mesh's own triangles, bucketed on a uniform grid so that a shape is ready for
// queries soon after the mesh changes and every query visits only the cells it overlaps.
// Built and queried on the main thread by the physics layer; internal to platform/physics
// (and its benchmark).
#pragma once

#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/physics/MeshShape.h"
#include "platform/render/Mesh.h"

namespace by {

class TriangleGridShape : public MeshShape {
 public:
  TriangleGridShape();
  explicit TriangleGridShape(const Mesh& mesh) : TriangleGridShape() { Build(mesh); }
  explicit TriangleGridShape(std::shared_ptr<const Mesh> mesh) : TriangleGridShape() { Build(std::move(mesh)); }
  // Copies the mesh's vertices and triangles (indices out of range drop their triangle)
  // and buckets them. Rebuilding an existing shape reuses its memory, which is most of
  // the cost on a fresh one.
  void Build(const Mesh& mesh);
  // The same, but reads the vertices and triangles where the mesh holds them, keeping the
  // mesh alive, instead of copying them (a copy is kept only of triangles left once some
  // are dropped). Should the mesh's buffers be changed in place afterwards (resized or
  // moved, without a rebuild of the shape), the shape answers nothing until rebuilt.
  void Build(std::shared_ptr<const Mesh> mesh);
  // Lets go of a shared mesh; the shape is then empty.
  void Release();

  void getAabb(const btTransform& t, btVector3& aabbMin, btVector3& aabbMax) const override;
  void setLocalScaling(const btVector3& scaling) override;
  const btVector3& getLocalScaling() const override { return scaling_; }
  const char* getName() const override { return "TriangleGrid"; }

  // Closest front-face hit of the ray origin + t * dir for t in [0, max_t], in scaled
  // local space; dir need not be unit length (t is then in units of dir). Back faces
  // (where (p1 - p0) x (p2 - p0) points away from the ray's origin side) are not hit.
  bool Raycast(const Vector3& origin, const Vector3& dir, float max_t, float& t_hit,
               Vector3& normal, int& triangle) const override;
  void VisitTriangles(const Vector3& lo, const Vector3& hi, TriangleVisitor& visit) const override {
    ForEachTriangle(lo, hi, [&](int t, const Vector3& a, const Vector3& b, const Vector3& c) { visit.Triangle(t, a, b, c); });
  }
  bool FaceNormal(int tri, Vector3& normal) const override {
    if (tri < 0 || tri >= triangleCount()) return false;
    normal = TriangleNormal(tri);
    return true;
  }
  // Unit outward normal of a triangle in scaled local space.
  Vector3 TriangleNormal(int triangle) const;
  int triangleCount() const { return static_cast<int>(n_tris_); }
  // Bytes the shape holds itself (any copies of the mesh, and the buckets; not a shared
  // mesh's own buffers).
  size_t MemoryBytes() const override {
    return own_verts_.capacity() * sizeof(Vector3) +
           (own_tris_.capacity() + cell_start_.capacity() + cell_tris_.capacity() + keys_.capacity() +
            ranges_.capacity()) *
               sizeof(int32_t);
  }
  Vector3 boundsMin() const { return ScaleUp(min_); }
  Vector3 boundsMax() const { return ScaleUp(max_); }

  // Calls fn(triangle index, p0, p1, p2) in scaled local space for each triangle whose
  // bounds overlap [lo, hi], each once.
  template <class Fn>
  void ForEachTriangle(const Vector3& lo, const Vector3& hi, Fn&& fn) const;

 private:
  Vector3 ScaleUp(const Vector3& p) const { return p * scale_; }
  // The triangle's corners; false (and nothing set) when an index is out of range, as it
  // can be in a shared mesh whose indices were rewritten in place since the build.
  bool Corners(int tri, Vector3& p0, Vector3& p1, Vector3& p2) const {
    const int32_t* i = tris_ + static_cast<size_t>(tri) * 3;
    auto u = [](int32_t v) { return static_cast<size_t>(static_cast<uint32_t>(v)); };
    if (u(i[0]) >= n_verts_ || u(i[1]) >= n_verts_ || u(i[2]) >= n_verts_) return false;
    p0 = verts_[u(i[0])];
    p1 = verts_[u(i[1])];
    p2 = verts_[u(i[2])];
    return true;
  }
  // Whether there are triangles to answer with: some, and a shared mesh's buffers still
  // where and as large as they were at the build.
  bool Live() const {
    return n_tris_ > 0 && (!shared_ || (shared_->vertices.data() == verts_ && shared_->vertices.size() == n_verts_ &&
                                        (!tris_shared_ || (shared_->triangles.data() == tris_ &&
                                                           shared_->triangles.size() / 3 >= n_tris_))));
  }
  // Buckets the triangles set up by either Build.
  void Bucket();
  static constexpr float kWallEps = 1e-4f;
  int CellOf(float v, int k) const {
    float f = (v - origin_[k]) * inv_cell_;
    float top = static_cast<float>(dims_[k] - 1);
    f = f > 0.0f ? f : 0.0f;  // a NaN goes to 0 too
    return static_cast<int>(f < top ? f : top);
  }
  // Cells a query box visits; its lower ends are open, as a triangle's upper ends are when
  // it is put in cells, so a triangle and a box that meet at a cell wall share a cell.
  void CellRange(const Vector3& lo, const Vector3& hi, int out_lo[3], int out_hi[3]) const;
  int CellIndex(int x, int y, int z) const { return (z * dims_[1] + y) * dims_[0] + x; }
  bool RayTriangle(int tri, const Vector3& o, const Vector3& d, float max_t, float& t) const;

  // The vertices (unscaled local space) and the triangles (three vertex indices each):
  // the shape's own copies or a shared mesh's buffers.
  const Vector3* verts_ = nullptr;
  const int32_t* tris_ = nullptr;
  size_t n_verts_ = 0, n_tris_ = 0;
  std::vector<Vector3> own_verts_;
  std::vector<int32_t> own_tris_;
  std::shared_ptr<const Mesh> shared_;
  bool tris_shared_ = false;
  std::vector<int32_t> cell_start_;     // per cell, offset into cell_tris_ (one extra at the end)
  std::vector<int32_t> cell_tris_;      // triangle indices, bucketed by cell
  std::vector<int32_t> keys_;           // per triangle: its one cell, or -1 - its range index
  std::vector<int32_t> ranges_;         // cell ranges (lo xyz, hi xyz) of triangles over several cells
  Vector3 min_{0.0f}, max_{0.0f};       // bounds of the triangles, unscaled
  Vector3 origin_{0.0f};                // grid corner
  float cell_ = 1.0f, inv_cell_ = 1.0f;
  int dims_[3] = {1, 1, 1};
  Vector3 scale_{1.0f};
  btVector3 scaling_{1, 1, 1};
};

template <class Fn>
void TriangleGridShape::ForEachTriangle(const Vector3& lo_s, const Vector3& hi_s, Fn&& fn) const {
  if (!Live()) return;
  // Back to unscaled space (a negative scale swaps the ends).
  Vector3 a = lo_s / scale_, b = hi_s / scale_;
  Vector3 lo = glm::min(a, b), hi = glm::max(a, b);
  if (lo.x > max_.x || lo.y > max_.y || lo.z > max_.z || hi.x < min_.x || hi.y < min_.y || hi.z < min_.z)
    return;
  int ql[3], qh[3];
  CellRange(lo, hi, ql, qh);
  for (int z = ql[2]; z <= qh[2]; ++z)
    for (int y = ql[1]; y <= qh[1]; ++y)
      for (int x = ql[0]; x <= qh[0]; ++x) {
        int c = CellIndex(x, y, z);
        for (int32_t i = cell_start_[static_cast<size_t>(c)]; i < cell_start_[static_cast<size_t>(c) + 1]; ++i) {
          int t = cell_tris_[static_cast<size_t>(i)];
          Vector3 p0, p1, p2;
          if (!Corners(t, p0, p1, p2)) continue;
          Vector3 tl = glm::min(p0, glm::min(p1, p2)), th = glm::max(p0, glm::max(p1, p2));
          if (tl.x > hi.x || tl.y > hi.y || tl.z > hi.z || th.x < lo.x || th.y < lo.y || th.z < lo.z) continue;
          // A triangle over several cells is reported only from the first cell of the
          // query range that holds it.
          if (int32_t key = keys_[static_cast<size_t>(t)]; key < 0) {
            const int32_t* r = &ranges_[static_cast<size_t>(-1 - key) * 6];
            if (x != std::max(r[0], ql[0]) || y != std::max(r[1], ql[1]) || z != std::max(r[2], ql[2])) continue;
          }
          fn(t, p0 * scale_, p1 * scale_, p2 * scale_);
        }
      }
}

}  // namespace by
