#include "world/ChunkMesher.h"

#include <algorithm>
#include <cstring>
#include <mutex>

#include "platform/runtime/WideBits.h"

namespace by {

// ---- tables -------------------------------------------------------------------------------

const int FACE_TURN[4][12] = {
    {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11},
    {10, 11, 8, 9, 4, 5, 6, 7, 0, 1, 2, 3},
    {2, 3, 0, 1, 4, 5, 6, 7, 10, 11, 8, 9},
    {8, 9, 10, 11, 4, 5, 6, 7, 2, 3, 0, 1},
};

namespace {

// Corners of the six faces (-z, +z, top, bottom, +x, -x) relative to the cell's corner, in
// the order they go to a quad; each is seen from outside the cell.
const Vector3 FACE_CORNERS[6][4] = {
    {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}},
    {{1, 0, 1}, {0, 0, 1}, {0, 1, 1}, {1, 1, 1}},
    {{0, 1, 0}, {1, 1, 0}, {1, 1, 1}, {0, 1, 1}},
    {{0, 0, 1}, {1, 0, 1}, {1, 0, 0}, {0, 0, 0}},
    {{1, 0, 0}, {1, 0, 1}, {1, 1, 1}, {1, 1, 0}},
    {{0, 0, 1}, {0, 0, 0}, {0, 1, 0}, {0, 1, 1}},
};
const Vector3 FACE_NORMALS[6] = {{0, 0, -1}, {0, 0, 1}, {0, 1, 0}, {0, -1, 0}, {1, 0, 0}, {-1, 0, 0}};

// Plant planes: corners relative to the cell and the tile pair (0-based) each shows.
const Vector3 PLANT_CORNERS[4][4] = {
    {{0, 0, 0.5f}, {1, 0, 0.5f}, {1, 1, 0.5f}, {0, 1, 0.5f}},
    {{1, 0, 0.5f}, {0, 0, 0.5f}, {0, 1, 0.5f}, {1, 1, 0.5f}},
    {{0.5f, 0, 0}, {0.5f, 0, 1}, {0.5f, 1, 1}, {0.5f, 1, 0}},
    {{0.5f, 0, 1}, {0.5f, 0, 0}, {0.5f, 1, 0}, {0.5f, 1, 1}},
};
const int PLANT_PAIRS[4] = {0, 1, 4, 5};
const Vector3 PLANT_NORMALS[4] = {{0, 0, -1}, {0, 0, 1}, {1, 0, 0}, {-1, 0, 0}};
// The water surface at 0.9 above its cell's base, seen from above and from below.
const Vector3 WATER_UP[4] = {{0, 0.9f, 0}, {1, 0.9f, 0}, {1, 0.9f, 1}, {0, 0.9f, 1}};
const Vector3 WATER_DOWN[4] = {{0, 0.9f, 0}, {0, 0.9f, 1}, {1, 0.9f, 1}, {1, 0.9f, 0}};

// A column's cells as one bit each, and four-lane float vectors (SSE on desktop, NEON on
// phones), with portable twins where the target has neither.
using wide::Any;
using wide::Bits;
using wide::HighestBit;
using wide::LowestBit;
using V4 = wide::F4;
static_assert(sizeof(Vector3) == 12 && sizeof(Vector2) == 8, "mesh vectors are packed floats");

// A quad's four corners (relative to its cell) and its normal, each as the twelve floats
// they occupy in the mesh, in three vectors.
struct QuadShape {
  V4 c[3], n[3];
  QuadShape(const Vector3 (&k)[4], const Vector3& nm) {
    c[0] = V4{k[0].x, k[0].y, k[0].z, k[1].x};
    c[1] = V4{k[1].y, k[1].z, k[2].x, k[2].y};
    c[2] = V4{k[2].z, k[3].x, k[3].y, k[3].z};
    n[0] = V4{nm.x, nm.y, nm.z, nm.x};
    n[1] = V4{nm.y, nm.z, nm.x, nm.y};
    n[2] = V4{nm.z, nm.x, nm.y, nm.z};
  }
};
// A cell's corner position repeated in the same pattern.
struct CellBase {
  V4 b[3];
  CellBase(float x, float y, float z) : b{{x, y, z, x}, {y, z, x, y}, {z, x, y, z}} {}
  CellBase(const V4& b0, const V4& b1, const V4& b2) : b{b0, b1, b2} {}
};
// A column's cells: the corner of cell y is the column's base plus y in the y lanes. The
// products are exact (y times 0 or 1), so a cell comes out exactly as CellBase(x, y, z).
struct ColumnBase {
  V4 b[3];
  ColumnBase(float x, float z) : b{{x, 0, z, x}, {0, z, x, 0}, {z, x, 0, z}} {}
  CellBase At(int y) const {
    const float fy = static_cast<float>(y);
    const V4 v = {fy, fy, fy, fy};
    return {b[0] + v * V4{0, 1, 0, 0}, b[1] + v * V4{1, 0, 0, 1}, b[2] + v * V4{0, 0, 1, 0}};
  }
};

// The texture coordinates of a quad's four corners for tile (uvx, uvy), inset by 0.0005
// from the tile's edges: corners 0 and 1, then 2 and 3.
struct TileUV {
  V4 a, b;
};
inline TileUV MakeTileUV(int uvx, int uvy, float tw) {
  const float u0 = static_cast<float>(uvx) * tw, v0 = static_cast<float>(uvy) * tw;
  const float ua = u0 + 0.0005f, ub = u0 + tw - 0.0005f, va = v0 + 0.0005f, vb = v0 + tw - 0.0005f;
  return {V4{ua, va, ub, va}, V4{ub, vb, ua, vb}};
}
// The tiles of a cube's six faces, in face order, for one block id and rotation code.
struct FaceTiles {
  TileUV face[6];
};

const QuadShape FACE_SHAPES[6] = {{FACE_CORNERS[0], FACE_NORMALS[0]}, {FACE_CORNERS[1], FACE_NORMALS[1]},
                                   {FACE_CORNERS[2], FACE_NORMALS[2]}, {FACE_CORNERS[3], FACE_NORMALS[3]},
                                   {FACE_CORNERS[4], FACE_NORMALS[4]}, {FACE_CORNERS[5], FACE_NORMALS[5]}};
const QuadShape PLANT_SHAPES[4] = {{PLANT_CORNERS[0], PLANT_NORMALS[0]}, {PLANT_CORNERS[1], PLANT_NORMALS[1]},
                                   {PLANT_CORNERS[2], PLANT_NORMALS[2]}, {PLANT_CORNERS[3], PLANT_NORMALS[3]}};
const QuadShape WATER_SHAPES[2] = {{WATER_UP, Vector3(0, 1, 0)}, {WATER_DOWN, Vector3(0, -1, 0)}};

// Per-id flags for the column masks.
enum : uint8_t { F_OPAQUE = 1, F_SEE = 2, F_TRANS = 4, F_MODEL = 8, F_WATER = 16, F_PLANT = 32 };
constexpr uint8_t F_RARE = F_TRANS | F_MODEL | F_WATER | F_PLANT;

// Kind bit masks of one column, bit y = cell y.
struct ColumnMasks {
  Bits opaque, see, trans, model, water, plant;
  // Cells that differ from the cell below in id or rotation code (and cell 0).
  Bits starts;
};

// A model mesh turned for each rotation code and moved to the cell centre, with its
// normals; kept while its source mesh is unchanged.
struct PreparedModel {
  std::shared_ptr<Mesh> src;
  uint64_t version = 0;
  size_t src_vertices = 0, src_triangles = 0;
  std::vector<Vector2> uv;
  std::vector<int> triangles;
  std::array<std::vector<Vector3>, 4> pos, nrm;
};

std::vector<std::unique_ptr<PreparedModel>>& ModelCache() {
  static std::vector<std::unique_ptr<PreparedModel>> cache;
  return cache;
}

// Drops the prepared copies of meshes nobody else holds any more (or that changed); run
// once per build, before any Prepare, so the pointers Prepare hands out stay valid.
void TrimModelCache() {
  auto& cache = ModelCache();
  std::erase_if(cache, [](const std::unique_ptr<PreparedModel>& p) {
    return p->src.use_count() == 1 || p->version != p->src->version();
  });
}

const PreparedModel* Prepare(const std::shared_ptr<Mesh>& m) {
  auto& cache = ModelCache();
  if (!m) return nullptr;
  for (auto& p : cache)
    if (p->src == m && p->version == m->version() && p->src_vertices == m->vertices.size() &&
        p->src_triangles == m->triangles.size())
      return p.get();
  auto p = std::make_unique<PreparedModel>();
  p->src = m;
  p->version = m->version();
  p->src_vertices = m->vertices.size();
  p->src_triangles = m->triangles.size();
  size_t nv = m->vertices.size();
  p->uv.assign(nv, Vector2(0.0f));
  for (size_t i = 0; i < nv && i < m->uv.size(); ++i) p->uv[i] = m->uv[i];
  // A triangle with an index outside the model would reach into other cells' vertices.
  for (size_t t = 0; t + 2 < m->triangles.size(); t += 3) {
    int a = m->triangles[t], b = m->triangles[t + 1], c = m->triangles[t + 2];
    auto ok = [nv](int i) { return i >= 0 && static_cast<size_t>(i) < nv; };
    if (ok(a) && ok(b) && ok(c)) p->triangles.insert(p->triangles.end(), {a, b, c});
  }
  for (int r = 0; r < 4; ++r) {
    Mesh turned;
    turned.vertices.reserve(nv);
    for (const Vector3& v : m->vertices)
      turned.vertices.push_back(RotatePointAroundPivot(v, Vector3(0.0f), Vector3(-90.0f, 90.0f * r, 0.0f)) +
                                Vector3(0.5f, 0.0f, 0.5f));
    turned.triangles = p->triangles;
    turned.RecalculateNormals();
    p->pos[r] = std::move(turned.vertices);
    p->nrm[r] = std::move(turned.normals);
  }
  cache.push_back(std::move(p));
  return cache.back().get();
}

// Chunk meshes are rebuilt all the time with about the same sizes. Their buffers go back
// to this pool when the last holder drops a mesh, and the next build takes them with their
// size and capacity intact, so a rebuild neither faults in fresh pages nor zero-fills
// buffers it is about to overwrite. Any thread may drop a mesh, hence the lock.
struct BufferPool {
  struct Buffers {
    std::vector<Vector3> vertices, normals;
    std::vector<Vector2> uv;
    std::vector<int> triangles;
  };
  std::mutex lock;
  std::vector<Buffers> free;

