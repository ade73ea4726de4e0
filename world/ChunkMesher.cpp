#include "world/ChunkMesher.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <cmath>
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

const Vector3 FACE_CORNERS[6][4] = {
    {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}},
    {{1, 0, 1}, {0, 0, 1}, {0, 1, 1}, {1, 1, 1}},
    {{0, 1, 0}, {1, 1, 0}, {1, 1, 1}, {0, 1, 1}},
    {{0, 0, 1}, {1, 0, 1}, {1, 0, 0}, {0, 0, 0}},
    {{1, 0, 0}, {1, 0, 1}, {1, 1, 1}, {1, 1, 0}},
    {{0, 0, 1}, {0, 0, 0}, {0, 1, 0}, {0, 1, 1}},
};
const Vector3 FACE_NORMALS[6] = {{0, 0, -1}, {0, 0, 1}, {0, 1, 0}, {0, -1, 0}, {1, 0, 0}, {-1, 0, 0}};

Vector3 ModelVertexInCell(const Vector3& v, int rot) {
  return RotatePointAroundPivot(v, Vector3(0.0f), Vector3(-90.0f, 90.0f * static_cast<float>(rot), 0.0f)) +
         Vector3(0.5f, 0.0f, 0.5f);
}

namespace {

// Plant planes: corners relative to the cell and the tile pair (0-based) each shows.
const Vector3 PLANT_CORNERS[4][4] = {
    {{0, 0, 0.5f}, {1, 0, 0.5f}, {1, 1, 0.5f}, {0, 1, 0.5f}},
    {{1, 0, 0.5f}, {0, 0, 0.5f}, {0, 1, 0.5f}, {1, 1, 0.5f}},
    {{0.5f, 0, 0}, {0.5f, 0, 1}, {0.5f, 1, 1}, {0.5f, 1, 0}},
    {{0.5f, 0, 1}, {0.5f, 0, 0}, {0.5f, 1, 0}, {0.5f, 1, 1}},
};
const int PLANT_PAIRS[4] = {0, 1, 4, 5};
const Vector3 PLANT_NORMALS[4] = {{0, 0, -1}, {0, 0, 1}, {1, 0, 0}, {-1, 0, 0}};
// The water surface, seen from above and from below.
constexpr float WY = WATER_SURFACE_Y;
const Vector3 WATER_UP[4] = {{0, WY, 0}, {1, WY, 0}, {1, WY, 1}, {0, WY, 1}};
const Vector3 WATER_DOWN[4] = {{0, WY, 0}, {0, WY, 1}, {1, WY, 1}, {1, WY, 0}};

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
// The same pieces in the block format (BlockVertex): a vertex is one 64-bit word, bytes
// x y z code u v 0 0, and a quad's corners are its cell's word plus the shape's and the
// tile's words (no byte carries into the next: positions stay below 256).
static_assert(std::endian::native == std::endian::little, "block vertices are written as little-endian words");
constexpr uint64_t Word(uint64_t x, uint64_t y, uint64_t z, uint64_t code, uint64_t u, uint64_t v) {
  return x | y << 8 | z << 16 | code << 24 | u << 32 | v << 40;
}
struct BlockShape {
  uint64_t c[4];
  // Corners relative to the cell; a fraction (0.9 up, 0.5 across) becomes the offset number.
  BlockShape(const Vector3 (&k)[4], int normal) {
    for (int i = 0; i < 4; ++i) {
      const Vector3 w = glm::floor(k[i]);
      const Vector3 f = k[i] - w;
      int off = 0;
      for (int o = 1; o < 4; ++o)
        if (f == Vector3(BLOCK_OFFSETS[o][0], BLOCK_OFFSETS[o][1], BLOCK_OFFSETS[o][2])) off = o;
      c[i] = Word(static_cast<uint64_t>(w.x), static_cast<uint64_t>(w.y), static_cast<uint64_t>(w.z),
                  static_cast<uint64_t>(normal | off << 3), 0, 0);
    }
  }
};
struct BlockCell {
  uint64_t b;
};
struct BlockColumn {
  uint64_t b;
  BlockColumn(int x, int z) : b(Word(static_cast<uint64_t>(x), 0, static_cast<uint64_t>(z), 0, 0, 0)) {}
  BlockCell At(int y) const { return {b + (static_cast<uint64_t>(y) << 8)}; }
};
// A tile's edges at the four corners: (near, near), (far, near), (far, far), (near, far).
struct BlockTile {
  uint64_t t[4];
};
inline BlockTile MakeBlockTile(int uvx, int uvy) {
  const uint64_t ua = 2 * static_cast<uint64_t>(uvx), va = 2 * static_cast<uint64_t>(uvy);
  return {{Word(0, 0, 0, 0, ua, va), Word(0, 0, 0, 0, ua + 1, va), Word(0, 0, 0, 0, ua + 1, va + 1),
           Word(0, 0, 0, 0, ua, va + 1)}};
}
// Tiles the block format can name: edges are bytes.
inline bool BlockTileFits(int t) { return t >= 0 && t <= 127; }

// The tiles of a cube's six faces, in face order, for one block id and rotation code, in
// both formats.
struct FaceTiles {
  TileUV face[6];
  BlockTile block[6];
};

const QuadShape FACE_SHAPES[6] = {{FACE_CORNERS[0], FACE_NORMALS[0]}, {FACE_CORNERS[1], FACE_NORMALS[1]},
                                   {FACE_CORNERS[2], FACE_NORMALS[2]}, {FACE_CORNERS[3], FACE_NORMALS[3]},
                                   {FACE_CORNERS[4], FACE_NORMALS[4]}, {FACE_CORNERS[5], FACE_NORMALS[5]}};
const QuadShape PLANT_SHAPES[4] = {{PLANT_CORNERS[0], PLANT_NORMALS[0]}, {PLANT_CORNERS[1], PLANT_NORMALS[1]},
                                   {PLANT_CORNERS[2], PLANT_NORMALS[2]}, {PLANT_CORNERS[3], PLANT_NORMALS[3]}};
const QuadShape WATER_SHAPES[2] = {{WATER_UP, Vector3(0, 1, 0)}, {WATER_DOWN, Vector3(0, -1, 0)}};
const BlockShape BLOCK_FACE_SHAPES[6] = {{FACE_CORNERS[0], 0}, {FACE_CORNERS[1], 1}, {FACE_CORNERS[2], 2},
                                         {FACE_CORNERS[3], 3}, {FACE_CORNERS[4], 4}, {FACE_CORNERS[5], 5}};
const BlockShape BLOCK_PLANT_SHAPES[4] = {{PLANT_CORNERS[0], 0}, {PLANT_CORNERS[1], 1}, {PLANT_CORNERS[2], 4},
                                          {PLANT_CORNERS[3], 5}};
const BlockShape BLOCK_WATER_SHAPES[2] = {{WATER_UP, 2}, {WATER_DOWN, 3}};

// The two formats as the column walk sees them: a column's base, a cell in it, the step
// one cell up, quad shapes and tiles.
struct FloatFormat {
  using Column = ColumnBase;
  using Cell = CellBase;
  using Shape = QuadShape;
  using Tile = TileUV;
  static Column MakeColumn(int x, int z) { return {static_cast<float>(x), static_cast<float>(z)}; }
  static void Step(Cell& at) {
    at.b[0] += V4{0, 1, 0, 0};
    at.b[1] += V4{1, 0, 0, 1};
    at.b[2] += V4{0, 0, 1, 0};
  }
  static const Shape* Faces() { return FACE_SHAPES; }
  static const Shape* Plants() { return PLANT_SHAPES; }
  static const Shape* Water() { return WATER_SHAPES; }
  static const Tile* TilesOf(const FaceTiles& f) { return f.face; }
};
struct BlockFormat {
  using Column = BlockColumn;
  using Cell = BlockCell;
  using Shape = BlockShape;
  using Tile = BlockTile;
  static Column MakeColumn(int x, int z) { return {x, z}; }
  static void Step(Cell& at) { at.b += uint64_t(1) << 8; }
  static const Shape* Faces() { return BLOCK_FACE_SHAPES; }
  static const Shape* Plants() { return BLOCK_PLANT_SHAPES; }
  static const Shape* Water() { return BLOCK_WATER_SHAPES; }
  static const Tile* TilesOf(const FaceTiles& f) { return f.block; }
};

// Per-id flags for the column masks.
enum : uint8_t { F_OPAQUE = 1, F_SEE = 2, F_TRANS = 4, F_MODEL = 8, F_WATER = 16, F_PLANT = 32 };
constexpr uint8_t F_RARE = F_TRANS | F_MODEL | F_WATER | F_PLANT;

// Kind bit masks of one column, bit y = cell y.
struct ColumnMasks {
  Bits opaque, see, trans, model, water, plant;
  // Cells that differ from the cell below in id or rotation code (and cell 0).
  Bits starts;
  // The rare kinds' flags met in the column, and C_TALL when an opaque cell or a box
  // (transparent or model cell) is at height 64 or above.
  uint8_t kinds;
};
constexpr uint8_t C_TALL = 64;

// A model mesh turned for each rotation code and moved to the cell centre, with its
// normals; kept while its source mesh is unchanged.
struct PreparedModel {
  std::shared_ptr<Mesh> src;
  uint64_t version = 0;
  size_t src_vertices = 0, src_triangles = 0;
  MeshBuffer<Vector2> uv;
  MeshBuffer<int> triangles;
  std::array<MeshBuffer<Vector3>, 4> pos, nrm;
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
      turned.vertices.push_back(ModelVertexInCell(v, r));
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
// capacity intact, so a rebuild neither faults in fresh pages nor copies what it is about to
// overwrite (mesh buffers never zero-fill). A main mesh starts at least at the largest size
// a main mesh has had (the high-water mark), so chunks of different sizes taking each
// other's buffers do not grow them step by step. Any thread may drop a mesh, hence the lock.
struct BufferPool {
  struct Buffers {
    MeshBuffer<Vector3> vertices, normals;
    MeshBuffer<Vector2> uv;
    MeshBuffer<int> triangles;
    MeshBuffer<BlockVertex> blocks;
  };
  std::mutex lock;
  std::vector<Buffers> free;
  // Main meshes' largest counts (float vertices, triangle indexes, block vertices).
  std::atomic<size_t> high_vertices{0}, high_triangles{0}, high_blocks{0};

