/*
 * Turns a block grid into per-column bit masks plus a sorted list of model cells, then answers box
 * and ray queries by working out triangles from them as needed. Make fills everything once; the
 * queries are const and only read the result. Faces derives the visible sides of opaque cells from
 * the masks, while transparent and model cells keep whole boxes. Id numbers a triangle from its
 * cell and its place in that cell, and Corners undoes that, so the face order, the corner order
 * and the stride must agree between VisitTriangles, Raycast and Corners. The turned model meshes
 * come from a function-level cache that several collisions can share.
 */
#include "world/ChunkCollision.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>

namespace by {

namespace {

using wide::Any;
using wide::HighestBit;
using wide::LowBits;
using wide::LowestBit;

// What each block id is to collision in one build.
enum : uint8_t { C_OPAQUE = 1, C_SEE = 2, C_BOX = 4, C_MODEL = 8 };

// Model meshes as collision reads them, kept while their source mesh is unchanged (every
// chunk of a build shares them).
struct CachedModel {
  // Owning the source keeps its address from being reused by another mesh while the entry exists,
  // so comparing pointers is enough to identify it.
  std::shared_ptr<Mesh> src;
  uint64_t version = 0;
  size_t vertices = 0, triangles = 0;
  std::shared_ptr<const ChunkCollision::Model> model;
};

// Returns the cached copy for m, or builds one with all four rotations already applied, so a query
// only has to add the cell's corner. A null mesh gives null. Collisions that hold an older copy
// keep it through their own shared_ptr after the cache drops it.
std::shared_ptr<const ChunkCollision::Model> ModelFor(const std::shared_ptr<Mesh>& m) {
  static std::vector<CachedModel> cache;
  if (!m) return nullptr;
  // A use count of 1 means that only the cache still holds the mesh. The entry for m itself can't
  // go that way, because the caller's pointer counts as well.
  std::erase_if(cache, [](const CachedModel& c) { return c.src.use_count() == 1 || c.version != c.src->version(); });
  for (const CachedModel& c : cache)
    if (c.src == m && c.version == m->version() && c.vertices == m->vertices.size() &&
        c.triangles == m->triangles.size())
      return c.model;
  auto model = std::make_shared<ChunkCollision::Model>();
  const size_t nv = m->vertices.size();
  // As the mesher draws it: a triangle with an index outside the model is left out.
  for (size_t t = 0; t + 2 < m->triangles.size(); t += 3) {
    const int a = m->triangles[t], b = m->triangles[t + 1], c = m->triangles[t + 2];
    auto ok = [nv](int i) { return i >= 0 && static_cast<size_t>(i) < nv; };
    // Dropping bad triangles here lets the queries index pos without checking. It also means that
    // triangle numbers count the kept triangles, not those of the source mesh.
    if (ok(a) && ok(b) && ok(c)) model->triangles.insert(model->triangles.end(), {a, b, c});
  }
  for (int r = 0; r < 4; ++r) {
    std::vector<Vector3>& pos = model->pos[static_cast<size_t>(r)];
    pos.reserve(nv);
    // A mesh without vertices keeps this single point as its bounds; otherwise the first vertex
    // replaces it, so the point never widens real bounds.
    Vector3 lo(0.5f, 0.0f, 0.5f), hi = lo;
    for (size_t i = 0; i < nv; ++i) {
      pos.push_back(ModelVertexInCell(m->vertices[i], r));
      lo = i ? glm::min(lo, pos.back()) : pos.back();
      hi = i ? glm::max(hi, pos.back()) : pos.back();
    }
    model->lo[static_cast<size_t>(r)] = lo;
    model->hi[static_cast<size_t>(r)] = hi;
  }
  cache.push_back({m, m->version(), nv, m->triangles.size(), model});
  return model;
}

// v clamped into [a, b] (a NaN to a) before it becomes an int.
int ClampToInt(float v, int a, int b) {
  // The negated test is what catches NaN. Both range tests must come before the cast, since
  // converting a float outside int's range is undefined.
  if (!(v >= static_cast<float>(a))) return a;
  if (v > static_cast<float>(b)) return b;
  return static_cast<int>(v);
}

}  // namespace

// Builds in order: flags per block id, model shapes with stride and reach, column masks with the
// model list, then the bounds. The bounds need Faces, which needs the masks of all the
// neighbouring columns. The result is never null; with no cells, ids or sets it is an empty
// collision that every query turns away.
std::shared_ptr<const ChunkCollision> ChunkCollision::Make(const ChunkGridView& g, const MeshingInputs& in) {
  auto out = std::make_shared<ChunkCollision>();
  ChunkCollision& cc = *out;
  // Only the height used is capped. Offsets into the grid still step by g.size_y, because that is
  // how its columns are laid out.
  const int sx = g.size_x, sy = std::min(g.size_y, MAX_GRID_HEIGHT), sz = g.size_z;
  if (sx <= 0 || sy <= 0 || sz <= 0 || !g.ids || !in.sets) return out;
  static_assert(MAX_GRID_HEIGHT <= kColumnCells, "a column's cells fit its masks");
  cc.sx_ = sx, cc.sy_ = sy, cc.sz_ = sz;
  const MeshingSets& sets = *in.sets;

  // See-through is kept apart from the kind, so the two can combine: a see-through Transparent id
  // gets 2 | 4 = 6.
  uint8_t flags[256];
  for (int id = 0; id < 256; ++id) {
    uint8_t f = sets.see_through[static_cast<size_t>(id)] ? C_SEE : 0;
    switch (sets.kind[static_cast<size_t>(id)]) {
      case CellKind::Opaque: f |= C_OPAQUE; break;
      case CellKind::Transparent: f |= C_BOX; break;
      case CellKind::Model: f |= C_BOX | C_MODEL; break;
      default: break;
    }
    flags[id] = f;
  }
  size_t most_triangles = 0;
  float reach = 0.0f;
  if (in.models)
    for (size_t i = 0; i < 4 && i < in.models->size(); ++i)
      if ((cc.shapes_[i] = ModelFor((*in.models)[i]))) {
        const Model& m = *cc.shapes_[i];
        most_triangles = std::max(most_triangles, m.triangles.size() / 3);
        for (int r = 0; r < 4; ++r) {
          // How far the mesh sticks out of its unit cell on each side; negative where it stays
          // inside. A mesh spanning x from -0.2 to 1.3 gives max(0.2, 0.3) = 0.3, which rounds up
          // to a reach of 1 cell.
          const Vector3 past = glm::max(-m.lo[static_cast<size_t>(r)], m.hi[static_cast<size_t>(r)] - Vector3(1.0f));
          reach = std::max(reach, std::max(past.x, std::max(past.y, past.z)));
        }
      }
  // One stride serves all cells, so it must fit the largest model: with 20 triangles it is 32.
  // Smaller models and plain cubes leave some ids unused, which Corners rejects.
  cc.stride_ = 12 + static_cast<int>(std::min<size_t>(most_triangles, INT_MAX / 2));
  cc.reach_ = ClampToInt(std::ceil(reach), 0, 1 << 20);

  // Columns are a few long runs of one block: find where the runs start, then mark each
  // run at once, in 64-cell halves. The first column and the last ones go through a padded
  // copy, as the wide run scan reads one cell below and up to a step past the top.
  const int ncols = sx * sz;
  cc.cols_.resize(static_cast<size_t>(ncols));
  const Bits all = LowBits<Bits>(sy);
  uint8_t padded[16 + MAX_GRID_HEIGHT + 16] = {};
  uint8_t* const pad_ids = padded + 16;
  const size_t grid_cells = static_cast<size_t>(ncols) * static_cast<size_t>(g.size_y);
  // The height rounded up to whole scan steps, which is how far past a column's start the scan may
  // read.
  const size_t read_span = static_cast<size_t>(sy + wide::RUN_STEP - 1) / wide::RUN_STEP * wide::RUN_STEP;
  for (int c = 0; c < ncols; ++c) {
    const size_t start = static_cast<size_t>(c) * static_cast<size_t>(g.size_y);
    const uint8_t* col = g.ids + start;
    // Column 0 has no byte before it, and the last columns may have too few after them. For the
    // others, the extra reads land in neighbouring columns of the same grid.
    if (c == 0 || start + read_span > grid_cells) {
      std::memcpy(pad_ids, col, static_cast<size_t>(sy));
      col = pad_ids;
    }
    uint64_t starts[2];
    wide::RunStarts(col, sy, starts);
    uint64_t op[2] = {0, 0}, see[2] = {0, 0}, box[2] = {0, 0}, model[2] = {0, 0}, filled[2] = {0, 0};
    for (int half = 0; half < 2; ++half) {
      const int n = std::min(sy - 64 * half, 64);
      if (n <= 0) break;
      const uint8_t* hc = col + 64 * half;
      // The loop starts at cell 0 anyway. Leaving bit 0 set would make b equal 0 below, and the
      // shift by 64 - b would then be undefined.
      uint64_t rest = starts[half] & ~uint64_t(1);  // the half's cell 0 starts a run too
      for (int a = 0; a < n;) {
        const int b = rest ? __builtin_ctzll(rest) : n;
        rest &= rest - 1;
        const uint8_t id = hc[a];
        const uint8_t f = flags[id];
        // Bits a to b - 1. With a = 3 and b = 7 this is bits 3 to 6, or 0x78. As b lies in 1 to
        // 64, the right shift stays within 0 to 63.
        const uint64_t run = (~uint64_t(0) << a) & (~uint64_t(0) >> (64 - b));
        // Negating 0 or 1 as unsigned gives no bits or all bits, so each flag keeps or drops the
        // whole run without a branch. C_OPAQUE is already bit 0; the others are shifted down
        // first.
        op[half] |= run & -static_cast<uint64_t>(f & C_OPAQUE);
        see[half] |= run & -static_cast<uint64_t>((f >> 1) & 1);
        box[half] |= run & -static_cast<uint64_t>((f >> 2) & 1);
        model[half] |= run & -static_cast<uint64_t>((f >> 3) & 1);
        filled[half] |= run & -static_cast<uint64_t>(id != 0);
        a = b;
      }
    }
    const Bits fill = wide::Join(filled[1], filled[0]);
    const int top = Any(fill) ? HighestBit(fill) + 1 : 0;  // cells [top, sy) are empty
    Column& m = cc.cols_[static_cast<size_t>(c)];
    m.opaque = wide::Join(op[1], op[0]);
    // Above the column's last block everything is open, as the mesher sees it.
    m.see = wide::Join(see[1], see[0]) | (all & ~LowBits<Bits>(top));
    m.box = wide::Join(box[1], box[0]);
    // Columns go up in the outer loop and cells go up here, so models_ comes out sorted by key.
    // The binary searches in ModelsFrom, ModelsTo and Corners rely on that order.
    for (Bits s = wide::Join(model[1], model[0]); Any(s); s = wide::DropLowest(s)) {
      const int y = LowestBit(s);
      const uint8_t id = g.ids[start + static_cast<size_t>(y)];
      const int mi = sets.model_index[id] & 3;
      const std::shared_ptr<const Model>& shape = cc.shapes_[static_cast<size_t>(mi)];
      if (!shape || shape->triangles.empty()) continue;  // the box alone
      // A grid without rotation codes reads as code 0, and the mask keeps the code within the four
      // prepared positions.
      const uint8_t rot = g.rots ? static_cast<uint8_t>(g.rots[start + static_cast<size_t>(y)] & 3) : 0;
      // With 128 keys per column, column 5 and cell 40 give 5 * 128 + 40 = 680. Dividing by 128
      // gives the column back and the remainder gives the cell.
      cc.models_.push_back({static_cast<uint32_t>(c) * kColumnCells + static_cast<uint32_t>(y), static_cast<uint8_t>(mi), rot});
    }
  }

  // The bounds: the cells with a face or a box, and the model meshes.
  int x0 = sx, x1 = -1, z0 = sz, z1 = -1;
  Bits ys = 0;
  for (int x = 0; x < sx; ++x)
    for (int z = 0; z < sz; ++z) {
      Bits f[6];
      cc.Faces(x, z, f);
      const Bits any = f[0] | f[1] | f[2] | f[3] | f[4] | f[5] | cc.cols_[static_cast<size_t>(x * sz + z)].box;
      if (!Any(any)) continue;
      ys |= any;
      x0 = std::min(x0, x), x1 = std::max(x1, x), z0 = std::min(z0, z), z1 = std::max(z1, z);
    }
  bool have = x1 >= 0;
  if (have) {
    // The low corner is the lowest cell's own corner; the high one needs + 1 because a cell spans
    // a whole unit from its corner.
    cc.lo_ = Vector3(static_cast<float>(x0), static_cast<float>(LowestBit(ys)), static_cast<float>(z0));
    cc.hi_ = Vector3(static_cast<float>(x1 + 1), static_cast<float>(HighestBit(ys) + 1), static_cast<float>(z1 + 1));
  }
  // Model meshes can reach outside their boxes, so the bounds grow to hold them. Without this, the
  // early bounds tests in the queries would miss those parts.
  for (const ModelCell& mc : cc.models_) {
    const int c = static_cast<int>(mc.key / kColumnCells);
    const Vector3 base(static_cast<float>(c / sz), static_cast<float>(mc.key % kColumnCells), static_cast<float>(c % sz));
    const Model& m = *cc.shapes_[mc.model];
    const Vector3 a = base + m.lo[mc.rot], b = base + m.hi[mc.rot];
    cc.lo_ = have ? glm::min(cc.lo_, a) : a;
    cc.hi_ = have ? glm::max(cc.hi_, b) : b;
    have = true;
  }
  cc.empty_ = !have;
  return out;
}

// Fills f in the order -z, +z, top, bottom, +x, -x, the order that FACE_CORNERS, the ids and
// kEntryFace also use. A side of the grid counts as open through the full mask.
void ChunkCollision::Faces(int x, int z, Bits f[6]) const {
  const int c = x * sz_ + z;
  const Column& m = cols_[static_cast<size_t>(c)];
  const Bits all = LowBits<Bits>(sy_);
  f[0] = m.opaque & (z > 0 ? cols_[static_cast<size_t>(c - 1)].see : all);
  f[1] = m.opaque & (z < sz_ - 1 ? cols_[static_cast<size_t>(c + 1)].see : all);
  // Shifting down brings the state of cell y + 1 to bit y: a see-through cell 10 opens the top of
  // an opaque cell 9. The extra bit opens the top of the highest cell, as nothing lies above it.
  f[2] = m.opaque & ((m.see >> 1) | (Bits(1) << (sy_ - 1)));
  f[3] = m.opaque & ((m.see << 1) | Bits(1));
  f[4] = m.opaque & (x < sx_ - 1 ? cols_[static_cast<size_t>(c + sz_)].see : all);
  f[5] = m.opaque & (x > 0 ? cols_[static_cast<size_t>(c - sz_)].see : all);
}

// Reading outside as open matches the full masks Faces uses at the edges, so a ray meets the same
// opaque faces that Faces reports.
bool ChunkCollision::SeeAt(int x, int y, int z) const {
  if (x < 0 || y < 0 || z < 0 || x >= sx_ || y >= sy_ || z >= sz_) return true;
  return Any(cols_[static_cast<size_t>(x * sz_ + z)].see & (Bits(1) << y));
}

// The product is taken in 64 bits so that it can't wrap. Key 680 with stride 32 and local 13 gives
// 21773. Ids that don't fit all become INT_MAX, which Corners can't turn back into a triangle.
int ChunkCollision::Id(uint32_t cell_key, int local) const {
  const int64_t id = static_cast<int64_t>(cell_key) * stride_ + local;
  return id < INT_MAX ? static_cast<int>(id) : INT_MAX;  // INT_MAX: too many to name
}

// Finds the first entry at or after column (x0, 0). With sz_ = 25 and x0 = 3 the key is 3 * 25 *
// 128 = 9600.
const ChunkCollision::ModelCell* ChunkCollision::ModelsFrom(int x0) const {
  const uint32_t key = static_cast<uint32_t>(std::max(0, x0) * sz_) * kColumnCells;
  return std::lower_bound(models_.data(), models_.data() + models_.size(), key,
                          [](const ModelCell& m, uint32_t k) { return m.key < k; });
}

// Gives the end of a half-open range: the first entry of the layer after x1, or the list's end
// when there is none.
const ChunkCollision::ModelCell* ChunkCollision::ModelsTo(int x1) const {
  if (x1 < 0) return models_.data();
  const uint32_t key = static_cast<uint32_t>(std::min(x1 + 1, sx_) * sz_) * kColumnCells;
  return std::lower_bound(models_.data(), models_.data() + models_.size(), key,
                          [](const ModelCell& m, uint32_t k) { return m.key < k; });
}

// Limits count as touching. Cube faces are reported as whole quads, so both triangles come even if
// the box meets just one, and model triangles are chosen by their bounds; the visitor may
// therefore get triangles that don't touch the box. A reversed or NaN box visits nothing.
void ChunkCollision::VisitTriangles(const Vector3& lo, const Vector3& hi, TriangleVisitor& visit) const {
  if (empty_ || !(lo.x <= hi.x && lo.y <= hi.y && lo.z <= hi.z)) return;
  if (lo.x > hi_.x || lo.y > hi_.y || lo.z > hi_.z || hi.x < lo_.x || hi.y < lo_.y || hi.z < lo_.z) return;
  // Cells whose closed box meets the query's.
  const int cx0 = ClampToInt(std::ceil(lo.x) - 1.0f, 0, sx_), cx1 = ClampToInt(std::floor(hi.x), -1, sx_ - 1);
  // A cell covers [y, y + 1], so lo.y = 3.0 must include cell 2, whose top lies at 3: ceil(3.0) -
  // 1 = 2. The different clamp ranges for the two ends make the range empty when the box lies
  // beyond the grid.
  const int cy0 = ClampToInt(std::ceil(lo.y) - 1.0f, 0, sy_), cy1 = ClampToInt(std::floor(hi.y), -1, sy_ - 1);
  const int cz0 = ClampToInt(std::ceil(lo.z) - 1.0f, 0, sz_), cz1 = ClampToInt(std::floor(hi.z), -1, sz_ - 1);
  if (cx0 <= cx1 && cy0 <= cy1 && cz0 <= cz1) {
    const Bits ys = LowBits<Bits>(cy1 + 1) & ~LowBits<Bits>(cy0);
    // Of those, the faces whose own plane is in the box too: a top face at y + 1 <= hi.y,
    // a bottom face at y >= lo.y, and so on.
    const Bits tops = ys & LowBits<Bits>(ClampToInt(std::floor(hi.y), 0, kColumnCells));
    // With hi.y = 5.4 the tops mask holds cells 0 to 4, whose top faces lie at 1 to 5. With lo.y =
    // 2.3 the bottoms mask starts at cell 3.
    const Bits bottoms = ys & ~LowBits<Bits>(ClampToInt(std::ceil(lo.y), 0, kColumnCells));
    for (int x = cx0; x <= cx1; ++x)
      for (int z = cz0; z <= cz1; ++z) {
        const float fx = static_cast<float>(x), fz = static_cast<float>(z);
        // Same order as Faces. One comparison per side is enough, because the cell range already
        // settles the other end.
        const Bits in[6] = {fz >= lo.z ? ys : Bits(0),     fz + 1.0f <= hi.z ? ys : Bits(0), tops, bottoms,
                            fx + 1.0f <= hi.x ? ys : Bits(0), fx >= lo.x ? ys : Bits(0)};
        Bits f[6];
        Faces(x, z, f);
        const uint32_t key0 = static_cast<uint32_t>(x * sz_ + z) * kColumnCells;
        const auto quad = [&](int y, int k) {
          const Vector3 base(fx, static_cast<float>(y), fz);
          const Vector3* q = FACE_CORNERS[k];
          const Vector3 c0 = base + q[0], c1 = base + q[1], c2 = base + q[2], c3 = base + q[3];
          // The two halves of face k take local ids 2k and 2k + 1. Corners rebuilds them with the
          // same corner order, so a change here must be made there too.
          const int id = Id(key0 + static_cast<uint32_t>(y), 2 * k);
          visit.Triangle(id, c0, c2, c1);
          visit.Triangle(id == INT_MAX ? id : id + 1, c0, c3, c2);
        };
        for (int k = 0; k < 6; ++k)
          for (Bits s = f[k] & in[k]; Any(s); s = wide::DropLowest(s)) quad(LowestBit(s), k);
        // Box cells show all six sides whatever their neighbours are. A block id has a single
        // kind, so no cell is both opaque and a box, and no face is reported twice.
        for (Bits s = cols_[static_cast<size_t>(x * sz_ + z)].box & ys; Any(s); s = wide::DropLowest(s)) {
          const int y = LowestBit(s);
          for (int k = 0; k < 6; ++k)
            if (Any(in[k] & (Bits(1) << y))) quad(y, k);
        }
      }
  }
  if (models_.empty()) return;
  // Widens the x range by the reach, as a model in a cell outside the box may stick into it. With
  // lo.x = 10.0 and a reach of 1 the search starts at cell 8, whose model may extend to 8 + 1 + 1
  // = 10.
  const int mx0 = ClampToInt(std::floor(lo.x), -1, sx_) - 1 - reach_, mx1 = ClampToInt(std::floor(hi.x), -1, sx_) + reach_;
  for (const ModelCell* mc = ModelsFrom(mx0), *end = ModelsTo(mx1); mc < end; ++mc) {
    const int c = static_cast<int>(mc->key / kColumnCells);
    const Vector3 base(static_cast<float>(c / sz_), static_cast<float>(mc->key % kColumnCells), static_cast<float>(c % sz_));
    const Model& m = *shapes_[mc->model];
    const Vector3 ml = base + m.lo[mc->rot], mh = base + m.hi[mc->rot];
    if (ml.x > hi.x || ml.y > hi.y || ml.z > hi.z || mh.x < lo.x || mh.y < lo.y || mh.z < lo.z) continue;
    const std::vector<Vector3>& pos = m.pos[mc->rot];
    for (size_t t = 0; t + 2 < m.triangles.size(); t += 3) {
      const Vector3 p0 = pos[static_cast<size_t>(m.triangles[t])] + base, p1 = pos[static_cast<size_t>(m.triangles[t + 1])] + base,
                    p2 = pos[static_cast<size_t>(m.triangles[t + 2])] + base;
      const Vector3 tl = glm::min(p0, glm::min(p1, p2)), th = glm::max(p0, glm::max(p1, p2));
      if (tl.x > hi.x || tl.y > hi.y || tl.z > hi.z || th.x < lo.x || th.y < lo.y || th.z < lo.z) continue;
      visit.Triangle(Id(mc->key, 12 + static_cast<int>(t / 3)), p0, p1, p2);
    }
  }
}

// Finds the closest hit with t up to max_t, where t counts in lengths of d. The outputs are
// written only on a hit, and the normal follows the triangle's winding rather than being turned
// toward the ray.
bool ChunkCollision::Raycast(const Vector3& o, const Vector3& d, float max_t, float& t_hit, Vector3& normal,
                             int& triangle) const {
  if (empty_ || !(max_t >= 0.0f)) return false;
  float best = max_t;
  int best_id = -1;
  Vector3 h0, h1, h2;
  // Each accepted hit shortens best, which is the limit for the tests that follow. The corners are
  // kept so that the normal doesn't depend on the id, which may be INT_MAX.
  const auto consider = [&](int id, const Vector3& p0, const Vector3& p1, const Vector3& p2) {
    float t;
    if (!RayMeetsTriangle(o, d, p0, p1, p2, best, t)) return false;
    best = t, best_id = id, h0 = p0, h1 = p1, h2 = p2;
    return true;
  };
  if (!RayMeetsBox(o, d, max_t, lo_ - Vector3(1e-4f), hi_ + Vector3(1e-4f))) return false;
  // Model meshes first (they may reach past their cells), then the cube faces up to the
  // closest hit so far.
  for (const ModelCell& mc : models_) {
    const int c = static_cast<int>(mc.key / kColumnCells);
    const Vector3 base(static_cast<float>(c / sz_), static_cast<float>(mc.key % kColumnCells), static_cast<float>(c % sz_));
    const Model& m = *shapes_[mc.model];
    if (!RayMeetsBox(o, d, best, base + m.lo[mc.rot] - Vector3(1e-4f), base + m.hi[mc.rot] + Vector3(1e-4f))) continue;
    const std::vector<Vector3>& pos = m.pos[mc.rot];
    for (size_t t = 0; t + 2 < m.triangles.size(); t += 3)
      consider(Id(mc.key, 12 + static_cast<int>(t / 3)), pos[static_cast<size_t>(m.triangles[t])] + base,
               pos[static_cast<size_t>(m.triangles[t + 1])] + base, pos[static_cast<size_t>(m.triangles[t + 2])] + base);
  }

  // Every cube face lies on a cell wall and is seen from the cell across it, so a ray can
  // only meet a face where it crosses into that face's cell: walk the walls the ray crosses
  // (3-D DDA over the grid's cells) and at each look at the face of the cell entered.
  const int n[3] = {sx_, sy_, sz_};
  // Clips the ray to the grid: t0 ends as the last entry into a slab and t1 as the first exit.
  // entry_axis stays -1 when the ray starts inside.
  float t0 = 0.0f, t1 = best;
  int entry_axis = -1;
  for (int k = 0; k < 3; ++k) {
    if (std::fabs(d[k]) < 1e-12f) {
      // A ray that doesn't move along this axis and lies outside the slab can't enter the grid; t1
      // = -1 skips the walk but keeps any model hit.
      if (!(o[k] >= 0.0f && o[k] <= static_cast<float>(n[k]))) t1 = -1.0f;
      continue;
    }
    float a = (0.0f - o[k]) / d[k], b = (static_cast<float>(n[k]) - o[k]) / d[k];
    if (a > b) std::swap(a, b);
    if (a > t0) t0 = a, entry_axis = k;
    t1 = std::min(t1, b);
  }
  int c[3], step[3];
  float next[3];
  // The t at which the ray crosses the next wall on axis k. From cell 3 going up with o = 1.5 and
  // d = 0.5 it is (4 - 1.5) / 0.5 = 5. Infinity keeps an axis without motion from being chosen.
  const auto wall_t = [&](int k) {
    return step[k] > 0 ? (static_cast<float>(c[k] + 1) - o[k]) / d[k]
                       : step[k] < 0 ? (static_cast<float>(c[k]) - o[k]) / d[k] : INFINITY;
  };
  if (t0 <= t1) {
    const Vector3 p = o + d * t0;
    for (int k = 0; k < 3; ++k) {
      step[k] = std::fabs(d[k]) < 1e-12f ? 0 : d[k] > 0 ? 1 : -1;
      // The cell the ray is in just before t0: one on a wall it is about to cross is on
      // the near side, so the crossing (and a face there, even at t = 0) is looked at.
      const float pk = std::clamp(p[k], -2.0f, static_cast<float>(n[k]) + 2.0f);
      // On the entry axis the walk starts one cell outside, so its first step there crosses the
      // outer wall and tests that face.
      if (k == entry_axis) c[k] = step[k] > 0 ? -1 : n[k];
      else c[k] = std::clamp(step[k] > 0 ? static_cast<int>(std::ceil(pk)) - 1 : static_cast<int>(std::floor(pk)), -1, n[k]);
      next[k] = wall_t(k);
    }
    // A ray along a wall (no motion across it, right on it) touches the cells on both
    // sides of it, and meets faces of either by their edges: both layers are walked.
    int twins[3], ntwins = 0;
    // Wall 0 is left out because no layer lies below it. Wall n counts, since the layer below it
    // is the grid's last.
    for (int k = 0; k < 3; ++k)
      if (step[k] == 0 && o[k] == std::floor(o[k]) && o[k] > 0.0f && o[k] <= static_cast<float>(n[k])) twins[ntwins++] = k;
    // Entering a cell across axis k in direction step: the face of that cell on the wall.
    static constexpr int kEntryFace[3][2] = {{4, 5}, {2, 3}, {1, 0}};  // [axis][step > 0]
    // A ray crosses at most n + 1 walls per axis, so the count leaves room to spare and only
    // guarantees that the loop ends.
    for (int guard = n[0] + n[1] + n[2] + 8; guard > 0; --guard) {
      const int k = next[0] < next[1] ? (next[0] < next[2] ? 0 : 2) : (next[1] < next[2] ? 1 : 2);
      const float tc = next[k];
      if (!(tc <= best)) break;
      const int from[3] = {c[0], c[1], c[2]};
      c[k] += step[k];
      // Only moving outward ends the walk. A cell still outside but heading inward is kept, and
      // the range check below skips it.
      if (c[k] < 0 ? step[k] < 0 : c[k] >= n[k] && step[k] > 0) break;  // left the grid
      next[k] = wall_t(k);
      const int face = kEntryFace[k][step[k] > 0 ? 1 : 0];
      bool met = false;
      // Each bit of v picks one side of one twin wall, so two twin axes give four cells to look
      // at.
      for (int v = 0; v < (1 << ntwins); ++v) {
        int a[3] = {from[0], from[1], from[2]}, e[3] = {c[0], c[1], c[2]};
        for (int i = 0; i < ntwins; ++i)
          if ((v >> i) & 1) --a[twins[i]], --e[twins[i]];
        if (e[0] < 0 || e[1] < 0 || e[2] < 0 || e[0] >= n[0] || e[1] >= n[1] || e[2] >= n[2]) continue;
        const Column& col = cols_[static_cast<size_t>(e[0] * sz_ + e[2])];
        const Bits bit = Bits(1) << e[1];
        // A box cell is met on any side, but an opaque one only if the cell the ray comes from is
        // see-through. This gives the faces of Faces without building its masks.
        if (!Any(col.box & bit) && !(Any(col.opaque & bit) && SeeAt(a[0], a[1], a[2]))) continue;
        const Vector3 base(static_cast<float>(e[0]), static_cast<float>(e[1]), static_cast<float>(e[2]));
        const Vector3* q = FACE_CORNERS[face];
        const int id = Id(static_cast<uint32_t>(e[0] * sz_ + e[2]) * kColumnCells + static_cast<uint32_t>(e[1]), 2 * face);
        const Vector3 c0 = base + q[0], c1 = base + q[1], c2 = base + q[2], c3 = base + q[3];
        const bool first = consider(id, c0, c2, c1);
        // Tested even if the first half was hit, so the closer of the two is kept.
        const bool second = consider(id == INT_MAX ? id : id + 1, c0, c3, c2);
        met = met || first || second;
      }
      // Later walls lie no nearer along the ray, so the walk can stop here.
      if (met) break;
    }
  }
  if (best_id < 0) return false;
  t_hit = best;
  triangle = best_id;
  const Vector3 nn = glm::cross(h1 - h0, h2 - h0);
  const float l = glm::length(nn);
  normal = l > 0 ? nn / l : Vector3(0, 1, 0);
  return true;
}

// Undoes Id and checks that the triangle exists: a covered face, an empty cell or a number past
// the model's last triangle gives false. With stride 32, id 21773 gives key 680 and local 13, the
// second triangle of the model there.
bool ChunkCollision::Corners(int id, Vector3& p0, Vector3& p1, Vector3& p2) const {
  if (id < 0 || id == INT_MAX || empty_) return false;
  const uint32_t key = static_cast<uint32_t>(id / stride_);
  const int local = id % stride_;
  const int c = static_cast<int>(key / kColumnCells), y = static_cast<int>(key % kColumnCells);
  // Keys leave room for 128 cells per column, so a cell number can lie above the grid's real
  // height.
  if (c >= sx_ * sz_ || y >= sy_) return false;
  const int x = c / sz_, z = c % sz_;
  const Vector3 base(static_cast<float>(x), static_cast<float>(y), static_cast<float>(z));
  if (local < 12) {
    const int k = local / 2;
    Bits f[6];
    Faces(x, z, f);
    if (!Any((f[k] | cols_[static_cast<size_t>(c)].box) & (Bits(1) << y))) return false;
    const Vector3* q = FACE_CORNERS[k];
    p0 = base + q[0];
    // Odd ids are the second half of the quad, with corners 0, 3, 2; even ids are corners 0, 2, 1.
    p1 = base + (local & 1 ? q[3] : q[2]);
    p2 = base + (local & 1 ? q[2] : q[1]);
    return true;
  }
  const ModelCell* mc = std::lower_bound(models_.data(), models_.data() + models_.size(), key,
                                         [](const ModelCell& m, uint32_t k) { return m.key < k; });
  if (mc == models_.data() + models_.size() || mc->key != key) return false;
  const Model& m = *shapes_[mc->model];
  const size_t t = static_cast<size_t>(local - 12) * 3;
  if (t + 2 >= m.triangles.size()) return false;
  const std::vector<Vector3>& pos = m.pos[mc->rot];
  p0 = pos[static_cast<size_t>(m.triangles[t])] + base;
  p1 = pos[static_cast<size_t>(m.triangles[t + 1])] + base;
  p2 = pos[static_cast<size_t>(m.triangles[t + 2])] + base;
  return true;
}

// Uses the same corner order as Raycast, so both give the same normal for a triangle. One without
// area gets straight up instead of a division by zero, and a bad id leaves the output as it was.
bool ChunkCollision::TriangleNormal(int id, Vector3& normal) const {
  Vector3 p0, p1, p2;
  if (!Corners(id, p0, p1, p2)) return false;
  const Vector3 n = glm::cross(p1 - p0, p2 - p0);
  const float l = glm::length(n);
  normal = l > 0 ? n / l : Vector3(0, 1, 0);
  return true;
}

// The model shapes are left out, as they can be shared with the cache and other collisions.
size_t ChunkCollision::MemoryBytes() const {
  return sizeof *this + cols_.capacity() * sizeof(Column) + models_.capacity() * sizeof(ModelCell);
}

}  // namespace by