  static BufferPool& Get() {
    static BufferPool* pool = new BufferPool;  // outlives every mesh, even at exit
    return *pool;
  }
};

// A mesh with pooled buffers (the largest ones when `large`, else the smallest).
std::shared_ptr<Mesh> NewChunkMesh(bool large) {
  Mesh* m = new Mesh;
  {
    BufferPool& pool = BufferPool::Get();
    std::lock_guard<std::mutex> g(pool.lock);
    if (!pool.free.empty()) {
      size_t best = 0;
      for (size_t i = 1; i < pool.free.size(); ++i) {
        size_t ci = pool.free[i].vertices.size(), cb = pool.free[best].vertices.size();
        if (large ? ci > cb : ci < cb) best = i;
      }
      BufferPool::Buffers& b = pool.free[best];
      m->vertices.swap(b.vertices);
      m->normals.swap(b.normals);
      m->uv.swap(b.uv);
      m->triangles.swap(b.triangles);
      pool.free.erase(pool.free.begin() + static_cast<std::ptrdiff_t>(best));
    }
  }
  return std::shared_ptr<Mesh>(m, [](Mesh* dead) {
    BufferPool& pool = BufferPool::Get();
    {
      std::lock_guard<std::mutex> g(pool.lock);
      if (pool.free.size() < 48 && dead->vertices.capacity() > 0) {
        pool.free.push_back({std::move(dead->vertices), std::move(dead->normals),
                             std::move(dead->uv), std::move(dead->triangles)});
      }
    }
    delete dead;
  });
}

// Writes one mesh through raw pointers into its recycled buffers at their old sizes; grows
// (never overflows) should a count ever fall short.
struct MeshWriter {
  Mesh& m;
  Vector3 lo{1e30f}, hi{-1e30f};
  // Off for the main mesh, whose bounds are taken per column from the face masks.
  bool quad_bounds = true;
  float w;
  size_t nv = 0, nt = 0;
  Vector3 *vp = nullptr, *np = nullptr;
  Vector2* up = nullptr;
  int* tp = nullptr;
  size_t cap_v = 0, cap_t = 0;  // sizes of the buffers behind the pointers

