// Writes the voxel-editor (.vox) files the game and its tests use:
//   assets/structures/cottage.vox        the shipped sample: a brick cottage with a roof,
//                                        a door and windows, and a tree beside it, as two
//                                        models placed by a scene graph (version 200) with
//                                        its own palette;
//   tests/fixtures/vox/v150_pack.vox     version 150, PACK of two models with no palette
//                                        (the stock one applies), the second overlapping
//                                        the first's corner cell, one voxel high up in z;
//   tests/fixtures/vox/v200_scene.vox    version 200, two models translated by nTRN nodes
//                                        under a group, a stored palette;
//   tests/fixtures/vox/turned.vox        version 200, a row of three colours turned so
//                                        the model's x runs along the editor's -y;
//   tests/fixtures/vox/too_wide.vox      a model 300 cells wide (refused);
//   tests/fixtures/vox/truncated.vox     an XYZI chunk counting more voxels than it holds;
//   tests/fixtures/vox/loop.vox          a scene graph whose group names its own transform.
// The fixtures are copied as seeds of the fuzz target (fuzz/corpus/vox_file).
//
// Build and run from the repository root:
//   g++ -std=c++20 -O2 tools/gen_vox.cpp -o /tmp/gen_vox && /tmp/gen_vox
#include <array>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <tuple>
#include <vector>

