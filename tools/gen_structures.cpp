// Writes the shipped structures of assets/structures:
//   village_square.qef     a walled village square (towers, gate, houses, a keep, a fountain,
//                          market stalls, trees) as a voxel list with CRLF line ends, which
//                          its palette lines need (the last character of a name is cut off);
//   garden/obdata.txt      a walled garden with a pond, a pavilion and flower beds, as a
//   garden/npcdata.txt     world file and objects file in the save formats (LF line ends),
//                          with furniture and characters among the paths;
//   cubes_builder.txt      the cubes-builder layout, one "name x y z" child per line, laid
//                          out as by hand: positions a hair off whole cells and names with
//                          copy suffixes, which the game snaps and trims once when it makes
//                          the template.
//
// Build and run from the repository root:
//   g++ -std=c++20 -O2 tools/gen_structures.cpp -o /tmp/gen_structures && /tmp/gen_structures
// Optional argument: the output folder (default assets/structures).
//
// Block names must be those of assets/blocks/uvtable.txt.
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

namespace {

// A deterministic scatter in [0, 1) per cell, so the output is the same on every run.
double Hash(int x, int y, int z) {
  unsigned h = static_cast<unsigned>(x) * 73856093u ^ static_cast<unsigned>(y) * 19349663u ^
               static_cast<unsigned>(z) * 83492791u;
  h ^= h >> 13;
  h *= 0x5bd1e995u;
  h ^= h >> 15;
  return (h & 0xffffff) / 16777216.0;
}

// Cells by (x, y, z); a later Set of the same cell wins; "" removes the cell from the list
// ("empty" keeps it, as a cell the import clears).
class Voxels {
 public:
  void Set(int x, int y, int z, const std::string& name) {
    if (name.empty())
      cells_.erase({y, z, x});
    else
      cells_[{y, z, x}] = name;
  }
  void Box(int x0, int y0, int z0, int x1, int y1, int z1, const std::string& name) {
    for (int y = y0; y <= y1; ++y)
      for (int z = z0; z <= z1; ++z)
        for (int x = x0; x <= x1; ++x) Set(x, y, z, name);
  }
  // The four sides of a box, hollow inside.
  void Shell(int x0, int y0, int z0, int x1, int y1, int z1, const std::string& name) {
    for (int y = y0; y <= y1; ++y)
      for (int z = z0; z <= z1; ++z)
        for (int x = x0; x <= x1; ++x)
          if (x == x0 || x == x1 || z == z0 || z == z1) Set(x, y, z, name);
  }
  bool Has(int x, int y, int z) const { return cells_.count({y, z, x}) > 0; }
  // Visits cells in (y, z, x) order.
  template <class F>
  void ForEach(F&& f) const {
    for (auto& [k, name] : cells_) f(std::get<2>(k), std::get<0>(k), std::get<1>(k), name);
  }
  size_t size() const { return cells_.size(); }

