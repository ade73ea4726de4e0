#include "world/ChunkMesher.h"

#include <algorithm>
#include <cstring>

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

__extension__ typedef unsigned __int128 Bits;

inline int LowestBit(Bits m) {
  uint64_t lo = static_cast<uint64_t>(m);
  return lo ? __builtin_ctzll(lo) : 64 + __builtin_ctzll(static_cast<uint64_t>(m >> 64));
}
inline int PopCount(Bits m) {
  return __builtin_popcountll(static_cast<uint64_t>(m)) +
         __builtin_popcountll(static_cast<uint64_t>(m >> 64));
}
inline Bits LowBits(int n) { return n >= 128 ? ~Bits(0) : (Bits(1) << n) - 1; }

// Per-id flags for the column masks.
enum : uint8_t { F_OPAQUE = 1, F_SEE = 2, F_TRANS = 4, F_MODEL = 8, F_WATER = 16, F_PLANT = 32 };
constexpr uint8_t F_RARE = F_TRANS | F_MODEL | F_WATER | F_PLANT;

// Kind bit masks of one column, bit y = cell y.
struct ColumnMasks {
  Bits opaque, see, trans, model, water, plant;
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

const PreparedModel* Prepare(const std::shared_ptr<Mesh>& m) {
  static std::vector<std::unique_ptr<PreparedModel>> cache;
  if (!m) return nullptr;
  for (auto& p : cache)
    if (p->src == m && p->version == m->version() && p->src_vertices == m->vertices.size() &&
        p->src_triangles == m->triangles.size())
      return p.get();
  if (cache.size() > 32) cache.clear();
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

// Appends to one mesh: positions, texture coordinates, normals, triangles and bounds.
struct MeshWriter {
  Mesh& m;
  Vector3 lo{1e30f}, hi{-1e30f};
  float w;

  MeshWriter(Mesh& mesh, int uvsize) : m(mesh), w(1.0f / static_cast<float>(uvsize)) {}

  void Reserve(size_t quads, size_t extra_vertices, size_t extra_indexes) {
    size_t nv = quads * 4 + extra_vertices;
    m.vertices.reserve(nv);
    m.uv.reserve(nv);
    m.normals.reserve(nv);
    m.triangles.reserve(quads * 6 + extra_indexes);
  }

  void Quad(const Vector3& base, const Vector3 (&c)[4], const Vector3& normal, int uvx, int uvy) {
    int n = static_cast<int>(m.vertices.size());
    for (int i = 0; i < 4; ++i) m.vertices.push_back(base + c[i]);
    float u0 = static_cast<float>(uvx) * w, v0 = static_cast<float>(uvy) * w;
    m.uv.emplace_back(u0 + 0.0005f, v0 + 0.0005f);
    m.uv.emplace_back(u0 + w - 0.0005f, v0 + 0.0005f);
    m.uv.emplace_back(u0 + w - 0.0005f, v0 + w - 0.0005f);
    m.uv.emplace_back(u0 + 0.0005f, v0 + w - 0.0005f);
    for (int i = 0; i < 4; ++i) m.normals.push_back(normal);
    m.triangles.insert(m.triangles.end(), {n, n + 2, n + 1, n, n + 3, n + 2});
    // Corners 0 and 2 are opposite in every quad of this mesher.
    lo = glm::min(lo, glm::min(base + c[0], base + c[2]));
    hi = glm::max(hi, glm::max(base + c[0], base + c[2]));
  }

  void Model(const PreparedModel& p, int r, const Vector3& base) {
    int n = static_cast<int>(m.vertices.size());
    const auto& pos = p.pos[r];
    const auto& nrm = p.nrm[r];
    for (size_t i = 0; i < pos.size(); ++i) {
      Vector3 q = pos[i] + base;
      m.vertices.push_back(q);
      lo = glm::min(lo, q);
      hi = glm::max(hi, q);
    }
    m.uv.insert(m.uv.end(), p.uv.begin(), p.uv.end());
    m.normals.insert(m.normals.end(), nrm.begin(), nrm.end());
    for (int t : p.triangles) m.triangles.push_back(t + n);
  }

  void Finish() {
    m.bounds = m.vertices.empty() ? Bounds{} : Bounds{lo, hi};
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
// Three stages over columns (a column is contiguous in the grid): kind masks per column,
// then visible-face masks from each column and its four neighbours (which also give exact
// sizes, so the meshes are allocated once), then the quads in the order x, z, y and, within
// a cell, face order. The main, water and plant meshes are filled in one walk; each keeps
// the order its own pass would give.

ChunkMeshes ChunkMesher::Build(const ChunkGridView& g, const MeshingInputs& in) {
  ChunkMeshes out{std::make_shared<Mesh>(), std::make_shared<Mesh>(), std::make_shared<Mesh>()};
  const int sx = g.size_x, sy = std::min(g.size_y, MAX_GRID_HEIGHT), sz = g.size_z;
  if (sx <= 0 || sy <= 0 || sz <= 0 || !g.ids || !in.sets) return out;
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

  thread_local std::vector<ColumnMasks> cols;
  thread_local std::vector<std::array<Bits, 6>> faces;
  cols.resize(static_cast<size_t>(ncols));
  faces.resize(static_cast<size_t>(ncols));

  const Bits all = LowBits(sy);
  bool any_rare = false;
  for (int c = 0; c < ncols; ++c) {
    const uint8_t* col = g.ids + static_cast<size_t>(c) * g.size_y;
    int top = sy;  // cells [top, sy) are empty
    while (top >= 8) {
      uint64_t w;
      std::memcpy(&w, col + top - 8, 8);
      if (w) break;
      top -= 8;
    }
    while (top > 0 && col[top - 1] == 0) --top;
    uint64_t op[2] = {0, 0}, see[2] = {0, 0};
    uint8_t rare_seen = 0;
    for (int y = 0; y < top; ++y) {
      uint8_t f = flags[col[y]];
      op[y >> 6] |= static_cast<uint64_t>(f & F_OPAQUE) << (y & 63);
      see[y >> 6] |= static_cast<uint64_t>((f >> 1) & 1) << (y & 63);
      rare_seen |= f;
    }
    ColumnMasks& m = cols[static_cast<size_t>(c)];
    m.opaque = (Bits(op[1]) << 64) | op[0];
    m.see = (((Bits(see[1]) << 64) | see[0]) | (all & ~LowBits(top)));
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
  if (in.models)
    for (size_t i = 0; i < 4 && i < in.models->size(); ++i) prepared[i] = Prepare((*in.models)[i]);

  size_t main_quads = 0, model_vertices = 0, model_indexes = 0, water_quads = 0, plant_quads = 0;
  for (int x = 0; x < sx; ++x) {
    for (int z = 0; z < sz; ++z) {
      int c = x * sz + z;
      const ColumnMasks& m = cols[static_cast<size_t>(c)];
      auto& f = faces[static_cast<size_t>(c)];
      f[0] = m.opaque & (z > 0 ? cols[static_cast<size_t>(c - 1)].see : all);
      f[1] = m.opaque & (z < sz - 1 ? cols[static_cast<size_t>(c + 1)].see : all);
      f[2] = m.opaque & ((m.see >> 1) | (Bits(1) << (sy - 1)));
      f[3] = m.opaque & ((m.see << 1) | Bits(1));
      f[4] = m.opaque & (x < sx - 1 ? cols[static_cast<size_t>(c + sz)].see : all);
      f[5] = m.opaque & (x > 0 ? cols[static_cast<size_t>(c - sz)].see : all);
      main_quads += PopCount(f[0]) + PopCount(f[1]) + PopCount(f[2]) + PopCount(f[3]) +
                    PopCount(f[4]) + PopCount(f[5]);
      if (!any_rare) continue;
      main_quads += 6 * static_cast<size_t>(PopCount(m.trans));
      water_quads += 2 * static_cast<size_t>(PopCount(m.water & ~(m.water >> 1)));
      plant_quads += 4 * static_cast<size_t>(PopCount(m.plant));
      for (Bits mm = m.model; mm; mm &= mm - 1) {
        const uint8_t id = g.ids[static_cast<size_t>(c) * g.size_y + LowestBit(mm)];
        main_quads += 6;
        if (const PreparedModel* p = prepared[sets.model_index[id] & 3]) {
          model_vertices += p->pos[0].size();
          model_indexes += p->triangles.size();
        }
      }
    }
  }

  MeshWriter main(*out.main, in.uvsize), water(*out.water, in.uvsize), plants(*out.plants, in.uvsize);
  main.Reserve(main_quads, model_vertices, model_indexes);
  water.Reserve(water_quads, 0, 0);
  plants.Reserve(plant_quads, 0, 0);
  const int* water_row = RowOf(in.uvtables, sets.water);

  for (int x = 0; x < sx; ++x) {
    for (int z = 0; z < sz; ++z) {
      const int c = x * sz + z;
      const ColumnMasks& m = cols[static_cast<size_t>(c)];
      const auto& f = faces[static_cast<size_t>(c)];
      const size_t col0 = static_cast<size_t>(c) * g.size_y;
      Bits cells = f[0] | f[1] | f[2] | f[3] | f[4] | f[5] | m.trans | m.model;
      for (; cells; cells &= cells - 1) {
        const int y = LowestBit(cells);
        const uint8_t id = g.ids[col0 + y];
        const Vector3 base(static_cast<float>(x), static_cast<float>(y), static_cast<float>(z));
        const int* row = RowOf(in.uvtables, id);
        const Bits bit = Bits(1) << y;
        if (m.opaque & bit) {
          // Codes above 3 are never stored by edits; they draw as their low two bits.
          const int* t = FACE_TURN[(g.rots ? g.rots[col0 + y] : 0) & 3];
          for (int k = 0; k < 6; ++k)
            if (f[k] & bit) main.Quad(base, FACE_CORNERS[k], FACE_NORMALS[k], row[t[2 * k]], row[t[2 * k + 1]]);
        } else if (m.trans & bit) {
          for (int k = 0; k < 6; ++k) main.Quad(base, FACE_CORNERS[k], FACE_NORMALS[k], row[2 * k], row[2 * k + 1]);
        } else {
          // A model block: its mesh, then an invisible unit box (tile 0, 0) that the player
          // stands on and aims at.
          const int r = (g.rots ? g.rots[col0 + y] : 0) & 3;
          if (const PreparedModel* p = prepared[sets.model_index[id] & 3]) main.Model(*p, r, base);
          for (int k = 0; k < 6; ++k) main.Quad(base, FACE_CORNERS[k], FACE_NORMALS[k], 0, 0);
        }
      }
      if (!any_rare) continue;
      for (Bits s = m.water & ~(m.water >> 1); s; s &= s - 1) {
        const int y = LowestBit(s);
        const Vector3 base(static_cast<float>(x), static_cast<float>(y) + 0.9f, static_cast<float>(z));
        static const Vector3 up[4] = {{0, 0, 0}, {1, 0, 0}, {1, 0, 1}, {0, 0, 1}};
        static const Vector3 down[4] = {{0, 0, 0}, {0, 0, 1}, {1, 0, 1}, {1, 0, 0}};
        water.Quad(base, up, Vector3(0, 1, 0), water_row[4], water_row[5]);
        water.Quad(base, down, Vector3(0, -1, 0), water_row[4], water_row[5]);
      }
      for (Bits s = m.plant; s; s &= s - 1) {
        const int y = LowestBit(s);
        const Vector3 base(static_cast<float>(x), static_cast<float>(y), static_cast<float>(z));
        const int* row = RowOf(in.uvtables, g.ids[col0 + y]);
        for (int k = 0; k < 4; ++k)
          plants.Quad(base, PLANT_CORNERS[k], PLANT_NORMALS[k], row[2 * PLANT_PAIRS[k]], row[2 * PLANT_PAIRS[k] + 1]);
      }
    }
  }
  main.Finish();
  water.Finish();
  plants.Finish();
  return out;
}

}  // namespace by