  // Starts writing over whatever the (recycled) buffers hold, at their current sizes.
  MeshWriter(Mesh& mesh, int uvsize) : m(mesh), w(1.0f / static_cast<float>(uvsize)) {
    size_t v = std::max({m.vertices.size(), m.uv.size(), m.normals.size()});
    m.vertices.resize(v);
    m.uv.resize(v);
    m.normals.resize(v);
    Point();
  }
  void Point() {
    vp = m.vertices.data();
    np = m.normals.data();
    up = m.uv.data();
    tp = m.triangles.data();
    cap_v = m.vertices.size();
    cap_t = m.triangles.size();
  }
  void Ensure(size_t add_v, size_t add_t) {
    if (__builtin_expect(nv + add_v <= cap_v && nt + add_t <= cap_t, 1)) return;
    Grow(add_v, add_t);
  }
  __attribute__((noinline)) void Grow(size_t add_v, size_t add_t) {
    size_t v = std::max({m.vertices.size() * 2, nv + add_v, size_t(1024)});
    size_t t = std::max({m.triangles.size() * 2, nt + add_t, size_t(1536)});
    m.vertices.resize(v);
    m.uv.resize(v);
    m.normals.resize(v);
    m.triangles.resize(t);
    Point();
  }

  // One quad as ten 16-byte stores instead of 38 scalar ones: the stores are what a
  // rebuild spends its time on. Corners, normals, tiles and the cell position come
  // pre-shuffled.
  __attribute__((always_inline)) void Quad(const CellBase& base, const QuadShape& q, const TileUV& uv) {
    Ensure(4, 6);
    QuadInRoom(base, q, uv);
  }
  // The same once Ensure has made room for it.
  __attribute__((always_inline)) void QuadInRoom(const CellBase& base, const QuadShape& q, const TileUV& uv) {
    const size_t at = nv, ti = nt;
    const int n = static_cast<int>(at);
    const V4 p0 = base.b[0] + q.c[0], p1 = base.b[1] + q.c[1], p2 = base.b[2] + q.c[2];
    if (quad_bounds) {
      // Corners 0 and 2 are opposite in every quad of this mesher.
      const Vector3 a(p0[0], p0[1], p0[2]), d(p1[2], p1[3], p2[0]);
      lo = glm::min(lo, glm::min(a, d));
      hi = glm::max(hi, glm::max(a, d));
    }
    nv = at + 4;
    nt = ti + 6;
    float* v = reinterpret_cast<float*>(vp + at);
    wide::Store(v, p0);
    wide::Store(v + 4, p1);
    wide::Store(v + 8, p2);
    float* nn = reinterpret_cast<float*>(np + at);
    wide::Store(nn, q.n[0]);
    wide::Store(nn + 4, q.n[1]);
    wide::Store(nn + 8, q.n[2]);
    float* u = reinterpret_cast<float*>(up + at);
    wide::Store(u, uv.a);
    wide::Store(u + 4, uv.b);
    wide::Store4(tp + ti, n, n + 2, n + 1, n);
    wide::Store2(tp + ti + 4, n + 3, n + 2);
  }
  void Quad(const CellBase& base, const QuadShape& q, int uvx, int uvy) {
    Quad(base, q, MakeTileUV(uvx, uvy, w));
  }