  static BufferPool& Get() {
    static BufferPool* pool = new BufferPool;  // outlives every mesh, even at exit
    return *pool;
  }
};

// A mesh with pooled buffers (the largest ones of its format when `large`, else the
// smallest).
std::shared_ptr<Mesh> NewChunkMesh(bool large, bool blocks) {
  Mesh* m = new Mesh;
  m->blocks = blocks;
  {
    BufferPool& pool = BufferPool::Get();
    std::lock_guard<std::mutex> g(pool.lock);
    if (!pool.free.empty()) {
      const auto size = [blocks](const BufferPool::Buffers& b) {
        return blocks ? b.blocks.capacity() * sizeof(BlockVertex) : b.vertices.capacity() * sizeof(Vector3);
      };
      size_t best = 0;
      for (size_t i = 1; i < pool.free.size(); ++i) {
        size_t ci = size(pool.free[i]), cb = size(pool.free[best]);
        if (large ? ci > cb : ci < cb) best = i;
      }
      BufferPool::Buffers& b = pool.free[best];
      m->vertices.swap(b.vertices);
      m->normals.swap(b.normals);
      m->uv.swap(b.uv);
      m->triangles.swap(b.triangles);
      m->block_vertices.swap(b.blocks);
      pool.free.erase(pool.free.begin() + static_cast<std::ptrdiff_t>(best));
    }
  }
  return std::shared_ptr<Mesh>(m, [](Mesh* dead) {
    BufferPool& pool = BufferPool::Get();
    {
      std::lock_guard<std::mutex> g(pool.lock);
      if (pool.free.size() < 48 && (dead->vertices.capacity() > 0 || dead->block_vertices.capacity() > 0)) {
        pool.free.push_back({std::move(dead->vertices), std::move(dead->normals), std::move(dead->uv),
                             std::move(dead->triangles), std::move(dead->block_vertices)});
      }
    }
    delete dead;
  });
}

// Writes one mesh through raw pointers into its recycled buffers, at their full capacity
// (at least the high-water mark for a main mesh); grows (never overflows) should a count
// ever fall short.
struct MeshWriter {
  using Format = FloatFormat;
  Mesh& m;
  Vector3 lo{1e30f}, hi{-1e30f};  // of every corner written
  float w;
  size_t nv = 0, nt = 0;
  Vector3 *vp = nullptr, *np = nullptr;
  Vector2* up = nullptr;
  int* tp = nullptr;
  size_t cap_v = 0, cap_t = 0;  // sizes of the buffers behind the pointers

