#include "platform/physics/TriangleGridShape.h"

#include <climits>
#include <cmath>
#include <cstring>

namespace by {

TriangleGridShape::TriangleGridShape() = default;

namespace {
// glm's min and max, written on plain floats: the vector forms cost most of a build.
inline float Min(float a, float b) { return b < a ? b : a; }
inline float Max(float a, float b) { return a < b ? b : a; }

// Copies the triangles whose three indices are below nv (out = room for all of them);
// returns how many indices were kept.
size_t KeepValid(const int* in, size_t ni, size_t nv, int32_t* out) {
  size_t kept = 0;
  for (size_t i = 0; i < ni; i += 3) {
    int a = in[i], b = in[i + 1], c = in[i + 2];
    auto u = [](int v) { return static_cast<size_t>(static_cast<unsigned>(v)); };
    bool ok = u(a) < nv && u(b) < nv && u(c) < nv;
    out[kept] = a;
    out[kept + 1] = b;
    out[kept + 2] = c;
    kept += ok ? 3 : 0;
  }
  return kept;
}
}  // namespace

void TriangleGridShape::Build(const Mesh& mesh) {
  // Let go of a shared mesh only once copied: it may be the very mesh given.
  const std::shared_ptr<const Mesh> was = std::move(shared_);
  tris_shared_ = false;
  own_verts_.assign(mesh.vertices.begin(), mesh.vertices.end());
  const size_t ni = mesh.triangles.size() / 3 * 3;
  own_tris_.resize(ni);
  own_tris_.resize(KeepValid(mesh.triangles.data(), ni, own_verts_.size(), own_tris_.data()));
  verts_ = own_verts_.data();
  n_verts_ = own_verts_.size();
  tris_ = own_tris_.data();
  n_tris_ = own_tris_.size() / 3;
  Bucket();
}

void TriangleGridShape::Build(std::shared_ptr<const Mesh> mesh) {
  if (!mesh) {
    Release();
    return;
  }
  shared_ = std::move(mesh);
  const Mesh& m = *shared_;
  std::vector<Vector3>().swap(own_verts_);
  verts_ = m.vertices.data();
  n_verts_ = m.vertices.size();
  const size_t ni = m.triangles.size() / 3 * 3;
  // Mostly every triangle is sound and the mesh's own indices serve; else keep the sound.
  const int* in = m.triangles.data();
  // Vertex counts beyond int range leave every index in range.
  const int32_t nv = static_cast<int32_t>(std::min<size_t>(n_verts_, INT32_MAX));
  int32_t bad = 0;  // a plain or-reduction of compares, which the compiler makes vector code of
  for (size_t i = 0; i < ni; ++i) bad |= static_cast<int32_t>(in[i] < 0) | static_cast<int32_t>(in[i] >= nv);
  const bool all_ok = bad == 0;
  tris_shared_ = all_ok;
  if (all_ok) {
    std::vector<int32_t>().swap(own_tris_);
    tris_ = in;
    n_tris_ = ni / 3;
  } else {
    own_tris_.resize(ni);
    own_tris_.resize(KeepValid(in, ni, n_verts_, own_tris_.data()));
    tris_ = own_tris_.data();
    n_tris_ = own_tris_.size() / 3;
  }
  Bucket();
}

void TriangleGridShape::Release() {
  shared_.reset();
  tris_shared_ = false;
  own_verts_.clear();
  own_tris_.clear();
  verts_ = own_verts_.data();
  tris_ = own_tris_.data();
  n_verts_ = n_tris_ = 0;
  Bucket();
}

void TriangleGridShape::Bucket() {
  cell_tris_.clear();
  const int n = triangleCount();
  if (n == 0) {
    dims_[0] = dims_[1] = dims_[2] = 1;
    min_ = max_ = origin_ = Vector3(0.0f);
    cell_start_.assign(2, 0);
    return;
  }
  {
    // Bounds of the vertices four at a time, as twelve lanes of x y z x y z ... (three
    // vector min and max steps where the compiler has vector types); the lanes of each
    // axis are joined after.
    const Vector3 first = verts_[static_cast<size_t>(tris_[0])];
    float lo[12], hi[12];
    for (int j = 0; j < 12; ++j) lo[j] = hi[j] = first[j % 3];
    const float* f = &verts_[0].x;
    const size_t nf = n_verts_ * 3, blocks = nf / 12 * 12;
#if defined(__GNUC__)
    typedef float F4 __attribute__((vector_size(16)));
    F4 l[3], h[3];
    std::memcpy(l, lo, sizeof l);
    std::memcpy(h, hi, sizeof h);
    for (size_t i = 0; i < blocks; i += 12)
      for (int j = 0; j < 3; ++j) {
        F4 v;
        std::memcpy(&v, f + i + static_cast<size_t>(j) * 4, sizeof v);
        l[j] = v < l[j] ? v : l[j];
        h[j] = h[j] < v ? v : h[j];
      }
    std::memcpy(lo, l, sizeof l);
    std::memcpy(hi, h, sizeof h);
#else
    for (size_t i = 0; i < blocks; i += 12)
      for (int j = 0; j < 12; ++j) {
        lo[j] = Min(lo[j], f[i + static_cast<size_t>(j)]);
        hi[j] = Max(hi[j], f[i + static_cast<size_t>(j)]);
      }
#endif
    for (size_t i = blocks; i < nf; ++i) {
      lo[i % 3] = Min(lo[i % 3], f[i]);
      hi[i % 3] = Max(hi[i % 3], f[i]);
    }
    for (int j = 3; j < 12; ++j) {
      lo[j % 3] = Min(lo[j % 3], lo[j]);
      hi[j % 3] = Max(hi[j % 3], hi[j]);
    }
    min_ = Vector3(lo[0], lo[1], lo[2]);
    max_ = Vector3(hi[0], hi[1], hi[2]);
  }
  // About two triangles per cell; flat meshes grow the cell until the grid is small. Cells
  // of whole units on a whole-unit corner put each face of a block mesh in one cell.
  Vector3 e = glm::max(max_ - min_, Vector3(1e-3f));
  float cell = std::cbrt(e.x * e.y * e.z / std::max(1.0f, n * 0.5f));
  cell = std::max(cell, 0.25f);
  if (cell >= 0.5f) cell = std::ceil(cell);
  origin_ = glm::floor(min_);
  Vector3 ext = max_ - origin_;
  const double max_cells = 4.0 * n + 64.0;
  for (;;) {
    for (int k = 0; k < 3; ++k) dims_[k] = std::min(1024, static_cast<int>(ext[k] / cell) + 1);
    if (static_cast<double>(dims_[0]) * dims_[1] * dims_[2] <= max_cells) break;
    cell *= 2.0f;
  }
  cell_ = cell;
  inv_cell_ = 1.0f / cell;

  // Counting sort of the triangles into the cells their bounds overlap: counts, then start
  // offsets, then a fill that leaves each start at the next cell's start. Most triangles
  // lie in one cell and keep just its index; the rest keep their cell range.
  const size_t ncells = static_cast<size_t>(dims_[0]) * dims_[1] * dims_[2];
  cell_start_.assign(ncells + 1, 0);
  // Build scratch, one per thread rather than per shape: a loaded world holds hundreds.
  const float top[3] = {static_cast<float>(dims_[0] - 1), static_cast<float>(dims_[1] - 1),
                        static_cast<float>(dims_[2] - 1)};
  const float wall = kWallEps * inv_cell_;
  keys_.resize(static_cast<size_t>(n));
  ranges_.clear();
  // The triangle's cell range: its bounds in cells clamped to the grid (a NaN to 0), the
  // upper ends open.
#if defined(__GNUC__)
  // Vertices in cells as four-float vectors, so a triangle's range is a few vector steps.
  typedef float F4 __attribute__((vector_size(16)));
  typedef int32_t I4 __attribute__((vector_size(16)));
  thread_local std::vector<F4> grid_verts;
  grid_verts.resize(n_verts_);
  F4* const gv = grid_verts.data();  // a plain pointer: thread_local uses go through a check
  const F4 o4 = {origin_.x, origin_.y, origin_.z, 0.0f}, zero4 = {0.0f, 0.0f, 0.0f, 0.0f},
           top4 = {top[0], top[1], top[2], 0.0f};
  for (size_t i = 0; i < n_verts_; ++i) {
    const Vector3& v = verts_[i];
    gv[i] = (F4{v.x, v.y, v.z, 0.0f} - o4) * inv_cell_;
  }
  for (int t = 0; t < n; ++t) {
    const F4 g0 = gv[static_cast<size_t>(tris_[static_cast<size_t>(t) * 3])];
    const F4 g1 = gv[static_cast<size_t>(tris_[static_cast<size_t>(t) * 3 + 1])];
    const F4 g2 = gv[static_cast<size_t>(tris_[static_cast<size_t>(t) * 3 + 2])];
    const F4 mn = g1 < g0 ? g1 : g0, mx = g0 < g1 ? g1 : g0;
    F4 lo = g2 < mn ? g2 : mn, hi = (mx < g2 ? g2 : mx) - wall;
    lo = zero4 < lo ? lo : zero4;
    lo = top4 < lo ? top4 : lo;
    hi = zero4 < hi ? hi : zero4;
    hi = top4 < hi ? top4 : hi;
    const I4 il = __builtin_convertvector(lo, I4);
    I4 ih = __builtin_convertvector(hi, I4);
    ih = il < ih ? ih : il;
    const int x0 = il[0], y0 = il[1], z0 = il[2], x1 = ih[0], y1 = ih[1], z1 = ih[2];
#else
  thread_local std::vector<Vector3> grid_verts;
  grid_verts.resize(n_verts_);
  Vector3* const gv = grid_verts.data();  // a plain pointer: thread_local uses go through a check
  for (size_t i = 0; i < n_verts_; ++i) gv[i] = (verts_[i] - origin_) * inv_cell_;
  for (int t = 0; t < n; ++t) {
    const Vector3& g0 = gv[static_cast<size_t>(tris_[static_cast<size_t>(t) * 3])];
    const Vector3& g1 = gv[static_cast<size_t>(tris_[static_cast<size_t>(t) * 3 + 1])];
    const Vector3& g2 = gv[static_cast<size_t>(tris_[static_cast<size_t>(t) * 3 + 2])];
    int cl[3], ch[3];
    for (int k = 0; k < 3; ++k) {
      float lo = Min(top[k], Max(0.0f, Min(g0[k], Min(g1[k], g2[k]))));
      float hi = Min(top[k], Max(0.0f, Max(g0[k], Max(g1[k], g2[k])) - wall));
      cl[k] = static_cast<int>(lo);
      ch[k] = std::max(cl[k], static_cast<int>(hi));
    }
    const int x0 = cl[0], y0 = cl[1], z0 = cl[2], x1 = ch[0], y1 = ch[1], z1 = ch[2];
#endif
    if (x0 == x1 && y0 == y1 && z0 == z1) {
      int c = CellIndex(x0, y0, z0);
      keys_[static_cast<size_t>(t)] = c;
      ++cell_start_[static_cast<size_t>(c)];
      continue;
    }
    keys_[static_cast<size_t>(t)] = -1 - static_cast<int32_t>(ranges_.size() / 6);
    for (int v : {x0, y0, z0, x1, y1, z1}) ranges_.push_back(v);
    for (int z = z0; z <= z1; ++z)
      for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) ++cell_start_[static_cast<size_t>(CellIndex(x, y, z))];
  }
  int32_t sum = 0;
  for (size_t c = 0; c < ncells; ++c) {
    int32_t k = cell_start_[c];
    cell_start_[c] = sum;
    sum += k;
  }
  cell_tris_.resize(static_cast<size_t>(sum));
  int32_t* start = cell_start_.data();
  int32_t* out = cell_tris_.data();
  for (int t = 0; t < n; ++t) {
    int32_t key = keys_[static_cast<size_t>(t)];
    if (key >= 0) {
      out[start[key]++] = t;
      continue;
    }
    const int* r = &ranges_[static_cast<size_t>(-1 - key) * 6];
    for (int z = r[2]; z <= r[5]; ++z)
      for (int y = r[1]; y <= r[4]; ++y)
        for (int x = r[0]; x <= r[3]; ++x) out[start[CellIndex(x, y, z)]++] = t;
  }
  for (size_t c = ncells; c > 0; --c) cell_start_[c] = cell_start_[c - 1];
  cell_start_[0] = 0;
}

void TriangleGridShape::CellRange(const Vector3& lo, const Vector3& hi, int out_lo[3], int out_hi[3]) const {
  for (int k = 0; k < 3; ++k) {
    out_lo[k] = CellOf(lo[k] - kWallEps, k);
    out_hi[k] = CellOf(hi[k], k);
  }
}

void TriangleGridShape::getAabb(const btTransform& t, btVector3& aabbMin, btVector3& aabbMax) const {
  Vector3 a = ScaleUp(min_), b = ScaleUp(max_);
  PosedBox(t, glm::min(a, b), glm::max(a, b), aabbMin, aabbMax);
}

void TriangleGridShape::setLocalScaling(const btVector3& scaling) {
  scaling_ = scaling;
  scale_ = Vector3(scaling.x(), scaling.y(), scaling.z());
}

Vector3 TriangleGridShape::TriangleNormal(int tri) const {
  Vector3 p0, p1, p2;
  if (!Live() || tri < 0 || static_cast<size_t>(tri) >= n_tris_ || !Corners(tri, p0, p1, p2)) return Vector3(0, 1, 0);
  Vector3 n = glm::cross(p1 - p0, p2 - p0) / scale_;
  float l = glm::length(n);
  return l > 0 ? n / l : Vector3(0, 1, 0);
}

bool TriangleGridShape::RayTriangle(int tri, const Vector3& o, const Vector3& d, float max_t, float& t) const {
  Vector3 p0, p1, p2;
  return Corners(tri, p0, p1, p2) && RayMeetsTriangle(o, d, p0, p1, p2, max_t, t);
}

bool TriangleGridShape::Raycast(const Vector3& origin_s, const Vector3& dir_s, float max_t, float& t_hit,
                                Vector3& normal, int& triangle) const {
  if (!Live()) return false;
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