 private:
  std::map<std::tuple<int, int, int>, std::string> cells_;
};

// ---- the village square ----------------------------------------------------------------------

constexpr int kSquare = 45;  // cells along each side; voxel y 0 is the flat ground's top layer

void Tower(Voxels& v, int x0, int z0) {
  const int x1 = x0 + 6, z1 = z0 + 6;
  for (int y = 1; y <= 11; ++y)
    for (int z = z0; z <= z1; ++z)
      for (int x = x0; x <= x1; ++x) {
        if (x != x0 && x != x1 && z != z0 && z != z1) continue;
        v.Set(x, y, z, Hash(x, y, z) < 0.18 ? "mossy_cobblestone" : "cobblestone");
      }
  v.Box(x0 + 1, 6, z0 + 1, x1 - 1, 6, z1 - 1, "planks_oak");  // a floor inside
  v.Box(x0, 12, z0, x1, 12, z1, "stone_bricks");
  for (int x = x0; x <= x1; ++x)
    for (int z = z0; z <= z1; ++z)
      if ((x == x0 || x == x1 || z == z0 || z == z1) && (x + z) % 2 == 0) v.Set(x, 13, z, "stone_bricks");
  // Arrow slits in the middle of every side.
  for (int y : {4, 9}) {
    v.Set(x0 + 3, y, z0, "window_2");
    v.Set(x0 + 3, y, z1, "window_2");
    v.Set(x0, y, z0 + 3, "window_2");
    v.Set(x1, y, z0 + 3, "window_2");
  }
  v.Set(x0 + 6, 13, z0 + 6, "lamp");
}

// A house 7 wide (x) and 6 deep (z) with a pitched roof; the door faces +x or -x.
void House(Voxels& v, int x0, int z0, bool door_east, const std::string& walls) {
  const int x1 = x0 + 6, z1 = z0 + 5;
  v.Box(x0, 0, z0, x1, 0, z1, "planks_oak");
  for (int y = 1; y <= 4; ++y)
    for (int z = z0; z <= z1; ++z)
      for (int x = x0; x <= x1; ++x) {
        const bool corner = (x == x0 || x == x1) && (z == z0 || z == z1);
        if (x != x0 && x != x1 && z != z0 && z != z1) continue;
        v.Set(x, y, z, corner ? "trunk" : walls);
      }
  const int dx = door_east ? x1 : x0, bx = door_east ? x0 : x1;
  v.Set(dx, 1, z0 + 2, "");
  v.Set(dx, 2, z0 + 2, "");
  v.Set(dx, 1, z0 + 3, "");
  v.Set(dx, 2, z0 + 3, "");
  v.Set(bx, 2, z0 + 2, "window");
  v.Set(bx, 2, z0 + 3, "window");
  v.Set(x0 + 2, 2, z0, "window");
  v.Set(x0 + 4, 2, z0, "window");
  v.Set(x0 + 2, 2, z1, "window");
  v.Set(x0 + 4, 2, z1, "window");
  // Inside: a table, a chair and books on a shelf.
  v.Set(bx + (door_east ? 1 : -1), 1, z0 + 1, "bookshelf");
  v.Set(x0 + 3, 1, z0 + 3, "table");
  v.Set(x0 + 3, 1, z0 + 2, "chair");
  // The roof slopes down to the long sides, one row in per layer.
  for (int k = 0; k <= 3; ++k) {
    const int y = 5 + k;
    for (int x = x0 - 1; x <= x1 + 1; ++x) {
      v.Set(x, y, z0 - 1 + k, "roof_tiles");
      v.Set(x, y, z1 + 1 - k, "roof_tiles");
    }
    // Gable ends close the triangle under the roof.
    for (int z = z0 + k; z <= z1 - k; ++z) {
      v.Set(x0, y, z, walls);
      v.Set(x1, y, z, walls);
    }
  }
}

void Stall(Voxels& v, int x0, int z0, const std::string& stripe) {
  for (int y = 1; y <= 2; ++y)
    for (int x : {x0, x0 + 4})
      for (int z : {z0, z0 + 2}) v.Set(x, y, z, "fence");
  for (int x = x0; x <= x0 + 4; ++x)
    for (int z = z0; z <= z0 + 2; ++z) v.Set(x, 3, z, x % 2 == 0 ? stripe : "wool_white");
  v.Set(x0 + 2, 1, z0 + 1, "table");
  v.Set(x0 + 1, 1, z0 + 1, "wool_orange");
  v.Set(x0 + 3, 1, z0 + 1, "wool_lime");
}

void Tree(Voxels& v, int x, int z, const std::string& leaves) {
  for (int y = 1; y <= 4; ++y) v.Set(x, y, z, "trunk");
  for (int dy = -1; dy <= 2; ++dy)
    for (int dz = -2; dz <= 2; ++dz)
      for (int dx = -2; dx <= 2; ++dx) {
        const int r = dy >= 1 ? 1 : 2;
        if (std::abs(dx) > r || std::abs(dz) > r) continue;
        if (std::abs(dx) == 2 && std::abs(dz) == 2) continue;
        if (dx == 0 && dz == 0 && dy <= 0) continue;
        v.Set(x + dx, 5 + dy, z + dz, leaves);
      }
}

Voxels VillageSquare() {
  Voxels v;
  const int n = kSquare, mid = n / 2;
  // Paving: a gravel road from the gate, a marble ring round the fountain, cobbles elsewhere.
  for (int z = 0; z < n; ++z)
    for (int x = 0; x < n; ++x) {
      const double d = std::hypot(x - mid, z - (mid + 6));
      std::string g = Hash(x, 0, z) < 0.12 ? "mossy_cobblestone" : (Hash(x, 1, z) < 0.3 ? "stone" : "cobblestone");
      if (std::abs(x - mid) <= 2 && z < mid + 2) g = "gravel";
      if (d >= 4.5 && d < 6.0) g = "marble";
      v.Set(x, 0, z, g);
    }
  // The curtain wall, two thick, with a walkway and battlements.
  for (int y = 1; y <= 7; ++y)
    for (int z = 0; z < n; ++z)
      for (int x = 0; x < n; ++x) {
        const bool ring = x < 2 || x >= n - 2 || z < 2 || z >= n - 2;
        if (!ring) continue;
        const bool outer = x == 0 || x == n - 1 || z == 0 || z == n - 1;
        if (y == 7 && !(outer && (x + z) % 2 == 0)) continue;
        v.Set(x, y, z, y <= 2 && Hash(x, y, z) < 0.25 ? "mossy_cobblestone" : "stone_bricks");
      }
  // The gate in the south (-z) wall, with an arch.
  for (int y = 1; y <= 4; ++y)
    for (int x = mid - 2; x <= mid + 2; ++x)
      for (int z = 0; z < 2; ++z)
        if (!(y == 4 && std::abs(x - mid) == 2)) v.Set(x, y, z, "");
  for (int x = mid - 3; x <= mid + 3; x += 6) v.Set(x, 5, 0, "lamp");
  // Red banners beside the gate.
  for (int y = 3; y <= 5; ++y) {
    v.Set(mid - 4, y, 0, "wool_red");
    v.Set(mid + 4, y, 0, "wool_red");
  }
  Tower(v, 0, 0);
  Tower(v, n - 7, 0);
  Tower(v, 0, n - 7);
  Tower(v, n - 7, n - 7);

  House(v, 4, 10, true, "planks_oak");
  House(v, 4, 22, true, "bricks");
  House(v, n - 11, 10, false, "planks_birch");
  House(v, n - 11, 22, false, "sandstone");

  // The keep along the north wall.
  const int kx0 = mid - 8, kx1 = mid + 8, kz0 = n - 12, kz1 = n - 3;
  for (int y = 1; y <= 9; ++y)
    for (int z = kz0; z <= kz1; ++z)
      for (int x = kx0; x <= kx1; ++x) {
        if (x != kx0 && x != kx1 && z != kz0 && z != kz1) continue;
        v.Set(x, y, z, (y == 5 || y == 9) ? "stone_bricks" : "bricks");
      }
  v.Box(kx0, 10, kz0, kx1, 10, kz1, "stone_bricks");
  for (int x = kx0; x <= kx1; ++x)
    for (int z = kz0; z <= kz1; ++z)
      if ((x == kx0 || x == kx1 || z == kz0 || z == kz1) && (x + z) % 2 == 1) v.Set(x, 11, z, "stone_bricks");
  for (int x = mid - 1; x <= mid + 1; ++x)
    for (int y = 1; y <= 3; ++y) v.Set(x, y, kz0, "");
  for (int x = kx0 + 2; x <= kx1 - 2; x += 3) {
    v.Set(x, 3, kz0, "glass");
    v.Set(x, 7, kz0, "glass");
  }
  for (int y = 6; y <= 8; ++y) {
    v.Set(mid - 4, y, kz0 - 1, y == 8 ? "wool_yellow" : "wool_blue");
    v.Set(mid + 4, y, kz0 - 1, y == 8 ? "wool_yellow" : "wool_blue");
  }

  // The fountain in the middle of the square: a basin of water round a marble column.
  const int fz = mid + 6;
  for (int z = fz - 3; z <= fz + 3; ++z)
    for (int x = mid - 3; x <= mid + 3; ++x) {
      const double d = std::hypot(x - mid, z - fz);
      if (d > 3.6) continue;
      v.Set(x, 0, z, "stone_bricks");
      v.Set(x, 1, z, d > 2.6 ? "stone_bricks" : "water");
    }
  for (int y = 1; y <= 3; ++y) v.Set(mid, y, fz, "marble");
  v.Set(mid, 4, fz, "water");

  Stall(v, 5, 4, "wool_red");
  Stall(v, 13, 4, "wool_blue");
  Stall(v, n - 18, 4, "wool_green");
  Stall(v, n - 10, 4, "wool_yellow");

  Tree(v, 14, 19, "leaves");
  Tree(v, n - 15, 19, "leaves_3");
  Tree(v, 14, 32, "leaves_2");
  Tree(v, n - 15, 32, "leaves");
  // Lamps at the corners of the square's middle.
  for (int x : {mid - 7, mid + 7})
    for (int z : {mid - 6, mid + 12}) {
      v.Set(x, 1, z, "stone_bricks");
      v.Set(x, 2, z, "fence");
      v.Set(x, 3, z, "lamp");
    }
  // Flower beds along the house fronts.
  const char* flowers[] = {"plant_1", "plant_2", "plant_3", "plant_4"};
  for (int z = 10; z <= 27; ++z) {
    if (z == 12 || z == 13 || z == 24 || z == 25 || z == 16 || z == 17 || z == 18 || z == 19 || z == 20 || z == 21)
      continue;
    v.Set(11, 1, z, flowers[z % 4]);
    v.Set(n - 12, 1, z, flowers[(z + 2) % 4]);
  }
  // The flat ground grows plants on its top: clear them from every open cell of the square.
  for (int z = 0; z < n; ++z)
    for (int x = 0; x < n; ++x)
      if (!v.Has(x, 1, z)) v.Set(x, 1, z, "empty");
  return v;
}

bool WriteVoxelList(const Voxels& v, const std::string& path) {
  std::vector<std::string> palette;
  std::map<std::string, int> index;
  v.ForEach([&](int, int, int, const std::string& name) {
    if (index.emplace(name, static_cast<int>(palette.size())).second) palette.push_back(name);
  });
  std::ofstream out(path, std::ios::binary);
  // Every line ends in CR LF: the reader cuts the last character off each palette name.
  out << palette.size() << "\r\n";
  for (const std::string& name : palette) out << name << "\r\n";
  v.ForEach([&](int x, int y, int z, const std::string& name) {
    out << x << ' ' << y << ' ' << z << ' ' << index[name] << " 0\r\n";
  });
  return static_cast<bool>(out);
}

// ---- the garden (a world file and its objects file) -----------------------------------------

constexpr int kChunk = 25;
constexpr int kGround = 18;  // the flat centre's top solid cell

Voxels Garden() {
  Voxels v;  // world cells
  const int x0 = -10, x1 = 30, z0 = -4, z1 = 34;
  // A hedge with openings on the paths.
  for (int y = kGround + 1; y <= kGround + 2; ++y)
    for (int z = z0; z <= z1; ++z)
      for (int x = x0; x <= x1; ++x)
        if (x == x0 || x == x1 || z == z0 || z == z1) v.Set(x, y, z, y == kGround + 2 && (x + z) % 7 == 0 ? "leaves_3" : "leaves");
  const int cx = 10, cz = 15;
  for (int y = kGround + 1; y <= kGround + 2; ++y)
    for (int d = -1; d <= 1; ++d) {
      v.Set(cx + d, y, z0, "");
      v.Set(cx + d, y, z1, "");
    }
  // Gravel paths crossing at the pavilion.
  for (int z = z0; z <= z1; ++z)
    for (int d = -1; d <= 1; ++d) v.Set(cx + d, kGround, z, "gravel");
  for (int x = x0; x <= x1; ++x)
    for (int d = -1; d <= 1; ++d) v.Set(x, kGround, cz + d, "gravel");
  // The pond in the north-west quarter, sand round its edge.
  for (int z = 20; z <= 31; ++z)
    for (int x = -7; x <= 5; ++x) {
      const double d = std::hypot((x + 1) / 1.2, z - 25.5);
      if (d > 5.2) continue;
      v.Set(x, kGround, z, d > 4.2 ? "sand" : "water");
      if (d <= 4.2) v.Set(x, kGround - 1, z, "sand");
    }
  // The pavilion: birch posts, a planked roof with a lamp under it.
  for (int y = kGround + 1; y <= kGround + 4; ++y)
    for (int x : {cx - 3, cx + 3})
      for (int z : {cz - 3, cz + 3}) v.Set(x, y, z, "trunk_birch");
  for (int k = 0; k <= 2; ++k)
    for (int z = cz - 4 + k; z <= cz + 4 - k; ++z)
      for (int x = cx - 4 + k; x <= cx + 4 - k; ++x)
        if (k == 2 || x == cx - 4 + k || x == cx + 4 - k || z == cz - 4 + k || z == cz + 4 - k)
          v.Set(x, kGround + 5 + k, z, k == 2 ? "planks_birch" : "roof_tiles");
  v.Set(cx, kGround + 4, cz, "lamp");
  // Flower beds in the south-east quarter, rows of colours.
  const char* flowers[] = {"plant_1", "plant_2", "plant_3", "plant_4"};
  for (int z = 0; z <= 10; z += 2)
    for (int x = 15; x <= 27; ++x) {
      v.Set(x, kGround, z, "dirt");
      v.Set(x, kGround + 1, z, flowers[(z / 2) % 4]);
    }
  // A little orchard in the north-east quarter.
  for (int tz : {21, 28})
    for (int tx : {17, 24}) {
      for (int y = kGround + 1; y <= kGround + 3; ++y) v.Set(tx, y, tz, "trunk");
      for (int dz = -1; dz <= 1; ++dz)
        for (int dx = -1; dx <= 1; ++dx)
          for (int y = kGround + 4; y <= kGround + 5; ++y)
            if (!(y == kGround + 5 && dx != 0 && dz != 0)) v.Set(tx + dx, y, tz + dz, tx == 17 ? "leaves_2" : "leaves");
    }
  // A shed by the west hedge, with a bench and shelves.
  v.Box(-8, kGround + 1, 2, -3, kGround + 3, 7, "planks_oak");
  v.Box(-7, kGround + 1, 3, -4, kGround + 2, 6, "");
  v.Set(-3, kGround + 1, 4, "");
  v.Set(-3, kGround + 2, 4, "");
  v.Box(-9, kGround + 4, 1, -2, kGround + 4, 8, "roof_tiles");
  v.Set(-7, kGround + 1, 3, "bookshelf");
  v.Set(-7, kGround + 1, 6, "books");
  v.Set(-5, kGround + 2, 2, "window");
  v.Set(-5, kGround + 2, 7, "window");
  // Fences along the flower beds.
  for (int x = 14; x <= 28; ++x) v.Set(x, kGround + 1, -2, "fence");
  return v;
}

// Cell x of chunk origin o for world x (floored division).
void SplitCell(int w, int& origin, int& cell) {
  origin = (w >= 0 ? w / kChunk : -((-w + kChunk - 1) / kChunk)) * kChunk;
  cell = w - origin;
}

// The objects of the garden: object numbers as the game's object templates number them,
// placed as Spawn leaves them with adjusting off (position and world Euler angles).
struct Placed {
  int number;
  double x, y, z, ex, ey, ez;
};

bool WriteGarden(const std::string& folder, const std::vector<Placed>& objects) {
  std::filesystem::create_directories(folder);
  std::ofstream world(folder + "/obdata.txt", std::ios::binary);
  // Seed, flat centre on, its height and size; then the player by the south gate looking
  // north along the path, the camera tipped 12 degrees down.
  world << "4242 1 " << kGround << " 2\n";
  const double pitch = 12.0 * M_PI / 360.0;
  char pose[160];
  std::snprintf(pose, sizeof pose, "10 %d -9 %.7g 0 0 %.7g 0 0 0 1\n", kGround + 1, std::sin(pitch), std::cos(pitch));
  world << pose;
  // The block ids of the names, from the block table.
  std::ifstream table("assets/blocks/uvtable.txt");
  std::map<std::string, int> ids;
  std::string line;
  for (int id = 0; std::getline(table, line); ++id) ids[line.substr(line.find(';') + 1)] = id;
  bool ok = true;
  Garden().ForEach([&](int x, int y, int z, const std::string& name) {
    auto it = ids.find(name);
    if (it == ids.end()) {
      std::fprintf(stderr, "unknown block %s\n", name.c_str());
      ok = false;
      return;
    }
    int ox, cx, oz, cz;
    SplitCell(x, ox, cx);
    SplitCell(z, oz, cz);
    world << cx << ' ' << y << ' ' << cz << ' ' << ox << ' ' << oz << ' ' << it->second << " 0\n";
  });
  // Cleared cells (the gaps of the hedge) are simply not written: the garden is built on
  // fresh flat ground.
  std::ofstream npcs(folder + "/npcdata.txt", std::ios::binary);
  for (const Placed& p : objects) {
    char buf[200];
    std::snprintf(buf, sizeof buf, "%d %.7g %.7g %.7g %.7g %.7g %.7g\n", p.number, p.x, p.y, p.z, p.ex, p.ey, p.ez);
    npcs << buf;
  }
  return ok && static_cast<bool>(world) && static_cast<bool>(npcs);
}

// ---- the cubes builder --------------------------------------------------------------------------

// A small watchtower on a plinth with a stair, laid out as a builder would in an editor:
// positions off whole cells by a hair, and copies named "name (n)".
bool WriteCubesBuilder(const std::string& path) {
  std::ofstream out(path, std::ios::binary);
  out << "# cubes builder: one child block per line, \"name x y z\" (world cells, y 0 on the flat top)\n";
  std::map<std::string, int> copies;
  auto put = [&](const std::string& name, int x, int y, int z) {
    const int n = copies[name]++;
    const std::string shown = n == 0 ? name : name + " (" + std::to_string(n) + ")";
    const double jx = (Hash(x, y, z) - 0.5) * 0.08, jy = (Hash(z, x, y) - 0.5) * 0.08,
                 jz = (Hash(y, z, x) - 0.5) * 0.08;
    char buf[160];
    std::snprintf(buf, sizeof buf, "%s %.4f %.4f %.4f\n", shown.c_str(), x + jx, y + jy, z + jz);
    out << buf;
  };
  // The plinth, 9 x 9, two high, stone with a brick rim.
  for (int y = 0; y <= 1; ++y)
    for (int z = 4; z <= 12; ++z)
      for (int x = -4; x <= 4; ++x) put((x == -4 || x == 4 || z == 4 || z == 12) ? "stone_bricks" : "stone", x, y, z);
  // A stair up the south side.
  put("cobblestone", 0, 0, 3);
  put("cobblestone", 0, 0, 2);
  put("cobblestone", 0, 1, 3);
  // The tower: 5 x 5, hollow, planks and trunk corners, windows, a roof of tiles.
  for (int y = 2; y <= 7; ++y)
    for (int z = 6; z <= 10; ++z)
      for (int x = -2; x <= 2; ++x) {
        if (x != -2 && x != 2 && z != 6 && z != 10) continue;
        if (x == 0 && z == 6 && y <= 3) continue;  // the door
        const bool corner = (x == -2 || x == 2) && (z == 6 || z == 10);
        const bool window = y == 5 && !corner && (x == 0 || z == 8);
        put(corner ? "trunk" : window ? "glass" : "planks_oak", x, y, z);
      }
  for (int k = 0; k <= 2; ++k)
    for (int z = 5 + k; z <= 11 - k; ++z)
      for (int x = -3 + k; x <= 3 - k; ++x)
        if (k == 2 || x == -3 + k || x == 3 - k || z == 5 + k || z == 11 - k) put("roof_tiles", x, 8 + k, z);
  put("lamp", 0, 11, 8);
  put("wool_red", 0, 12, 8);
  return static_cast<bool>(out);
}

}  // namespace