  bool main_mesh;

  // Starts writing over whatever the (recycled) buffers hold.
  MeshWriter(Mesh& mesh, int uvsize, bool is_main)
      : m(mesh), w(1.0f / static_cast<float>(uvsize)), main_mesh(is_main) {
    BufferPool& pool = BufferPool::Get();
    size_t v = std::min({m.vertices.capacity(), m.uv.capacity(), m.normals.capacity()});
    size_t t = m.triangles.capacity();
    if (is_main) {
      v = std::max(v, pool.high_vertices.load(std::memory_order_relaxed));
      t = std::max(t, pool.high_triangles.load(std::memory_order_relaxed));
    }
    Size(v, t);
  }
  // Sizes the buffers without keeping their contents (nothing is written yet).
  void Size(size_t v, size_t t) {
    for (auto* b : {&m.vertices, &m.normals}) {
      if (b->capacity() < v) b->clear();
      b->resize(v);
    }
    if (m.uv.capacity() < v) m.uv.clear();
    m.uv.resize(v);
    if (m.triangles.capacity() < t) m.triangles.clear();
    m.triangles.resize(t);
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
    // Down to what is written first, so a move to a bigger block copies only that.
    for (auto* b : {&m.vertices, &m.normals}) {
      b->resize(nv);
      b->resize(v);
    }
    m.uv.resize(nv);
    m.uv.resize(v);
    m.triangles.resize(nt);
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
    // Corners 0 and 2 are opposite in every quad of this mesher.
    const Vector3 a(p0[0], p0[1], p0[2]), d(p1[2], p1[3], p2[0]);
    lo = glm::min(lo, glm::min(a, d));
    hi = glm::max(hi, glm::max(a, d));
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

  void Finish() {
    if (main_mesh) {
      BufferPool& pool = BufferPool::Get();
      if (nv > pool.high_vertices.load(std::memory_order_relaxed)) pool.high_vertices.store(nv, std::memory_order_relaxed);
      if (nt > pool.high_triangles.load(std::memory_order_relaxed)) pool.high_triangles.store(nt, std::memory_order_relaxed);
    }
    m.vertices.resize(nv);
    m.uv.resize(nv);
    m.normals.resize(nv);
    m.triangles.resize(nt);
    m.colors.clear();
    m.bounds = nv == 0 ? Bounds{} : Bounds{lo, hi};
    m.MarkChanged();
  }
};

// The same for a block mesh: four 8-byte words per quad and no index list (quads are
// drawn in a fixed pattern). Main meshes with model blocks use MeshWriter.
// Bounds are worked out once the quads are written: from the words' position bytes, lane
// by lane, for the main mesh (its corners have no offsets), corner by corner for water and
// plants.
struct BlockWriter {
  using Format = BlockFormat;
  Mesh& m;
  bool main_mesh;
  size_t nv = 0, nt = 0;  // nt: the index count the quads stand for
  uint64_t* vp = nullptr;
  size_t cap_v = 0;

  BlockWriter(Mesh& mesh, int uvsize, bool is_main) : m(mesh), main_mesh(is_main) {
    // Float buffers a pooled mesh brought along are not kept by a block mesh.
    MeshBuffer<Vector3>().swap(m.vertices);
    MeshBuffer<Vector3>().swap(m.normals);
    MeshBuffer<Vector2>().swap(m.uv);
    MeshBuffer<int>().swap(m.triangles);
    m.block_tiles = uvsize;
    size_t v = m.block_vertices.capacity();
    if (is_main) v = std::max(v, BufferPool::Get().high_blocks.load(std::memory_order_relaxed));
    if (m.block_vertices.capacity() < v) m.block_vertices.clear();
    m.block_vertices.resize(std::max<size_t>(v, 4));
    Point();
  }
  void Point() {
    static_assert(sizeof(BlockVertex) == sizeof(uint64_t));
    vp = reinterpret_cast<uint64_t*>(m.block_vertices.data());
    cap_v = m.block_vertices.size();
  }
  void Ensure(size_t add_v, size_t) {
    if (__builtin_expect(nv + add_v <= cap_v, 1)) return;
    Grow(add_v);
  }
  __attribute__((noinline)) void Grow(size_t add_v) {
    m.block_vertices.resize(nv);
    m.block_vertices.resize(std::max({cap_v * 2, nv + add_v, size_t(4096)}));
    Point();
  }
  __attribute__((always_inline)) void Quad(const BlockCell& base, const BlockShape& q, const BlockTile& t) {
    Ensure(4, 6);
    QuadInRoom(base, q, t);
  }
  __attribute__((always_inline)) void QuadInRoom(const BlockCell& base, const BlockShape& q, const BlockTile& t) {
    uint64_t* v = vp + nv;
    v[0] = base.b + q.c[0] + t.t[0];
    v[1] = base.b + q.c[1] + t.t[1];
    v[2] = base.b + q.c[2] + t.t[2];
    v[3] = base.b + q.c[3] + t.t[3];
    nv += 4;
    nt += 6;
  }
  void Quad(const BlockCell& base, const BlockShape& q, int uvx, int uvy) { Quad(base, q, MakeBlockTile(uvx, uvy)); }
  static Vector3 Corner(uint64_t w) {
    const float* off = BLOCK_OFFSETS[(w >> 27) & 3];
    return Vector3(static_cast<float>(w & 255) + off[0], static_cast<float>((w >> 8) & 255) + off[1],
                   static_cast<float>((w >> 16) & 255) + off[2]);
  }
  Bounds WordBounds() const {
    if (main_mesh) {
      // Two words to a 16-byte block (a quad is two blocks): x, y, z are bytes 0-2 and 8-10.
      uint8_t l[16], h[16];
      wide::ByteMinMax16(reinterpret_cast<const uint8_t*>(vp), nv / 2, l, h);
      const auto at = [](const uint8_t* b, int k, bool high) {
        return static_cast<float>(high ? std::max(b[k], b[k + 8]) : std::min(b[k], b[k + 8]));
      };
      return {Vector3(at(l, 0, false), at(l, 1, false), at(l, 2, false)),
              Vector3(at(h, 0, true), at(h, 1, true), at(h, 2, true))};
    }
    // Corners 0 and 2 are opposite in every quad of this mesher.
    Vector3 lo(1e30f), hi(-1e30f);
    for (size_t i = 0; i < nv; i += 4) {
      const Vector3 a = Corner(vp[i]), d = Corner(vp[i + 2]);
      lo = glm::min(lo, glm::min(a, d));
      hi = glm::max(hi, glm::max(a, d));
    }
    return {lo, hi};
  }
  void Finish() {
    if (main_mesh) {
      BufferPool& pool = BufferPool::Get();
      if (nv > pool.high_blocks.load(std::memory_order_relaxed)) pool.high_blocks.store(nv, std::memory_order_relaxed);
    }
    m.bounds = nv == 0 ? Bounds{} : WordBounds();
    m.block_vertices.resize(nv);
    m.SetBlockCount(nv);
    m.colors.clear();
    m.MarkChanged();
  }
};

// The main mesh's side faces as the walk finds them, written through a raw pointer into a
// buffer kept for the next build; Finish hands over a copy of exactly their number.
struct BorderWriter {
  BorderQuad* p = nullptr;
  size_t n = 0, cap = 0;