  void Model(const PreparedModel& p, int r, const Vector3& base) {
    const auto& pos = p.pos[r];
    const auto& nrm = p.nrm[r];
    Ensure(pos.size(), p.triangles.size());
    const int n = static_cast<int>(nv);
    for (size_t i = 0; i < pos.size(); ++i) {
      Vector3 q = pos[i] + base;
      vp[nv + i] = q;
      np[nv + i] = nrm[i];
      up[nv + i] = p.uv[i];
      lo = glm::min(lo, q);
      hi = glm::max(hi, q);
    }
    for (size_t i = 0; i < p.triangles.size(); ++i) tp[nt + i] = p.triangles[i] + n;
    nv += pos.size();
    nt += p.triangles.size();
  }

  void Extend(const Vector3& a, const Vector3& b) {
    lo = glm::min(lo, a);
    hi = glm::max(hi, b);
  }

  void Finish() {
    m.vertices.resize(nv);
    m.uv.resize(nv);
    m.normals.resize(nv);
    m.triangles.resize(nt);
    m.colors.clear();
    m.bounds = nv == 0 ? Bounds{} : Bounds{lo, hi};
    m.MarkChanged();
  }
};

const int* RowOf(const std::vector<TileRow>* rows, uint8_t id) {
  static const TileRow kNone{};
  if (!rows || id >= rows->size()) return kNone.data();
  return (*rows)[id].data();
}

}  // namespace

// ---- public helpers -----------------------------------------------------------------------

void AddQuad(const Vector3& v0, const Vector3& v1, const Vector3& v2, const Vector3& v3, int uvx,
             int uvy, int v_count, std::vector<Vector3>& temp_verts, std::vector<Vector2>& temp_uvs,
             std::vector<int>& temp_trangles, int uvsize) {
  float w = 1.0f / static_cast<float>(uvsize);
  temp_verts.insert(temp_verts.end(), {v0, v1, v2, v3});
  float u0 = static_cast<float>(uvx) * w, t0 = static_cast<float>(uvy) * w;
  temp_uvs.emplace_back(u0 + 0.0005f, t0 + 0.0005f);
  temp_uvs.emplace_back(u0 + w - 0.0005f, t0 + 0.0005f);
  temp_uvs.emplace_back(u0 + w - 0.0005f, t0 + w - 0.0005f);
  temp_uvs.emplace_back(u0 + 0.0005f, t0 + w - 0.0005f);
  int n = v_count;
  temp_trangles.insert(temp_trangles.end(), {n, n + 2, n + 1, n, n + 3, n + 2});
}