int main(int argc, char** argv) {
  const std::string dir = argc > 1 ? argv[1] : "assets/structures";
  std::filesystem::create_directories(dir);
  const Voxels village = VillageSquare();
  // Object numbers of the game's object templates (scenes/ObjectTemplates.cpp): 1 crate,
  // 2 barrel, 3 plant pot, 4 floor lamp, 5 armchair, 6 bench, 7 bookcase, 8 dining table,
  // 9 stool, 10 farmer, 11 miner, 12 baker, 13 tractor. Furniture stands upright as placed
  // (270 about x, then its yaw); the characters pick their own heading as they walk.
  const double up = 270, ground = kGround + 1, feet = kGround + 1.1;
  const std::vector<Placed> garden_objects = {
      {8, 10.5, ground, 15.5, up, 0, 0},     {9, 9.5, ground, 15.5, up, 90, 0},
      {9, 11.5, ground, 15.5, up, 270, 0},   {9, 10.5, ground, 16.5, up, 180, 0},
      {6, 6.5, ground, 12.5, up, 90, 0},     {6, 14.5, ground, 18.5, up, 270, 0},
      {4, 6.5, ground, 18.5, up, 0, 0},      {4, 14.5, ground, 11.5, up, 0, 0},
      {3, 8.5, ground, 2.5, up, 0, 0},       {3, 12.5, ground, 2.5, up, 0, 0},
      {3, 8.5, ground, 28.5, up, 0, 0},      {3, 12.5, ground, 28.5, up, 0, 0},
      {5, 2.5, ground, 24.5, up, 270, 0},    {5, 2.5, ground, 27.5, up, 270, 0},
      {1, -1.5, ground, 2.5, up, 180, 0},    {1, -1.5, ground, 3.5, up, 180, 0},
      {2, -1.5, ground, 7.5, up, 180, 0},    {2, -0.5, ground, 7.5, up, 180, 0},
      {7, -5.5, ground, 6.5, up, 0, 0},      {9, -5.5, ground, 4.5, up, 90, 0},
      {10, 21.5, feet, 12.5, 0, 0, 0},       {11, 0.5, feet, 9.5, 0, 0, 0},
      {12, 13.5, feet, 20.5, 0, 0, 0},       {10, 20.5, feet, 25.5, 0, 0, 0},
      {13, 26.5, feet, 15.5, 0, 0, 0},
  };
  bool ok = WriteVoxelList(village, dir + "/village_square.qef") && WriteGarden(dir + "/garden", garden_objects) &&
            WriteCubesBuilder(dir + "/cubes_builder.txt");
  std::printf("village square: %zu cells\n", village.size());
  return ok ? 0 : 1;
}