  BorderWriter() {
    MeshBuffer<BorderQuad>& b = Scratch();
    p = b.data();
    cap = b.size();
  }
  static MeshBuffer<BorderQuad>& Scratch() {
    thread_local MeshBuffer<BorderQuad> scratch;
    return scratch;
  }
  // Room for `more` quads past those written.
  void Ensure(size_t more) {
    if (__builtin_expect(n + more <= cap, 1)) return;
    Grow(more);
  }
  __attribute__((noinline)) void Grow(size_t more) {
    MeshBuffer<BorderQuad>& b = Scratch();
    b.resize(std::max({2 * cap, n + more, size_t(4096)}));
    p = b.data();
    cap = b.size();
  }
  void Put(uint32_t first_index, int y, int face, int along) {
    Ensure(1);
    PutInRoom(first_index, y, face, along);
  }
  void PutInRoom(uint32_t first_index, int y, int face, int along) {
    p[n++] = {first_index, static_cast<uint8_t>(y), static_cast<uint8_t>(face), static_cast<uint16_t>(along)};
  }
  void Finish(MeshBuffer<BorderQuad>& out) const { out.assign(p, p + n); }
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
// Four steps over columns (a column is contiguous in the grid): kind bit masks per column
// (ClassifyColumns, a row of columns ahead of the walk); then, column by column in the
// order x, z, the visible-face masks from
// the column and its four neighbours (VisibleFaces), the main mesh's quads bottom up and,
// within a cell, in face order (EmitMainColumn), and the water and plant quads
// (EmitWaterAndPlants); last each mesh's bounds (in its writer). The three meshes are
// filled in that one walk; each keeps the order its own pass would give.

namespace {

void CellFlags(const MeshingSets& sets, uint8_t flags[256]) {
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
}

// What the classification reads besides the grid: per-id cell masks, all ones where the id
// has the kind, else zero, so a run's cells go into a mask with one AND; and a padded
// column for the wide reads at the grid's ends. The masks are worked out again only when
// the kinds change (they are the same for every chunk of a game).
struct KindMasks {
  uint8_t flags[256];
  uint64_t opaque[256], see[256], rare[256];
  alignas(16) uint8_t padded[2][16 + MAX_GRID_HEIGHT + 16];