namespace {

using Bytes = std::string;

void Int(Bytes& b, int32_t v) {
  const uint32_t u = static_cast<uint32_t>(v);
  for (int i = 0; i < 4; ++i) b.push_back(static_cast<char>((u >> (8 * i)) & 0xff));
}

Bytes Chunk(const char* id, const Bytes& content, const Bytes& children = "") {
  Bytes b(id, 4);
  Int(b, static_cast<int32_t>(content.size()));
  Int(b, static_cast<int32_t>(children.size()));
  return b + content + children;
}

Bytes Str(const std::string& s) {
  Bytes b;
  Int(b, static_cast<int32_t>(s.size()));
  return b + s;
}

Bytes Dict(const std::vector<std::pair<std::string, std::string>>& kv) {
  Bytes b;
  Int(b, static_cast<int32_t>(kv.size()));
  for (const auto& [k, v] : kv) b += Str(k) + Str(v);
  return b;
}

struct Model {
  int sx, sy, sz;
  std::vector<std::array<uint8_t, 4>> voxels;
};

Bytes ModelChunks(const Model& m) {
  Bytes size;
  Int(size, m.sx);
  Int(size, m.sy);
  Int(size, m.sz);
  Bytes xyzi;
  Int(xyzi, static_cast<int32_t>(m.voxels.size()));
  for (const auto& v : m.voxels) xyzi.append(reinterpret_cast<const char*>(v.data()), 4);
  return Chunk("SIZE", size) + Chunk("XYZI", xyzi);
}

// Stored entry i is colour index i + 1.
Bytes Palette(const std::map<int, std::array<uint8_t, 3>>& colours) {
  Bytes b;
  for (int i = 0; i < 256; ++i) {
    auto it = colours.find(i + 1);
    const std::array<uint8_t, 3> c = it == colours.end() ? std::array<uint8_t, 3>{128, 128, 128} : it->second;
    b.push_back(static_cast<char>(c[0]));
    b.push_back(static_cast<char>(c[1]));
    b.push_back(static_cast<char>(c[2]));
    b.push_back(static_cast<char>(255));
  }
  return Chunk("RGBA", b);
}

Bytes Transform(int id, int child, const std::string& t, const std::string& r = "") {
  Bytes b;
  Int(b, id);
  b += Dict({});
  Int(b, child);
  Int(b, -1);
  Int(b, 0);
  Int(b, 1);
  std::vector<std::pair<std::string, std::string>> frame;
  if (!t.empty()) frame.push_back({"_t", t});
  if (!r.empty()) frame.push_back({"_r", r});
  b += Dict(frame);
  return Chunk("nTRN", b);
}

Bytes Group(int id, const std::vector<int>& children) {
  Bytes b;
  Int(b, id);
  b += Dict({});
  Int(b, static_cast<int32_t>(children.size()));
  for (int c : children) Int(b, c);
  return Chunk("nGRP", b);
}

Bytes Shape(int id, int model) {
  Bytes b;
  Int(b, id);
  b += Dict({});
  Int(b, 1);
  Int(b, model);
  b += Dict({});
  return Chunk("nSHP", b);
}

Bytes File(int version, const Bytes& children) {
  Bytes b = "VOX ";
  Int(b, version);
  return b + Chunk("MAIN", "", children);
}

// Two models translated under a group; the scene every version 200 file here uses.
Bytes TwoModelScene(const std::string& t0, const std::string& t1) {
  return Transform(0, 1, "") + Group(1, {2, 4}) + Transform(2, 3, t0) + Shape(3, 0) + Transform(4, 5, t1) + Shape(5, 1);
}

void Write(const std::filesystem::path& p, const Bytes& b) {
  std::filesystem::create_directories(p.parent_path());
  std::ofstream(p, std::ios::binary) << b;
  std::printf("wrote %s (%zu bytes)\n", p.string().c_str(), b.size());
}

// The shipped cottage: editor axes, z up. 9 wide (x), 7 deep (y), walls 4 high, a pitched
// roof along x; a tree in its own model.
Model Cottage() {
  enum : uint8_t { Stone = 1, Brick, Plank, Roof, Glass, Door, Trunk, Leaf, Chimney };
  std::map<std::tuple<int, int, int>, uint8_t> cells;
  const int W = 9, D = 7, H = 4;
  for (int x = 0; x < W; ++x)
    for (int y = 0; y < D; ++y) {
      cells[{x, y, 0}] = (x == 0 || y == 0 || x == W - 1 || y == D - 1) ? Stone : Plank;
      for (int z = 1; z <= H; ++z) {
        const bool wall = x == 0 || y == 0 || x == W - 1 || y == D - 1;
        if (!wall) continue;
        uint8_t c = Brick;
        const bool corner = (x == 0 || x == W - 1) && (y == 0 || y == D - 1);
        if (corner) c = Stone;
        // A door in the front (y = 0) and windows either side of it and on the sides.
        if (y == 0 && x == W / 2 && z <= 2) c = Door;
        if (y == 0 && (x == 2 || x == W - 3) && z == 2) c = Glass;
        if ((x == 0 || x == W - 1) && y == D / 2 && (z == 2 || z == 3)) c = Glass;
        if (y == D - 1 && (x == 2 || x == W - 3) && z == 2) c = Glass;
        cells[{x, y, z}] = c;
      }
    }
  // The roof: rows stepping in from front and back, one layer higher each, gables of brick.
  for (int k = 0; k <= D / 2; ++k) {
    const int z = H + 1 + k;
    for (int x = -1; x <= W; ++x) {
      cells[{x + 1, k, z}] = Roof;
      cells[{x + 1, D - 1 - k, z}] = Roof;
    }
    for (int y = k + 1; y < D - 1 - k; ++y) {
      cells[{1, y, z}] = Brick;
      cells[{W, y, z}] = Brick;
    }
  }
  // The stock of cells was shifted by one in x to make room for the eaves.
  std::map<std::tuple<int, int, int>, uint8_t> shifted;
  for (const auto& [k, c] : cells) {
    auto [x, y, z] = k;
    if (std::get<0>(k) >= 0 && c != Roof && c != 0) shifted[{x + (z <= H ? 1 : 0), y, z}] = c;
  }
  for (const auto& [k, c] : cells)
    if (c == Roof) shifted[k] = c;
  for (int z = H + 1; z <= H + 6; ++z) shifted[{W - 1, D / 2 + 1, z}] = Chimney;
  Model m{W + 2, D, H + 7, {}};
  for (const auto& [k, c] : shifted) {
    auto [x, y, z] = k;
    if (x < 0 || y < 0 || z < 0 || x >= m.sx || y >= m.sy || z >= m.sz) continue;
    m.voxels.push_back({static_cast<uint8_t>(x), static_cast<uint8_t>(y), static_cast<uint8_t>(z), c});
  }
  return m;
}

Model Tree() {
  Model m{5, 5, 8, {}};
  for (int z = 0; z < 4; ++z) m.voxels.push_back({2, 2, static_cast<uint8_t>(z), 7});
  for (int z = 3; z < 8; ++z)
    for (int x = 0; x < 5; ++x)
      for (int y = 0; y < 5; ++y) {
        const int dx = x - 2, dy = y - 2, dz = z - 5;
        if (dx * dx + dy * dy + dz * dz > 6 || (x == 2 && y == 2 && z < 4)) continue;
        m.voxels.push_back({static_cast<uint8_t>(x), static_cast<uint8_t>(y), static_cast<uint8_t>(z), 8});
      }
  return m;
}

}  // namespace

