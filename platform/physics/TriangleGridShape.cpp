#include "platform/physics/TriangleGridShape.h"

#include <cmath>

#include <BulletCollision/CollisionShapes/btTriangleCallback.h>

namespace by {

TriangleGridShape::TriangleGridShape(const Mesh& mesh) {
  // Our own concave type: the SDF id that Bullet gives custom concave shapes is treated as
  // an SDF by its contact code.
  m_shapeType = FAST_CONCAVE_MESH_PROXYTYPE;
  m_collisionMargin = 0;
  verts_ = mesh.vertices;
  const int nv = static_cast<int>(verts_.size());
  const size_t ni = mesh.triangles.size() / 3 * 3;
  tris_.reserve(ni);
  for (size_t i = 0; i < ni; i += 3) {
    int a = mesh.triangles[i], b = mesh.triangles[i + 1], c = mesh.triangles[i + 2];
    if (a < 0 || b < 0 || c < 0 || a >= nv || b >= nv || c >= nv) continue;
    tris_.push_back(a);
    tris_.push_back(b);
    tris_.push_back(c);
  }
  const int n = triangleCount();
  if (n == 0) {
    cell_start_.assign(2, 0);
    return;
  }
  min_ = max_ = Vertex(0, 0);
  for (int32_t i : tris_) {
    min_ = glm::min(min_, verts_[static_cast<size_t>(i)]);
    max_ = glm::max(max_, verts_[static_cast<size_t>(i)]);
  }
  // About two triangles per cell; flat meshes grow the cell until the grid is small.
  Vector3 ext = max_ - min_;
  Vector3 e = glm::max(ext, Vector3(1e-3f));
  float cell = std::cbrt(e.x * e.y * e.z / std::max(1.0f, n * 0.5f));
  cell = std::max(cell, 0.25f);
  const double max_cells = 4.0 * n + 64.0;
  for (;;) {
    for (int k = 0; k < 3; ++k) dims_[k] = std::min(1024, static_cast<int>(ext[k] / cell) + 1);
    if (static_cast<double>(dims_[0]) * dims_[1] * dims_[2] <= max_cells) break;
    cell *= 1.25f;
  }
  cell_ = cell;
  inv_cell_ = 1.0f / cell;
  origin_ = min_;

  // Counting sort of the triangles into every cell their bounds overlap.
  const size_t ncells = static_cast<size_t>(dims_[0]) * dims_[1] * dims_[2];
  cell_start_.assign(ncells + 1, 0);
  std::vector<int32_t> ranges(static_cast<size_t>(n) * 6);
  for (int t = 0; t < n; ++t) {
    Vector3 p0 = Vertex(t, 0), p1 = Vertex(t, 1), p2 = Vertex(t, 2);
    int* r = &ranges[static_cast<size_t>(t) * 6];
    CellRange(glm::min(p0, glm::min(p1, p2)), glm::max(p0, glm::max(p1, p2)), r, r + 3);
    for (int z = r[2]; z <= r[5]; ++z)
      for (int y = r[1]; y <= r[4]; ++y)
        for (int x = r[0]; x <= r[3]; ++x) ++cell_start_[static_cast<size_t>(CellIndex(x, y, z)) + 1];
  }
  for (size_t c = 0; c < ncells; ++c) cell_start_[c + 1] += cell_start_[c];
  cell_tris_.resize(static_cast<size_t>(cell_start_[ncells]));
  std::vector<int32_t> fill(cell_start_.begin(), cell_start_.end() - 1);
  for (int t = 0; t < n; ++t) {
    const int* r = &ranges[static_cast<size_t>(t) * 6];
    for (int z = r[2]; z <= r[5]; ++z)
      for (int y = r[1]; y <= r[4]; ++y)
        for (int x = r[0]; x <= r[3]; ++x) cell_tris_[static_cast<size_t>(fill[static_cast<size_t>(CellIndex(x, y, z))]++)] = t;
  }
}

void TriangleGridShape::CellRange(const Vector3& lo, const Vector3& hi, int out_lo[3], int out_hi[3]) const {
  for (int k = 0; k < 3; ++k) {
    out_lo[k] = std::clamp(static_cast<int>(std::floor((lo[k] - origin_[k]) * inv_cell_)), 0, dims_[k] - 1);
    out_hi[k] = std::clamp(static_cast<int>(std::floor((hi[k] - origin_[k]) * inv_cell_)), 0, dims_[k] - 1);
  }
}

void TriangleGridShape::getAabb(const btTransform& t, btVector3& aabbMin, btVector3& aabbMax) const {
  Vector3 a = ScaleUp(min_), b = ScaleUp(max_);
  Vector3 lo = glm::min(a, b), hi = glm::max(a, b);
  btVector3 c((lo.x + hi.x) * 0.5f, (lo.y + hi.y) * 0.5f, (lo.z + hi.z) * 0.5f);
  btVector3 h((hi.x - lo.x) * 0.5f, (hi.y - lo.y) * 0.5f, (hi.z - lo.z) * 0.5f);
  btMatrix3x3 ab = t.getBasis().absolute();
  btVector3 wc = t(c);
  btVector3 we(ab[0].dot(h), ab[1].dot(h), ab[2].dot(h));
  aabbMin = wc - we;
  aabbMax = wc + we;
}

void TriangleGridShape::processAllTriangles(btTriangleCallback* callback, const btVector3& aabbMin,
                                            const btVector3& aabbMax) const {
  ForEachTriangle(Vector3(aabbMin.x(), aabbMin.y(), aabbMin.z()), Vector3(aabbMax.x(), aabbMax.y(), aabbMax.z()),
                  [&](int t, const Vector3& p0, const Vector3& p1, const Vector3& p2) {
                    btVector3 v[3] = {btVector3(p0.x, p0.y, p0.z), btVector3(p1.x, p1.y, p1.z),
                                      btVector3(p2.x, p2.y, p2.z)};
                    callback->processTriangle(v, 0, t);
                  });
}

void TriangleGridShape::setLocalScaling(const btVector3& scaling) {
  scaling_ = scaling;
  scale_ = Vector3(scaling.x(), scaling.y(), scaling.z());
}

Vector3 TriangleGridShape::TriangleNormal(int tri) const {
  Vector3 p0 = Vertex(tri, 0), p1 = Vertex(tri, 1), p2 = Vertex(tri, 2);
  Vector3 n = glm::cross(p1 - p0, p2 - p0) / scale_;
  float l = glm::length(n);
  return l > 0 ? n / l : Vector3(0, 1, 0);
}

bool TriangleGridShape::RayTriangle(int tri, const Vector3& o, const Vector3& d, float max_t, float& t) const {
  Vector3 p0 = Vertex(tri, 0), p1 = Vertex(tri, 1), p2 = Vertex(tri, 2);
  Vector3 e1 = p1 - p0, e2 = p2 - p0;
  Vector3 pv = glm::cross(d, e2);
  float det = glm::dot(e1, pv);
  // det = -(d . n): positive only when the ray meets the visible side.
  if (det <= 1e-12f) return false;
  float inv = 1.0f / det;
  Vector3 tv = o - p0;
  float u = glm::dot(tv, pv) * inv;
  const float kEdge = 1e-6f;  // shared edges belong to both neighbours
  if (u < -kEdge || u > 1.0f + kEdge) return false;
  Vector3 qv = glm::cross(tv, e1);
  float v = glm::dot(d, qv) * inv;
  if (v < -kEdge || u + v > 1.0f + kEdge) return false;
  float tt = glm::dot(e2, qv) * inv;
  if (tt < 0.0f || tt > max_t) return false;
  t = tt;
  return true;
}

bool TriangleGridShape::Raycast(const Vector3& origin_s, const Vector3& dir_s, float max_t, float& t_hit,
                                Vector3& normal, int& triangle) const {
  if (tris_.empty()) return false;
  const Vector3 o = origin_s / scale_, d = dir_s / scale_;
  // Clip the ray to the grid's box.
  float t0 = 0.0f, t1 = max_t;
  const float pad = 1e-4f;
  for (int k = 0; k < 3; ++k) {
    float lo = min_[k] - pad, hi = max_[k] + pad;
    if (std::fabs(d[k]) < 1e-12f) {
      if (o[k] < lo || o[k] > hi) return false;
      continue;
    }
    float a = (lo - o[k]) / d[k], b = (hi - o[k]) / d[k];
    if (a > b) std::swap(a, b);
    t0 = std::max(t0, a);
    t1 = std::min(t1, b);
    if (t0 > t1) return false;
  }
  // Walk the cells along the ray (3-D DDA) and test each cell's triangles.
  Vector3 p = o + d * t0;
  int c[3], step[3];
  float next[3], delta[3];
  for (int k = 0; k < 3; ++k) {
    c[k] = std::clamp(static_cast<int>(std::floor((p[k] - origin_[k]) * inv_cell_)), 0, dims_[k] - 1);
    if (d[k] > 0) {
      step[k] = 1;
      next[k] = t0 + ((origin_[k] + (c[k] + 1) * cell_) - p[k]) / d[k];
      delta[k] = cell_ / d[k];
    } else if (d[k] < 0) {
      step[k] = -1;
      next[k] = t0 + ((origin_[k] + c[k] * cell_) - p[k]) / d[k];
      delta[k] = -cell_ / d[k];
    } else {
      step[k] = 0;
      next[k] = INFINITY;
      delta[k] = INFINITY;
    }
  }
  float best = INFINITY;
  int best_tri = -1;
  for (;;) {
    int ci = CellIndex(c[0], c[1], c[2]);
    for (int32_t i = cell_start_[static_cast<size_t>(ci)]; i < cell_start_[static_cast<size_t>(ci) + 1]; ++i) {
      int t = cell_tris_[static_cast<size_t>(i)];
      float tt;
      if (RayTriangle(t, o, d, std::min(best, max_t), tt) && tt < best) {
        best = tt;
        best_tri = t;
      }
    }
    int k = (next[0] < next[1]) ? (next[0] < next[2] ? 0 : 2) : (next[1] < next[2] ? 1 : 2);
    float exit_t = next[k];
    // Later cells lie farther along the ray.
    if (best <= exit_t || exit_t > t1) break;
    c[k] += step[k];
    if (c[k] < 0 || c[k] >= dims_[k]) break;
    next[k] += delta[k];
  }
  if (best_tri < 0) return false;
  t_hit = best;
  triangle = best_tri;
  normal = TriangleNormal(best_tri);
  return true;
}

}  // namespace by