  static KindMasks& For(const uint8_t (&f)[256]) {
    thread_local KindMasks* km = nullptr;
    if (!km) {
      km = new KindMasks();  // one per meshing thread, for the life of the program
      std::memset(km->flags, 0xff, sizeof km->flags);  // no id has every kind: a fresh table
    }
    if (std::memcmp(km->flags, f, sizeof f) != 0) {
      std::memcpy(km->flags, f, sizeof f);
      for (int id = 0; id < 256; ++id) {
        km->opaque[id] = -static_cast<uint64_t>(f[id] & F_OPAQUE);
        km->see[id] = -static_cast<uint64_t>((f[id] & F_SEE) != 0);
        km->rare[id] = -static_cast<uint64_t>((f[id] & F_RARE) != 0);
      }
    }
    return *km;
  }
};

// The kind masks of columns [c_begin, c_end) into cols[0, c_end - c_begin); returns the
// kind flags of the rare kinds (transparent, model, water, plant) met in any cell.
//
// Columns are a few long runs of one block (empty, dirt, the top block, empty): find where
// the runs start, sixteen cells at a time, then classify each run at once, in 64-cell
// halves. A run is the cells from its start bit up to the next start bit (next - start);
// the rare kinds take a second pass over the runs of the halves that have any. The first
// column and the last ones go through a padded copy so the wide reads (one cell below, up
// to sixteen past the top) stay inside the grid. Inlined into the walk: as a call of its
// own it took about a tenth more instructions.
__attribute__((always_inline)) inline uint8_t ClassifyColumns(const ChunkGridView& g, int sy, KindMasks& km,
                                                         ColumnMasks* cols, int c_begin, int c_end) {
  const int ncols = g.size_x * g.size_z;
  const Bits all = wide::LowBits<Bits>(sy);
  uint8_t rare_kinds = 0;
  uint8_t* const pad_ids = km.padded[0] + 16;
  uint8_t* const pad_rots = km.padded[1] + 16;
  const size_t grid_cells = static_cast<size_t>(ncols) * g.size_y;
  const size_t read_span = static_cast<size_t>(sy + 15) & ~size_t(15);
  // Nothing at height 64 or above in the whole grid: the upper halves are all sky, known
  // without reading them.
  const bool sky = sy > 64 && g.filled_height >= 0 && g.filled_height <= 64;
  const int scan = sky ? 64 : sy;
  for (int c = c_begin; c < c_end; ++c) {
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
    wide::RunStarts(col, scan, starts);
    if (rot) wide::RunStarts(rot, scan, rot_starts);
    // Above an empty upper half's cell 64, the only id change can be at cell 64 itself.
    if (sky) starts[1] = col[63] != 0 ? 1 : 0;
    uint64_t op[2] = {0, 0}, see[2] = {0, 0};
    uint64_t trans[2] = {0, 0}, model[2] = {0, 0}, water[2] = {0, 0}, plant[2] = {0, 0};
    uint8_t column_kinds = 0;
    for (int half = 0; half < 2; ++half) {
      const int n = std::min(sy - 64 * half, 64);
      if (n <= 0) break;
      const uint8_t* hc = col + 64 * half;
      const uint64_t valid = n < 64 ? (uint64_t(1) << n) - 1 : ~uint64_t(0);
      if (half == 1 && sky) {
        see[1] = valid & km.see[0];
        break;
      }
      const uint64_t last = uint64_t(1) << (n - 1);
      uint64_t o = 0, s_ = 0, r = 0;
      // Run by run: `at` is the run's start bit, `next` the next run's (0 after the last
      // run, so the last one reaches the top of the half; `valid` cuts it). Past the last
      // run both are 0 and the run is empty; `last` keeps the read inside the half.
      const auto runs = [&](uint64_t& at, uint64_t& rest, auto&& take) {
        const uint64_t next = rest & -rest;
        rest ^= next;
        take(next - at, hc[__builtin_ctzll(at | last)]);
        at = next;
      };
      const auto kinds = [&](uint64_t run, uint8_t id) {
        o |= run & km.opaque[id];
        s_ |= run & km.see[id];
        r |= run & km.rare[id];
      };
      // A terrain column's lower half is four runs (rock, dirt, its top block, air) and its
      // upper half one: that many go without a branch, any more take the loop.
      uint64_t at = 1, rest = starts[half] & ~uint64_t(1);
      runs(at, rest, kinds);
      if (half == 0) {
        runs(at, rest, kinds);
        runs(at, rest, kinds);
        runs(at, rest, kinds);
      }
      while (at) runs(at, rest, kinds);
      op[half] = o & valid, see[half] = s_ & valid;
      if (__builtin_expect((r & valid) != 0, 0)) {
        uint8_t rare_seen = 0;
        uint64_t tr = 0, md = 0, wt = 0, pl = 0;
        at = 1, rest = starts[half] & ~uint64_t(1);
        while (at)
          runs(at, rest, [&](uint64_t run, uint8_t id) {
            const uint8_t f = km.flags[id];
            rare_seen |= f;
            tr |= run & -static_cast<uint64_t>((f & F_TRANS) != 0);
            md |= run & -static_cast<uint64_t>((f & F_MODEL) != 0);
            wt |= run & -static_cast<uint64_t>((f & F_WATER) != 0);
            pl |= run & -static_cast<uint64_t>((f & F_PLANT) != 0);
          });
        trans[half] = tr & valid, model[half] = md & valid, water[half] = wt & valid, plant[half] = pl & valid;
        column_kinds |= rare_seen & F_RARE;
      }
    }
    // Cells [top, sy) are empty: the top run when its id is 0 (it starts at the highest
    // id change), else none.
    const int top = col[sy - 1] == 0 ? HighestBit(wide::Join(starts[1], starts[0])) : sy;
    ColumnMasks& m = cols[c - c_begin];
    m.opaque = wide::Join(op[1], op[0]);
    m.see = wide::Join(see[1], see[0]) | (all & ~wide::LowBits<Bits>(top));
    m.starts = wide::Join(starts[1] | rot_starts[1], starts[0] | rot_starts[0]);
    m.trans = wide::Join(trans[1], trans[0]);
    m.model = wide::Join(model[1], model[0]);
    m.water = wide::Join(water[1], water[0]);
    m.plant = wide::Join(plant[1], plant[0]);
    m.kinds = static_cast<uint8_t>(column_kinds | ((op[1] | trans[1] | model[1]) ? C_TALL : 0));
    rare_kinds |= column_kinds;
  }
  return rare_kinds;
}

// What the quads of one build read besides the masks: tile rows, the face tiles of each
// (id, rotation code) met, and the prepared model meshes.
struct BuildTables {
  const int* rows[256];  // every id's tile row, or a row of zeros for an id without one
  float tile_w;
  FaceTiles water_tile;  // the water's tile in face 0
  FaceTiles box_tiles;   // model blocks' invisible box
  bool tiles_fit = true;  // every tile of every row can be named in the block format
  FaceTiles* tiles;
  uint8_t* tiles_known;
  const PreparedModel* prepared[4] = {nullptr, nullptr, nullptr, nullptr};