Vector3 RotatePointAroundPivot(const Vector3& point, const Vector3& pivot, const Vector3& angles) {
  return Euler(angles) * (point - pivot) + pivot;
}

MeshingSets MeshingSets::Make(const std::vector<uint8_t>& transparent,
                              const std::vector<uint8_t>& see_through_set,
                              const std::vector<uint8_t>& plants,
                              const std::vector<uint8_t>& models, uint8_t water_id) {
  MeshingSets s;
  s.water = water_id;
  s.model_index.fill(-1);
  auto has = [](const std::vector<uint8_t>& v, int id) {
    return std::find(v.begin(), v.end(), static_cast<uint8_t>(id)) != v.end();
  };
  for (int id = 0; id < 256; ++id) {
    s.see_through[id] = has(see_through_set, id);
    CellKind k = CellKind::Opaque;
    if (id == 0) {
      k = CellKind::Empty;
    } else if (has(models, id)) {
      k = CellKind::Model;
      s.model_index[id] =
          static_cast<int8_t>(std::find(models.begin(), models.end(), id) - models.begin());
    } else if (id == water_id) {
      k = CellKind::Water;
    } else if (has(transparent, id)) {
      k = CellKind::Transparent;
    } else if (has(plants, id)) {
      k = CellKind::Plant;
    }
    s.kind[id] = k;
  }
  return s;
}

// ---- the build ----------------------------------------------------------------------------
//
// Two stages over columns (a column is contiguous in the grid): kind bit masks per column,
// then, column by column, the visible-face masks from the column and its four neighbours
// and the quads in the order x, z, y and, within a cell, face order. The main, water and
// plant meshes are filled in that one walk; each keeps the order its own pass would give.