int main(int argc, char** argv) {
  const std::filesystem::path root = argc > 1 ? argv[1] : ".";
  const auto fixtures = root / "tests/fixtures/vox";
  std::map<std::string, Bytes> fx;

  {
    // Model 0: 2 x 3 x 4 with the stock palette's colours 1, 2, 3 and 216 (the first of
    // the red ramp), the last one 3 cells up in z. Model 1: one voxel of colour 5 on the
    // same corner cell, drawn later.
    Model a{2, 3, 4, {{0, 0, 0, 1}, {1, 0, 0, 2}, {0, 2, 0, 3}, {0, 0, 3, 216}}};
    Model b{1, 1, 1, {{0, 0, 0, 5}}};
    Bytes pack;
    Int(pack, 2);
    fx["v150_pack.vox"] = File(150, Chunk("PACK", pack) + ModelChunks(a) + ModelChunks(b));
  }
  {
    // Model 0: one voxel, translated to 0 0 0; model 1: 2 x 1 x 1 with both cells, its
    // centre translated to 5 -2 3. Colour 1 red and 2 blue stored.
    Model a{1, 1, 1, {{0, 0, 0, 1}}};
    Model b{2, 1, 1, {{0, 0, 0, 2}, {1, 0, 0, 2}}};
    fx["v200_scene.vox"] = File(200, ModelChunks(a) + ModelChunks(b) + TwoModelScene("0 0 0", "5 -2 3") +
                                         Palette({{1, {255, 0, 0}}, {2, {0, 0, 255}}}));
  }
  {
    Bytes size;
    Int(size, 300);
    Int(size, 1);
    Int(size, 1);
    Bytes xyzi;
    Int(xyzi, 0);
    fx["too_wide.vox"] = File(150, Chunk("SIZE", size) + Chunk("XYZI", xyzi));
  }
  {
    Bytes size;
    Int(size, 4);
    Int(size, 4);
    Int(size, 4);
    Bytes xyzi;
    Int(xyzi, 10);
    xyzi += std::string("\x00\x00\x00\x01\x01\x00\x00\x01", 8);
    fx["truncated.vox"] = File(150, Chunk("SIZE", size) + Chunk("XYZI", xyzi));
  }
  {
    // Turn byte 33: row 0 takes y, row 1 takes x negated, row 2 keeps z.
    Model a{3, 1, 1, {{0, 0, 0, 1}, {1, 0, 0, 2}, {2, 0, 0, 3}}};
    fx["turned.vox"] = File(200, ModelChunks(a) + Transform(0, 1, "", "33") + Shape(1, 0));
  }
  {
    Model a{1, 1, 1, {{0, 0, 0, 1}}};
    fx["loop.vox"] = File(200, ModelChunks(a) + Transform(0, 1, "") + Group(1, {0}));
  }
  for (const auto& [name, bytes] : fx) {
    Write(fixtures / name, bytes);
    Write(root / "fuzz/corpus/vox_file" / name, bytes);
  }

  // The cottage's palette: near the blocks the game has for each part.
  const Bytes cottage =
      File(200, ModelChunks(Cottage()) + ModelChunks(Tree()) + TwoModelScene("0 0 0", "10 -1 0") +
                    Palette({{1, {128, 128, 128}},    // stone
                             {2, {150, 62, 45}},      // brick
                             {3, {170, 130, 80}},     // planks
                             {4, {180, 90, 55}},      // roof tiles
                             {5, {225, 230, 235}},    // glass
                             {6, {90, 60, 35}},       // door
                             {7, {100, 75, 45}},      // trunk
                             {8, {60, 130, 40}},      // leaves
                             {9, {105, 105, 110}}}));  // chimney
  Write(root / "assets/structures/cottage.vox", cottage);
  Write(root / "fuzz/corpus/vox_file/cottage.vox", cottage);
  return 0;
}