  BuildTables(const MeshingInputs& in) : tile_w(1.0f / static_cast<float>(in.uvsize)) {
    for (int id = 0; id < 256; ++id) rows[id] = RowOf(in.uvtables, static_cast<uint8_t>(id));
    const uint8_t w = in.sets->water;
    water_tile.face[0] = MakeTileUV(rows[w][4], rows[w][5], tile_w);
    water_tile.block[0] = MakeBlockTile(rows[w][4], rows[w][5]);
    for (TileUV& t : box_tiles.face) t = MakeTileUV(0, 0, tile_w);
    for (BlockTile& t : box_tiles.block) t = MakeBlockTile(0, 0);
    if (in.uvtables)
      for (const TileRow& row : *in.uvtables)
        for (int v : row) tiles_fit = tiles_fit && BlockTileFits(v);
    // A chunk holds a handful of block kinds: their tiles are worked out once per build.
    thread_local std::vector<FaceTiles> tiles_scratch;
    thread_local std::vector<uint8_t> tiles_known_scratch;
    tiles_scratch.resize(256 * 4);
    tiles_known_scratch.assign(256 * 4, 0);
    tiles = tiles_scratch.data();
    tiles_known = tiles_known_scratch.data();
    TrimModelCache();
    if (in.models)
      for (size_t i = 0; i < 4 && i < in.models->size(); ++i) prepared[i] = Prepare((*in.models)[i]);
  }
  // Works out the six face tiles of a cube of this id and rotation code.
  __attribute__((noinline)) void Learn(int key) {
    const int* row = rows[key >> 2];
    const int* t = FACE_TURN[key & 3];
    for (int k = 0; k < 6; ++k) {
      tiles[key].face[k] = MakeTileUV(row[t[2 * k]], row[t[2 * k + 1]], tile_w);
      tiles[key].block[k] = MakeBlockTile(row[t[2 * k]], row[t[2 * k + 1]]);
    }
    tiles_known[key] = 1;
  }
};

// Visible faces of column c's opaque cells, one mask per face: the neighbour across is
// see-through (or outside the grid).
__attribute__((always_inline)) inline void VisibleFaces(const ColumnMasks* prev_row, const ColumnMasks* row,
                                                        const ColumnMasks* next_row, int x, int z, int sx, int sz,
                                                        int sy, Bits all, Bits f[6]) {
  const ColumnMasks& m = row[z];
  f[0] = m.opaque & (z > 0 ? row[z - 1].see : all);
  f[1] = m.opaque & (z < sz - 1 ? row[z + 1].see : all);
  f[2] = m.opaque & ((m.see >> 1) | (Bits(1) << (sy - 1)));
  f[3] = m.opaque & ((m.see << 1) | Bits(1));
  f[4] = m.opaque & (x < sx - 1 ? next_row[z].see : all);
  f[5] = m.opaque & (x > 0 ? prev_row[z].see : all);
}

// The same for the cells below height 64 of a column with no opaque cell above them.
__attribute__((always_inline)) inline void VisibleFacesLow(const ColumnMasks* prev_row, const ColumnMasks* row,
                                                           const ColumnMasks* next_row, int x, int z, int sx, int sz,
                                                           int sy, uint64_t f[6]) {
  using wide::Hi;
  using wide::Lo;
  const ColumnMasks& m = row[z];
  const uint64_t opq = Lo(m.opaque), all = sy >= 64 ? ~uint64_t(0) : (uint64_t(1) << sy) - 1;
  const uint64_t grid_top = sy <= 64 ? uint64_t(1) << (sy - 1) : 0;
  f[0] = opq & (z > 0 ? Lo(row[z - 1].see) : all);
  f[1] = opq & (z < sz - 1 ? Lo(row[z + 1].see) : all);
  f[2] = opq & ((Lo(m.see) >> 1) | (Hi(m.see) << 63) | grid_top);
  f[3] = opq & ((Lo(m.see) << 1) | 1);
  f[4] = opq & (x < sx - 1 ? Lo(next_row[z].see) : all);
  f[5] = opq & (x > 0 ? Lo(prev_row[z].see) : all);
}

// The main mesh's quads of one column, bottom up, in two 64-cell halves so the per-cell
// work is plain 64-bit arithmetic. ids and rots point at the column's cells. A column on
// the chunk's sides (kBorder) also notes its faces of those sides (bit k of side_faces)
// into `border`.
//
// The column's masks come in kHalves 64-cell halves: the faces shown (f), the opaque and
// transparent cells, the whole boxes (transparent and model cells) and the run starts. A
// column with nothing at height 64 or above passes its lower half only.
template <bool kBorder, int kHalves, class W>
__attribute__((always_inline)) inline void EmitMainColumn(W& main, BuildTables& t, const MeshingSets& sets,
                                                          const uint64_t (&f)[kHalves][6],
                                                          const uint64_t (&opaque)[kHalves],
                                                          const uint64_t (&trans)[kHalves],
                                                          const uint64_t (&boxes)[kHalves],
                                                          const uint64_t (&starts)[kHalves],
                                                          const typename W::Format::Column& column,
                                                          const uint8_t* ids, const uint8_t* rots, int x, int z,
                                                          uint8_t side_faces, BorderWriter* border) {
  const auto note = [&](int y, int k) {
    if (kBorder && ((side_faces >> k) & 1)) border->Put(static_cast<uint32_t>(main.nt), y, k, k < 2 ? x : z);
  };
  // Plain locals: the writer's growth is a call the compiler cannot see into, after which
  // it would reload anything it reads through t.
  using Fmt = typename W::Format;
  const FaceTiles* const tiles = t.tiles;
  const uint8_t* const known = t.tiles_known;
  const auto tiles_of = [&](uint8_t id, int rot) {
    const int key = id * 4 + rot;
    if (__builtin_expect(!known[key], 0)) t.Learn(key);
    return Fmt::TilesOf(tiles[key]);
  };
  const typename Fmt::Shape* const FACE_SHAPES = Fmt::Faces();
  for (int half = 0; half < kHalves; ++half) {
    const int sh = half * 64;
    const uint64_t* const F = f[half];
    const uint64_t opq = opaque[half], trn = trans[half];
    const uint64_t shown = F[0] | F[1] | F[2] | F[3] | F[4] | F[5];
    uint64_t cells = shown | boxes[half];
    if (!cells) continue;
    // Bit y: opaque cell y carries on the run of cell y - 1 (same id, rotation code and
    // faces shown). Chunk walls are long such runs of one side face each.
    const uint64_t changed = (F[0] ^ (F[0] << 1)) | (F[1] ^ (F[1] << 1)) | (F[2] ^ (F[2] << 1)) |
                             (F[3] ^ (F[3] << 1)) | (F[4] ^ (F[4] << 1)) | (F[5] ^ (F[5] << 1));
    const uint64_t carry = ~changed & ~starts[half] & shown & (shown << 1);
    // Cells that show their top alone (the ground's surface) or their bottom alone (the
    // grid's floor): most of a terrain chunk's cells with faces. Neither is ever part of a
    // run, since the cell next to it on the run would have to be see-through.
    const uint64_t sides = F[0] | F[1] | F[4] | F[5];
    const uint64_t top_only = F[2] & ~(sides | F[3]), bottom_only = F[3] & ~(sides | F[2]);
    while (cells) {
      const int b = __builtin_ctzll(cells);
      cells &= cells - 1;
      const int y = sh + b;
      const uint8_t id = ids[y];
      const typename Fmt::Cell cell = column.At(y);
      if ((opq >> b) & 1) {
        // Codes above 3 are never stored by edits; they draw as their low two bits.
        const typename Fmt::Tile* tl = tiles_of(id, (rots ? rots[y] : 0) & 3);
        if ((top_only >> b) & 1) {
          main.Quad(cell, FACE_SHAPES[2], tl[2]);
          continue;
        }
        if ((bottom_only >> b) & 1) {
          main.Quad(cell, FACE_SHAPES[3], tl[3]);
          continue;
        }
        const int run = 1 + __builtin_ctzll(~((carry >> b) >> 1));
        if (run == 1) {
          // One test per face in face order: each is well predicted on its own (most
          // cells show only their top or only their bottom), unlike a loop over the bits.
          if ((F[0] >> b) & 1) note(y, 0), main.Quad(cell, FACE_SHAPES[0], tl[0]);
          if ((F[1] >> b) & 1) note(y, 1), main.Quad(cell, FACE_SHAPES[1], tl[1]);
          if ((F[2] >> b) & 1) main.Quad(cell, FACE_SHAPES[2], tl[2]);
          if ((F[3] >> b) & 1) main.Quad(cell, FACE_SHAPES[3], tl[3]);
          if ((F[4] >> b) & 1) note(y, 4), main.Quad(cell, FACE_SHAPES[4], tl[4]);
          if ((F[5] >> b) & 1) note(y, 5), main.Quad(cell, FACE_SHAPES[5], tl[5]);
          continue;
        }
        // A run: the same faces and tiles cell after cell, one step up each time.
        int faces[6], nf = 0;
        for (int k = 0; k < 6; ++k)
          if ((F[k] >> b) & 1) faces[nf++] = k;
        main.Ensure(static_cast<size_t>(4 * nf * run), static_cast<size_t>(6 * nf * run));
        typename Fmt::Cell at = cell;
        const auto step = [&at] { Fmt::Step(at); };
        if (kBorder && nf > 1) {
          for (int i = 0; i < run; ++i, step())
            for (int j = 0; j < nf; ++j) note(y + i, faces[j]), main.QuadInRoom(at, FACE_SHAPES[faces[j]], tl[faces[j]]);
        } else if (nf == 1) {  // a wall
          if (kBorder && ((side_faces >> faces[0]) & 1)) {
            // Its quads follow one another, six indexes apart.
            const uint32_t first = static_cast<uint32_t>(main.nt);
            const int along = faces[0] < 2 ? x : z;
            border->Ensure(static_cast<size_t>(run));
            for (int i = 0; i < run; ++i) border->PutInRoom(first + 6u * static_cast<uint32_t>(i), y + i, faces[0], along);
          }
          const typename Fmt::Shape& shape = FACE_SHAPES[faces[0]];
          const typename Fmt::Tile tile = tl[faces[0]];
          for (int i = 0; i < run; ++i, step()) main.QuadInRoom(at, shape, tile);
        } else {
          for (int i = 0; i < run; ++i, step())
            for (int j = 0; j < nf; ++j) main.QuadInRoom(at, FACE_SHAPES[faces[j]], tl[faces[j]]);
        }
        cells &= b + run >= 64 ? 0 : ~uint64_t(0) << (b + run);
      } else {
        // A transparent cube shows its own six tiles unturned. A model block draws its
        // mesh, then an invisible unit box (tile 0, 0) that the player stands on and
        // aims at.
        const typename Fmt::Tile* tl = Fmt::TilesOf(t.box_tiles);
        if ((trn >> b) & 1) {
          tl = tiles_of(id, 0);
        } else if constexpr (std::is_same_v<Fmt, FloatFormat>) {
          // (A main mesh with model blocks is never a block mesh.)
          const int r = (rots ? rots[y] : 0) & 3;
          const Vector3 base(static_cast<float>(x), static_cast<float>(y), static_cast<float>(z));
          if (const PreparedModel* p = t.prepared[sets.model_index[id] & 3]) main.Model(*p, r, base);
        }
        for (int k = 0; k < 6; ++k) main.Quad(cell, FACE_SHAPES[k], tl[k]);
      }
    }
  }
}

// The water surfaces (the top water cell of each stretch, seen from above and below) and
// the plants' four planes of one column.
template <class W>
__attribute__((always_inline)) inline void EmitWaterAndPlants(W& water, W& plants, const BuildTables& t,
                                                              const ColumnMasks& m,
                                                              const typename W::Format::Column& column,
                                                              const uint8_t* ids) {
  using Fmt = typename W::Format;
  const typename Fmt::Tile& water_tile = Fmt::TilesOf(t.water_tile)[0];
  for (Bits s = m.water & ~(m.water >> 1); s; s = wide::DropLowest(s)) {
    const typename Fmt::Cell cell = column.At(LowestBit(s));
    water.Quad(cell, Fmt::Water()[0], water_tile);
    water.Quad(cell, Fmt::Water()[1], water_tile);
  }
  for (Bits s = m.plant; s; s = wide::DropLowest(s)) {
    const int y = LowestBit(s);
    const typename Fmt::Cell cell = column.At(y);
    const int* row = t.rows[ids[y]];
    for (int k = 0; k < 4; ++k)
      plants.Quad(cell, Fmt::Plants()[k], row[2 * PLANT_PAIRS[k]], row[2 * PLANT_PAIRS[k] + 1]);
  }
}

}  // namespace

namespace {

// The walk over the columns, writing the main mesh with MW and water and plants with PW.
template <class MW, class PW>
__attribute__((noinline)) bool Walk(const ChunkGridView& g, const MeshingInputs& in, const MeshingSets& sets,
                                    KindMasks& km, ColumnMasks* cols, BuildTables& tables, ChunkMeshes& out) {
  const int sx = g.size_x, sy = std::min(g.size_y, MAX_GRID_HEIGHT), sz = g.size_z;
  MW main(*out.main, in.uvsize, true);
  PW water(*out.water, in.uvsize, false), plants(*out.plants, in.uvsize, false);
  BorderWriter border;
  const Bits all = wide::LowBits<Bits>(sy);
  uint8_t rare_kinds = 0;
  for (int x = 0; x < sx; ++x) {
    // Rows are classified one ahead of the walk into a ring of three, so the masks and the
    // cells they came from are still in the cache when the walk reads them.
    const auto ring_row = [cols, sz](int r) { return cols + (r % 3) * sz; };
    for (int r = x == 0 ? 0 : x + 1; r <= x + 1 && r < sx; ++r)
      rare_kinds |= ClassifyColumns(g, sy, km, ring_row(r), r * sz, (r + 1) * sz);
    if (std::is_same_v<MW, BlockWriter> && (rare_kinds & F_MODEL)) return false;
    const ColumnMasks* const row = ring_row(x);
    const ColumnMasks* const prev_row = x > 0 ? ring_row(x - 1) : row;
    const ColumnMasks* const next_row = x + 1 < sx ? ring_row(x + 1) : row;
    const uint8_t row_sides = static_cast<uint8_t>((x == sx - 1 ? 16 : 0) | (x == 0 ? 32 : 0));
    for (int z = 0; z < sz; ++z) {
      const int c = x * sz + z;
      const ColumnMasks& m = row[z];
      const size_t col0 = static_cast<size_t>(c) * g.size_y;
      const uint8_t* ids = g.ids + col0;
      const uint8_t* rots = g.rots ? g.rots + col0 : nullptr;
      const typename MW::Format::Column column = MW::Format::MakeColumn(x, z);
      // Faces on the chunk's sides: -z at z = 0, +z at the last z, +x at the last x, -x at x = 0.
      const uint8_t side_faces = static_cast<uint8_t>(row_sides | (z == 0 ? 1 : 0) | (z == sz - 1 ? 2 : 0));
      const auto emit = [&](const auto& f, const auto& opaque, const auto& trans, const auto& boxes,
                            const auto& starts) __attribute__((always_inline)) {
        constexpr int halves = static_cast<int>(std::extent_v<std::remove_reference_t<decltype(opaque)>>);
        if (side_faces)
          EmitMainColumn<true, halves>(main, tables, sets, f, opaque, trans, boxes, starts, column, ids, rots, x, z,
                                       side_faces, &border);
        else
          EmitMainColumn<false, halves>(main, tables, sets, f, opaque, trans, boxes, starts, column, ids, rots, x, z,
                                        0, nullptr);
      };
      if (__builtin_expect(!(m.kinds & C_TALL), 1)) {
        // Nothing at height 64 or above: plain 64-bit masks.
        uint64_t f[1][6];
        VisibleFacesLow(prev_row, row, next_row, x, z, sx, sz, sy, f[0]);
        const uint64_t opaque[1] = {wide::Lo(m.opaque)}, trans[1] = {wide::Lo(m.trans)};
        const uint64_t boxes[1] = {wide::Lo(m.trans | m.model)}, starts[1] = {wide::Lo(m.starts)};
        emit(f, opaque, trans, boxes, starts);
      } else {
        Bits fb[6];
        VisibleFaces(prev_row, row, next_row, x, z, sx, sz, sy, all, fb);
        const Bits bx = m.trans | m.model;
        uint64_t f[2][6];
        for (int k = 0; k < 6; ++k) f[0][k] = wide::Lo(fb[k]), f[1][k] = wide::Hi(fb[k]);
        const uint64_t opaque[2] = {wide::Lo(m.opaque), wide::Hi(m.opaque)};
        const uint64_t trans[2] = {wide::Lo(m.trans), wide::Hi(m.trans)};
        const uint64_t boxes[2] = {wide::Lo(bx), wide::Hi(bx)}, starts[2] = {wide::Lo(m.starts), wide::Hi(m.starts)};
        emit(f, opaque, trans, boxes, starts);
      }
      if (m.kinds & (F_WATER | F_PLANT))
        EmitWaterAndPlants(water, plants, tables, m, PW::Format::MakeColumn(x, z), ids);
    }
  }
  border.Finish(out.border);
  main.Finish();
  water.Finish();
  plants.Finish();
  return true;
}

}  // namespace

ChunkMeshes ChunkMesher::Build(const ChunkGridView& g, const MeshingInputs& in) {
  const int sx = g.size_x, sy = std::min(g.size_y, MAX_GRID_HEIGHT), sz = g.size_z;
  if (sx <= 0 || sy <= 0 || sz <= 0 || !g.ids || !in.sets)
    return {std::make_shared<Mesh>(), std::make_shared<Mesh>(), std::make_shared<Mesh>(), {}};
  const MeshingSets& sets = *in.sets;

  uint8_t flags[256];
  CellFlags(sets, flags);
  KindMasks& km = KindMasks::For(flags);
  thread_local std::vector<ColumnMasks> column_scratch;
  column_scratch.resize(static_cast<size_t>(3 * sz));
  // A plain pointer: every use of a thread_local object goes through its init check.
  ColumnMasks* const cols = column_scratch.data();

  BuildTables tables(in);
  // Block meshes where every position and tile fits the block format; a main mesh with
  // model blocks (free-form triangles) stays a float mesh. Whether there are any shows only
  // in the walk: a block walk that meets one starts again with a float main mesh.
  const bool fits = tables.tiles_fit && sx <= 254 && sz <= 254;
  // The three meshes take recycled buffers at their old sizes: the main mesh the largest.
  const auto fresh = [fits](bool main_blocks) {
    return ChunkMeshes{NewChunkMesh(true, main_blocks), NewChunkMesh(false, fits), NewChunkMesh(false, fits), {}};
  };
  if (fits) {
    ChunkMeshes out = fresh(true);
    if (Walk<BlockWriter, BlockWriter>(g, in, sets, km, cols, tables, out)) return out;
  }
  ChunkMeshes out = fresh(false);
  if (fits)
    Walk<MeshWriter, BlockWriter>(g, in, sets, km, cols, tables, out);
  else
    Walk<MeshWriter, MeshWriter>(g, in, sets, km, cols, tables, out);
  return out;
}

}  // namespace by