ChunkMeshes ChunkMesher::Build(const ChunkGridView& g, const MeshingInputs& in) {
  const int sx = g.size_x, sy = std::min(g.size_y, MAX_GRID_HEIGHT), sz = g.size_z;
  if (sx <= 0 || sy <= 0 || sz <= 0 || !g.ids || !in.sets)
    return {std::make_shared<Mesh>(), std::make_shared<Mesh>(), std::make_shared<Mesh>()};
  const MeshingSets& sets = *in.sets;
  const int ncols = sx * sz;

  uint8_t flags[256];
  for (int id = 0; id < 256; ++id) {
    uint8_t f = sets.see_through[id] ? F_SEE : 0;
    switch (sets.kind[id]) {
      case CellKind::Opaque: f |= F_OPAQUE; break;
      case CellKind::Transparent: f |= F_TRANS; break;
      case CellKind::Model: f |= F_MODEL; break;
      case CellKind::Water: f |= F_WATER; break;
      case CellKind::Plant: f |= F_PLANT; break;
      case CellKind::Empty: break;
    }
    flags[id] = f;
  }

  thread_local std::vector<ColumnMasks> column_scratch;
  column_scratch.resize(static_cast<size_t>(ncols));
  // A plain pointer: every use of a thread_local object goes through its init check.
  ColumnMasks* const cols = column_scratch.data();

  // Columns are a few long runs of one block (empty, dirt, the top block, empty): find
  // where the runs start, sixteen cells at a time, then classify each run at once, in
  // 64-cell halves. The first column and the last ones go through a padded copy so the
  // wide reads (one cell below, up to sixteen past the top) stay inside the grid.
  const Bits all = wide::LowBits<Bits>(sy);
  bool any_rare = false;
  alignas(16) uint8_t padded[2][16 + MAX_GRID_HEIGHT + 16] = {};
  uint8_t* const pad_ids = padded[0] + 16;
  uint8_t* const pad_rots = padded[1] + 16;
  const size_t grid_cells = static_cast<size_t>(ncols) * g.size_y;
  const size_t read_span = static_cast<size_t>(sy + 15) & ~size_t(15);
  for (int c = 0; c < ncols; ++c) {
    const size_t start = static_cast<size_t>(c) * g.size_y;
    const uint8_t* col = g.ids + start;
    const uint8_t* rot = g.rots ? g.rots + start : nullptr;
    if (c == 0 || start + read_span > grid_cells) {
      std::memcpy(pad_ids, col, static_cast<size_t>(sy));
      col = pad_ids;
      if (rot) {
        std::memcpy(pad_rots, rot, static_cast<size_t>(sy));
        rot = pad_rots;
      }
    }
    uint64_t starts[2], rot_starts[2] = {0, 0};
    wide::RunStarts(col, sy, starts);
    if (rot) wide::RunStarts(rot, sy, rot_starts);
    uint64_t op[2] = {0, 0}, see[2] = {0, 0}, filled[2] = {0, 0};
    uint8_t rare_seen = 0;
    for (int half = 0; half < 2; ++half) {
      const int n = std::min(sy - 64 * half, 64);
      if (n <= 0) break;
      const uint8_t* hc = col + 64 * half;
      uint64_t rest = starts[half] & ~uint64_t(1);  // the half's cell 0 starts a run too
      uint64_t o = 0, s_ = 0, fl = 0;
      for (int a = 0; a < n;) {
        const int b = rest ? __builtin_ctzll(rest) : n;
        rest &= rest - 1;
        const uint8_t id = hc[a];
        const uint8_t f = flags[id];
        const uint64_t run = (~uint64_t(0) << a) & (~uint64_t(0) >> (64 - b));
        o |= run & -static_cast<uint64_t>(f & F_OPAQUE);
        s_ |= run & -static_cast<uint64_t>((f >> 1) & 1);
        fl |= run & -static_cast<uint64_t>(id != 0);
        rare_seen |= f;
        a = b;
      }
      op[half] = o, see[half] = s_, filled[half] = fl;
    }
    const Bits fill = wide::Join(filled[1], filled[0]);
    const int top = fill ? HighestBit(fill) + 1 : 0;  // cells [top, sy) are empty
    ColumnMasks& m = cols[c];
    m.opaque = wide::Join(op[1], op[0]);
    m.see = wide::Join(see[1], see[0]) | (all & ~wide::LowBits<Bits>(top));
    m.starts = wide::Join(starts[1] | rot_starts[1], starts[0] | rot_starts[0]);
    m.trans = m.model = m.water = m.plant = 0;
    if (rare_seen & F_RARE) {
      any_rare = true;
      for (int y = 0; y < top; ++y) {
        uint8_t f = flags[col[y]];
        if (!(f & F_RARE)) continue;
        Bits b = Bits(1) << y;
        if (f & F_TRANS) m.trans |= b;
        if (f & F_MODEL) m.model |= b;
        if (f & F_WATER) m.water |= b;
        if (f & F_PLANT) m.plant |= b;
      }
    }
  }

  const PreparedModel* prepared[4] = {nullptr, nullptr, nullptr, nullptr};
  TrimModelCache();
  if (in.models)
    for (size_t i = 0; i < 4 && i < in.models->size(); ++i) prepared[i] = Prepare((*in.models)[i]);

  // The three meshes take recycled buffers at their old sizes: the main mesh the largest.
  ChunkMeshes out{NewChunkMesh(true), NewChunkMesh(false), NewChunkMesh(false)};
  MeshWriter main(*out.main, in.uvsize), water(*out.water, in.uvsize), plants(*out.plants, in.uvsize);
  main.quad_bounds = false;
  Bits face_heights[7] = {0, 0, 0, 0, 0, 0, 0};  // [6]: transparent and model cells (whole boxes)
  // Which faces (bit k; bit 6 for whole boxes) show anywhere in each x row and z row.
  thread_local std::vector<uint8_t> row_faces_scratch;
  row_faces_scratch.assign(static_cast<size_t>(sx + sz), 0);
  uint8_t* const x_faces = row_faces_scratch.data();
  uint8_t* const z_faces = x_faces + sx;
  const int* rows[256];  // every id's tile row, or a row of zeros for an id without one
  for (int id = 0; id < 256; ++id) rows[id] = RowOf(in.uvtables, static_cast<uint8_t>(id));
  const float tile_w = 1.0f / static_cast<float>(in.uvsize);
  const TileUV water_tile = MakeTileUV(rows[sets.water][4], rows[sets.water][5], tile_w);
  FaceTiles box_tiles;  // model blocks' invisible box
  for (TileUV& t : box_tiles.face) t = MakeTileUV(0, 0, tile_w);
  // The six face tiles of each (id, rotation code) met in this build, worked out once:
  // a chunk holds a handful of block kinds.
  thread_local std::vector<FaceTiles> tiles_scratch;
  thread_local std::vector<uint8_t> tiles_known_scratch;
  tiles_scratch.resize(256 * 4);
  tiles_known_scratch.assign(256 * 4, 0);
  FaceTiles* const tiles = tiles_scratch.data();
  uint8_t* const tiles_known = tiles_known_scratch.data();
  auto tiles_of = [&](uint8_t id, int rot) -> const FaceTiles& {
    const int key = id * 4 + rot;
    if (__builtin_expect(!tiles_known[key], 0)) {
      const int* row = rows[id];
      const int* t = FACE_TURN[rot];
      for (int k = 0; k < 6; ++k) tiles[key].face[k] = MakeTileUV(row[t[2 * k]], row[t[2 * k + 1]], tile_w);
      tiles_known[key] = 1;
    }
    return tiles[key];
  };
  Vector3 face_lo[6], face_hi[6];  // the corner box of each face, relative to its cell
  for (int k = 0; k < 6; ++k) {
    face_lo[k] = face_hi[k] = FACE_CORNERS[k][0];
    for (const Vector3& c : FACE_CORNERS[k]) {
      face_lo[k] = glm::min(face_lo[k], c);
      face_hi[k] = glm::max(face_hi[k], c);
    }
  }

  for (int x = 0; x < sx; ++x) {
    for (int z = 0; z < sz; ++z) {
      const int c = x * sz + z;
      const ColumnMasks& m = cols[c];
      const size_t col0 = static_cast<size_t>(c) * g.size_y;
      // Visible faces of the opaque cells: the neighbour across is see-through (or outside).
      Bits f[6];
      f[0] = m.opaque & (z > 0 ? cols[c - 1].see : all);
      f[1] = m.opaque & (z < sz - 1 ? cols[c + 1].see : all);
      f[2] = m.opaque & ((m.see >> 1) | (Bits(1) << (sy - 1)));
      f[3] = m.opaque & ((m.see << 1) | Bits(1));
      f[4] = m.opaque & (x < sx - 1 ? cols[c + sz].see : all);
      f[5] = m.opaque & (x > 0 ? cols[c - sz].see : all);
      const Bits boxes = m.trans | m.model;
      // Bounds: which faces this column shows, and every face's heights, gathered cheaply
      // here and turned into the box once at the end.
      face_heights[0] |= f[0], face_heights[1] |= f[1], face_heights[2] |= f[2];
      face_heights[3] |= f[3], face_heights[4] |= f[4], face_heights[5] |= f[5];
      face_heights[6] |= boxes;
      const uint8_t shown = static_cast<uint8_t>(Any(f[0]) | (Any(f[1]) << 1) | (Any(f[2]) << 2) |
                                                 (Any(f[3]) << 3) | (Any(f[4]) << 4) | (Any(f[5]) << 5) |
                                                 (Any(boxes) << 6));
      x_faces[x] |= shown;
      z_faces[z] |= shown;
      const ColumnBase column(static_cast<float>(x), static_cast<float>(z));
      // Cells with something to draw in the main mesh, bottom up, in two 64-cell halves so
      // the per-cell work is plain 64-bit arithmetic.
      for (int half = 0; half < 2; ++half) {
        const int sh = half * 64;
        const auto part = [half](Bits v) { return half ? wide::Hi(v) : wide::Lo(v); };
        const uint64_t F[6] = {part(f[0]), part(f[1]), part(f[2]), part(f[3]), part(f[4]), part(f[5])};
        const uint64_t opq = part(m.opaque), trn = part(m.trans);
        const uint64_t shown = F[0] | F[1] | F[2] | F[3] | F[4] | F[5];
        uint64_t cells = shown | part(boxes);
        if (!cells) continue;  // terrain rarely reaches the upper half
        // Bit y: opaque cell y carries on the run of cell y - 1 (same id, rotation code and
        // faces shown). Chunk walls are long such runs of one side face each.
        const uint64_t changed = (F[0] ^ (F[0] << 1)) | (F[1] ^ (F[1] << 1)) | (F[2] ^ (F[2] << 1)) |
                                 (F[3] ^ (F[3] << 1)) | (F[4] ^ (F[4] << 1)) | (F[5] ^ (F[5] << 1));
        const uint64_t carry = ~changed & ~part(m.starts) & shown & (shown << 1);
        while (cells) {
          const int b = __builtin_ctzll(cells);
          cells &= cells - 1;
          const int y = sh + b;
          const uint8_t id = g.ids[col0 + y];
          const CellBase cell = column.At(y);
          if ((opq >> b) & 1) {
            // Codes above 3 are never stored by edits; they draw as their low two bits.
            const TileUV* t = tiles_of(id, (g.rots ? g.rots[col0 + y] : 0) & 3).face;
            const int run = 1 + __builtin_ctzll(~((carry >> b) >> 1));
            if (run == 1) {
              // One test per face in face order: each is well predicted on its own (most
              // cells show only their top or only their bottom), unlike a loop over the bits.
              if ((F[0] >> b) & 1) main.Quad(cell, FACE_SHAPES[0], t[0]);
              if ((F[1] >> b) & 1) main.Quad(cell, FACE_SHAPES[1], t[1]);
              if ((F[2] >> b) & 1) main.Quad(cell, FACE_SHAPES[2], t[2]);
              if ((F[3] >> b) & 1) main.Quad(cell, FACE_SHAPES[3], t[3]);
              if ((F[4] >> b) & 1) main.Quad(cell, FACE_SHAPES[4], t[4]);
              if ((F[5] >> b) & 1) main.Quad(cell, FACE_SHAPES[5], t[5]);
              continue;
            }
            // A run: the same faces and tiles cell after cell, one step up each time.
            int faces[6], nf = 0;
            for (int k = 0; k < 6; ++k)
              if ((F[k] >> b) & 1) faces[nf++] = k;
            main.Ensure(static_cast<size_t>(4 * nf * run), static_cast<size_t>(6 * nf * run));
            CellBase at = cell;
            const auto step = [&at] {
              at.b[0] += V4{0, 1, 0, 0};
              at.b[1] += V4{1, 0, 0, 1};
              at.b[2] += V4{0, 0, 1, 0};
            };
            if (nf == 1) {  // a wall
              const QuadShape& shape = FACE_SHAPES[faces[0]];
              const TileUV tile = t[faces[0]];
              for (int i = 0; i < run; ++i, step()) main.QuadInRoom(at, shape, tile);
            } else {
              for (int i = 0; i < run; ++i, step())
                for (int j = 0; j < nf; ++j) main.QuadInRoom(at, FACE_SHAPES[faces[j]], t[faces[j]]);
            }
            cells &= b + run >= 64 ? 0 : ~uint64_t(0) << (b + run);
          } else {
            // A transparent cube shows its own six tiles unturned. A model block draws its
            // mesh, then an invisible unit box (tile 0, 0) that the player stands on and
            // aims at.
            const TileUV* t = box_tiles.face;
            if ((trn >> b) & 1) {
              t = tiles_of(id, 0).face;
            } else {
              const int r = (g.rots ? g.rots[col0 + y] : 0) & 3;
              const Vector3 base(static_cast<float>(x), static_cast<float>(y), static_cast<float>(z));
              if (const PreparedModel* p = prepared[sets.model_index[id] & 3]) main.Model(*p, r, base);
            }
            for (int k = 0; k < 6; ++k) main.Quad(cell, FACE_SHAPES[k], t[k]);
          }
        }
        if (sy <= 64) break;
      }
      if (!any_rare) continue;
      for (Bits s = m.water & ~(m.water >> 1); s; s = wide::DropLowest(s)) {
        const CellBase cell = column.At(LowestBit(s));
        water.Quad(cell, WATER_SHAPES[0], water_tile);
        water.Quad(cell, WATER_SHAPES[1], water_tile);
      }
      for (Bits s = m.plant; s; s = wide::DropLowest(s)) {
        const int y = LowestBit(s);
        const CellBase cell = column.At(y);
        const int* row = rows[g.ids[col0 + y]];
        for (int k = 0; k < 4; ++k)
          plants.Quad(cell, PLANT_SHAPES[k], row[2 * PLANT_PAIRS[k]], row[2 * PLANT_PAIRS[k] + 1]);
      }
    }
  }
  for (int k = 0; k < 7; ++k) {
    if (!face_heights[k]) continue;
    const uint8_t bit = static_cast<uint8_t>(1 << k);
    int x0 = 0, x1 = sx - 1, z0 = 0, z1 = sz - 1;
    while (!(x_faces[x0] & bit)) ++x0;
    while (!(x_faces[x1] & bit)) --x1;
    while (!(z_faces[z0] & bit)) ++z0;
    while (!(z_faces[z1] & bit)) --z1;
    const Vector3 lo_off = k < 6 ? face_lo[k] : Vector3(0.0f), hi_off = k < 6 ? face_hi[k] : Vector3(1.0f);
    main.Extend(Vector3(static_cast<float>(x0), static_cast<float>(LowestBit(face_heights[k])), static_cast<float>(z0)) + lo_off,
                Vector3(static_cast<float>(x1), static_cast<float>(HighestBit(face_heights[k])), static_cast<float>(z1)) + hi_off);
  }
  main.Finish();
  water.Finish();
  plants.Finish();
  return out;
}

}  // namespace by
