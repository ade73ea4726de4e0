#include "persistence/VoxFile.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <tuple>

namespace by {

namespace {

// A bounded little-endian reader over one chunk's bytes; every read checks what is left.
class Bytes {
 public:
  explicit Bytes(std::string_view b) : b_(b) {}
  size_t left() const { return b_.size() - at_; }
  bool Int(int32_t& v) {
    if (left() < 4) return false;
    uint32_t u = 0;
    for (int i = 3; i >= 0; --i) u = (u << 8) | static_cast<uint8_t>(b_[at_ + static_cast<size_t>(i)]);
    std::memcpy(&v, &u, 4);
    at_ += 4;
    return true;
  }
  bool Take(size_t n, std::string_view& out) {
    if (left() < n) return false;
    out = b_.substr(at_, n);
    at_ += n;
    return true;
  }

 private:
  std::string_view b_;
  size_t at_ = 0;
};

struct Chunk {
  std::string_view id, content, children;
};

// One chunk header and its bodies; `error` says what is wrong.
bool NextChunk(Bytes& in, Chunk& c, std::string& error) {
  int32_t content = 0, children = 0;
  if (!in.Take(4, c.id) || !in.Int(content) || !in.Int(children)) {
    error = "the file ends inside a chunk header";
    return false;
  }
  if (content < 0 || children < 0) {
    error = "chunk " + std::string(c.id) + " has a negative size";
    return false;
  }
  if (!in.Take(static_cast<size_t>(content), c.content) || !in.Take(static_cast<size_t>(children), c.children)) {
    error = "chunk " + std::string(c.id) + " runs past the end of the file";
    return false;
  }
  return true;
}

using Dict = std::map<std::string, std::string, std::less<>>;

bool ReadString(Bytes& in, std::string& s) {
  int32_t n = 0;
  std::string_view v;
  // No key or value of the format is long; a huge one is damage.
  if (!in.Int(n) || n < 0 || n > 4096 || !in.Take(static_cast<size_t>(n), v)) return false;
  s.assign(v);
  return true;
}

bool ReadDict(Bytes& in, Dict& d) {
  int32_t n = 0;
  if (!in.Int(n) || n < 0 || n > 256) return false;
  for (int32_t i = 0; i < n; ++i) {
    std::string k, v;
    if (!ReadString(in, k) || !ReadString(in, v)) return false;
    d[k] = v;
  }
  return true;
}

using Turn = std::array<std::array<int, 3>, 3>;
constexpr Turn kNoTurn{{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}};

struct Node {
  enum Kind { Transform, Group, Shape } kind = Transform;
  std::vector<int32_t> children;  // node ids; a shape's are model ids
  long long tx = 0, ty = 0, tz = 0;
  Turn r = kNoTurn;
};

// A turn of the axes packed in a byte: bits 0-1 the column of row 0's one, bits 2-3 that
// of row 1 (row 2 takes the column left), bits 4, 5 and 6 make rows 0, 1 and 2 negative.
bool ParseTurn(const std::string& s, Turn& r) {
  int b = 0;
  if (s.empty() || s.size() > 3) return false;
  for (char c : s) {
    if (c < '0' || c > '9') return false;
    b = b * 10 + (c - '0');
  }
  const int c0 = b & 3, c1 = (b >> 2) & 3;
  if (b > 127 || c0 > 2 || c1 > 2 || c0 == c1) return false;
  const int cols[3] = {c0, c1, 3 - c0 - c1};
  for (int row = 0; row < 3; ++row) {
    r[static_cast<size_t>(row)] = {0, 0, 0};
    r[static_cast<size_t>(row)][static_cast<size_t>(cols[row])] = (b >> (4 + row)) & 1 ? -1 : 1;
  }
  return true;
}

Turn Times(const Turn& a, const Turn& b) {
  Turn o{};
  for (size_t i = 0; i < 3; ++i)
    for (size_t j = 0; j < 3; ++j)
      for (size_t k = 0; k < 3; ++k) o[i][j] += a[i][k] * b[k][j];
  return o;
}

void Apply(const Turn& r, const long long v[3], long long out[3]) {
  for (size_t i = 0; i < 3; ++i) out[i] = r[i][0] * v[0] + r[i][1] * v[1] + r[i][2] * v[2];
}

// "x y z" of a translation; false when it is not three whole numbers in reach.
bool ParseTranslation(const std::string& s, Node& n) {
  long long v[3] = {0, 0, 0};
  size_t at = 0;
  for (long long& x : v) {
    while (at < s.size() && s[at] == ' ') ++at;
    bool neg = at < s.size() && s[at] == '-';
    if (neg) ++at;
    size_t digits = 0;
    x = 0;
    while (at < s.size() && s[at] >= '0' && s[at] <= '9' && digits < 9) {
      x = x * 10 + (s[at++] - '0');
      ++digits;
    }
    if (digits == 0 || (at < s.size() && s[at] != ' ')) return false;
    if (neg) x = -x;
  }
  while (at < s.size() && s[at] == ' ') ++at;
  if (at != s.size()) return false;
  n.tx = v[0];
  n.ty = v[1];
  n.tz = v[2];
  return true;
}

bool ReadNode(std::string_view id, std::string_view content, Node& n, int32_t& node_id, std::string& error) {
  Bytes in(content);
  Dict attrs;
  const std::string what = "scene node " + std::string(id);
  if (!in.Int(node_id) || node_id < 0 || !ReadDict(in, attrs)) {
    error = what + " is damaged";
    return false;
  }
  if (id == "nTRN") {
    n.kind = Node::Transform;
    int32_t child = 0, reserved = 0, layer = 0, frames = 0;
    if (!in.Int(child) || !in.Int(reserved) || !in.Int(layer) || !in.Int(frames) || frames < 1 || frames > 256) {
      error = what + " is damaged";
      return false;
    }
    n.children.push_back(child);
    // The first frame is the model's place; later frames are an animation.
    for (int32_t f = 0; f < frames; ++f) {
      Dict frame;
      if (!ReadDict(in, frame)) {
        error = what + " has a damaged frame";
        return false;
      }
      if (f > 0) continue;
      if (auto t = frame.find("_t"); t != frame.end() && !ParseTranslation(t->second, n)) {
        error = what + " has a translation that is not three whole numbers: \"" + t->second + "\"";
        return false;
      }
      if (auto r = frame.find("_r"); r != frame.end() && !ParseTurn(r->second, n.r)) {
        error = what + " has a rotation that is not a turn of the axes: \"" + r->second + "\"";
        return false;
      }
    }
  } else {
    n.kind = id == "nGRP" ? Node::Group : Node::Shape;
    int32_t count = 0;
    if (!in.Int(count) || count < 0 || static_cast<size_t>(count) > in.left() / 4) {
      error = what + " is damaged";
      return false;
    }
    for (int32_t i = 0; i < count; ++i) {
      int32_t c = 0;
      if (!in.Int(c)) {
        error = what + " is damaged";
        return false;
      }
      n.children.push_back(c);
      Dict model_attrs;
      if (n.kind == Node::Shape && !ReadDict(in, model_attrs)) {
        error = what + " is damaged";
        return false;
      }
    }
  }
  return true;
}

// Walks the graph from the root, summing translations; a loop or a node named twice on one
// path is refused by the depth limit.
bool Walk(const std::map<int32_t, Node>& nodes, int32_t id, long long tx, long long ty, long long tz, const Turn& r,
          int depth,
          const VoxLimits& limits, size_t model_count, size_t& visits, VoxScene& out, std::string& error) {
  // A node reached along many paths (a group naming one child over and over) would make the
  // walk grow without bound; no real scene visits more nodes than it holds.
  if (++visits > static_cast<size_t>(limits.max_nodes)) {
    error = "the scene graph reaches more than " + std::to_string(limits.max_nodes) + " nodes";
    return false;
  }
  if (depth > limits.max_depth) {
    error = "the scene graph is deeper than " + std::to_string(limits.max_depth) + " nodes or loops";
    return false;
  }
  auto it = nodes.find(id);
  if (it == nodes.end()) {
    error = "the scene graph names node " + std::to_string(id) + ", which the file does not hold";
    return false;
  }
  const Node& n = it->second;
  if (n.kind == Node::Shape) {
    for (int32_t m : n.children) {
      if (m < 0 || static_cast<size_t>(m) >= model_count) {
        error = "a shape names model " + std::to_string(m) + " of " + std::to_string(model_count);
        return false;
      }
      if (out.placements.size() >= static_cast<size_t>(limits.max_models)) {
        error = "the scene places more than " + std::to_string(limits.max_models) + " models";
        return false;
      }
      out.placements.push_back({m, tx, ty, tz, r});
    }
    return true;
  }
  // A transform's translation is in its parent's turned axes; its turn comes after the parent's.
  Turn turn = r;
  if (n.kind == Node::Transform) {
    const long long t[3] = {n.tx, n.ty, n.tz};
    long long w[3];
    Apply(r, t, w);
    tx += w[0];
    ty += w[1];
    tz += w[2];
    turn = Times(r, n.r);
  }
  for (int32_t c : n.children)
    if (!Walk(nodes, c, tx, ty, tz, turn, depth + 1, limits, model_count, visits, out, error)) return false;
  return true;
}

}  // namespace

const VoxPalette& DefaultVoxPalette() {
  // The editors' stock palette: after the empty index, the 6 x 6 x 6 colour cube at the
  // levels ff cc 99 66 33 00 (red slowest, blue fastest) without its black corner, then
  // ramps of ten from ee down to 11 (ee dd bb aa 88 77 55 44 22 11) of red, green, blue and
  // grey.
  static const VoxPalette p = [] {
    VoxPalette t{};
    const uint8_t cube[6] = {0xff, 0xcc, 0x99, 0x66, 0x33, 0x00};
    const uint8_t ramp[10] = {0xee, 0xdd, 0xbb, 0xaa, 0x88, 0x77, 0x55, 0x44, 0x22, 0x11};
    size_t i = 1;
    for (uint8_t r : cube)
      for (uint8_t g : cube)
        for (uint8_t b : cube)
          if (r || g || b) t[i++] = {r, g, b, 0xff};
    for (int channel = 0; channel < 4; ++channel)
      for (uint8_t v : ramp)
        t[i++] = {channel == 0 || channel == 3 ? v : uint8_t(0), channel == 1 || channel == 3 ? v : uint8_t(0),
                  channel == 2 || channel == 3 ? v : uint8_t(0), 0xff};
    return t;
  }();
  return p;
}

bool ReadVox(std::string_view bytes, VoxScene& out, std::string& error, const VoxLimits& limits) {
  out = VoxScene{};
  error.clear();
  if (bytes.size() > limits.max_bytes) {
    error = "the file is larger than " + std::to_string(limits.max_bytes >> 20) + " MB";
    return false;
  }
  Bytes in(bytes);
  std::string_view magic;
  int32_t version = 0;
  if (!in.Take(4, magic) || magic != "VOX ") {
    error = "not a .vox file (it does not start with \"VOX \")";
    return false;
  }
  if (!in.Int(version) || (version != 150 && version != 200)) {
    error = "version " + std::to_string(version) + " of the format is not one we read (150 or 200)";
    return false;
  }
  out.version = version;
  Chunk main;
  if (!NextChunk(in, main, error)) return false;
  if (main.id != "MAIN") {
    error = "the first chunk is not MAIN";
    return false;
  }

  Bytes kids(main.children);
  std::map<int32_t, Node> nodes;
  bool pending_size = false;
  VoxModel next;
  size_t voxels = 0;
  while (kids.left() > 0) {
    Chunk c;
    if (!NextChunk(kids, c, error)) return false;
    Bytes body(c.content);
    if (c.id == "SIZE") {
      int32_t x = 0, y = 0, z = 0;
      if (!body.Int(x) || !body.Int(y) || !body.Int(z)) {
        error = "a SIZE chunk is too short";
        return false;
      }
      if (x < 1 || y < 1 || z < 1 || x > limits.max_side || y > limits.max_side || z > limits.max_side) {
        error = "a model of " + std::to_string(x) + " x " + std::to_string(y) + " x " + std::to_string(z) +
                " is outside 1 to " + std::to_string(limits.max_side) + " cells a side";
        return false;
      }
      if (out.models.size() >= static_cast<size_t>(limits.max_models)) {
        error = "the file holds more than " + std::to_string(limits.max_models) + " models";
        return false;
      }
      next = VoxModel{x, y, z, {}};
      pending_size = true;
    } else if (c.id == "XYZI") {
      if (!pending_size) {
        error = "voxels come without a SIZE chunk before them";
        return false;
      }
      pending_size = false;
      int32_t n = 0;
      if (!body.Int(n) || n < 0 || static_cast<size_t>(n) > body.left() / 4) {
        error = "an XYZI chunk holds fewer voxels than it counts";
        return false;
      }
      voxels += static_cast<size_t>(n);
      if (voxels > limits.max_voxels) {
        error = "the file holds more than " + std::to_string(limits.max_voxels) + " voxels";
        return false;
      }
      next.voxels.reserve(static_cast<size_t>(n));
      for (int32_t i = 0; i < n; ++i) {
        std::string_view v;
        body.Take(4, v);
        const std::array<uint8_t, 4> cell = {static_cast<uint8_t>(v[0]), static_cast<uint8_t>(v[1]),
                                             static_cast<uint8_t>(v[2]), static_cast<uint8_t>(v[3])};
        if (cell[0] >= next.sx || cell[1] >= next.sy || cell[2] >= next.sz) {
          error = "a voxel lies outside its model's size";
          return false;
        }
        if (cell[3] != 0) next.voxels.push_back(cell);
      }
      out.models.push_back(std::move(next));
      next = VoxModel{};
    } else if (c.id == "RGBA") {
      if (c.content.size() < 256 * 4) {
        error = "the palette chunk is shorter than 256 colours";
        return false;
      }
      // Stored entry i is colour index i + 1; the last entry has no index.
      for (size_t i = 0; i + 1 < 256; ++i)
        out.palette[i + 1] = {static_cast<uint8_t>(c.content[i * 4]), static_cast<uint8_t>(c.content[i * 4 + 1]),
                              static_cast<uint8_t>(c.content[i * 4 + 2]), static_cast<uint8_t>(c.content[i * 4 + 3])};
      out.palette_stored = true;
    } else if (c.id == "nTRN" || c.id == "nGRP" || c.id == "nSHP") {
      if (nodes.size() >= static_cast<size_t>(limits.max_nodes)) {
        error = "the scene graph has more than " + std::to_string(limits.max_nodes) + " nodes";
        return false;
      }
      Node n;
      int32_t id = 0;
      if (!ReadNode(c.id, c.content, n, id, error)) return false;
      if (!nodes.emplace(id, std::move(n)).second) {
        error = "scene node " + std::to_string(id) + " is given twice";
        return false;
      }
    }
    // PACK only counts the models that follow; materials, layers, cameras and notes are
    // not ours to use.
  }
  if (pending_size) {
    error = "a SIZE chunk has no voxels after it";
    return false;
  }
  if (out.models.empty()) {
    error = "the file holds no model";
    return false;
  }
  if (!out.palette_stored) out.palette = DefaultVoxPalette();
  size_t visits = 0;
  if (!nodes.empty() && !Walk(nodes, 0, 0, 0, 0, kNoTurn, 0, limits, out.models.size(), visits, out, error)) return false;
  return true;
}

bool BuildVox(const VoxScene& scene, VoxBuild& out, std::string& error, const VoxLimits& limits) {
  out = VoxBuild{};
  out.palette = scene.palette;
  std::vector<VoxScene::Placement> places = scene.placements;
  // Without a scene graph every model stands at the origin by its corner; a shape node puts
  // its model's centre (the lower middle cell on an even side) on its translation.
  const bool centred = !places.empty();
  if (!centred)
    for (size_t m = 0; m < scene.models.size(); ++m) places.push_back({static_cast<int>(m), 0, 0, 0});
  struct Cell {
    long long x, y, z;
    uint8_t colour;
  };
  std::vector<Cell> cells;
  long long lo[3] = {0, 0, 0}, hi[3] = {0, 0, 0};
  bool any = false;
  for (const VoxScene::Placement& p : places) {
    const VoxModel& m = scene.models[static_cast<size_t>(p.model)];
    const long long half[3] = {centred ? m.sx / 2 : 0, centred ? m.sy / 2 : 0, centred ? m.sz / 2 : 0};
    for (const auto& v : m.voxels) {
      const long long local[3] = {v[0] - half[0], v[1] - half[1], v[2] - half[2]};
      long long e[3];
      Apply(p.r, local, e);
      // Editor (x, y, z) with z up is our (x, z, y).
      const Cell c{p.tx + e[0], p.tz + e[2], p.ty + e[1], v[3]};
      const long long k[3] = {c.x, c.y, c.z};
      for (int a = 0; a < 3; ++a) {
        lo[a] = any ? std::min(lo[a], k[a]) : k[a];
        hi[a] = any ? std::max(hi[a], k[a]) : k[a];
      }
      any = true;
      cells.push_back(c);
    }
  }
  if (!any) {
    error = "the file holds no voxels";
    return false;
  }
  for (int a = 0; a < 3; ++a)
    if (hi[a] - lo[a] + 1 > limits.max_extent) {
      error = "the build is " + std::to_string(hi[a] - lo[a] + 1) + " cells along one side, more than " +
              std::to_string(limits.max_extent);
      return false;
    }
  out.sx = static_cast<int>(hi[0] - lo[0] + 1);
  out.sy = static_cast<int>(hi[1] - lo[1] + 1);
  out.sz = static_cast<int>(hi[2] - lo[2] + 1);
  // One entry per cell, the last model drawn there winning, in y, z, x order.
  std::map<std::tuple<int, int, int>, uint8_t> by_cell;
  for (const Cell& c : cells)
    by_cell[{static_cast<int>(c.y - lo[1]), static_cast<int>(c.z - lo[2]), static_cast<int>(c.x - lo[0])}] = c.colour;
  out.cells.reserve(by_cell.size());
  for (const auto& [k, colour] : by_cell) out.cells.push_back({std::get<2>(k), std::get<0>(k), std::get<1>(k), colour});
  return true;
}

bool LoadVox(std::string_view bytes, VoxBuild& out, std::string& error, const VoxLimits& limits) {
  VoxScene scene;
  return ReadVox(bytes, scene, error, limits) && BuildVox(scene, out, error, limits);
}

}  // namespace by
