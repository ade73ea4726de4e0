// Writes the model meshes of the blocks with a shape of their own: a chair, a table, a fence
// segment and a stack of books, built from boxes, to assets/models/{chair,table,fence,books}.txt.
// Their texture coordinates point into the block atlas at the tiles the block table gives the
// model blocks (pair 2 of chair, table and fence is their wood; books use pairs 2, 3, 4 as
// covers and 5 as pages), so run this again whenever assets/blocks/uvtable.txt moves them.
//
// Build and run from the repository root:
//   g++ -std=c++20 -O2 tools/gen_models.cpp -o /tmp/gen_models && /tmp/gen_models
// Optional arguments: the UV table file and the output folder (defaults as above).
//
// Models are authored z-up with the origin at the centre of the base, one unit per cell,
// inside x, y in [-0.5, 0.5] and z in [0, 1]; the game turns them upright (model z becomes
// world y, model +y becomes world -z). File format: see world/ModelMesh.h.
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr int kTiles = 16;  // tiles along each side of the atlas

struct V3 {
  double x, y, z;
};
V3 Cross(V3 a, V3 b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
double Dot(V3 a, V3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

struct Tile {
  int u = 0, v = 0;
};

struct Model {
  std::vector<std::array<double, 5>> verts;  // x y z u v
  std::vector<std::array<int, 3>> tris;

  // One face: corners bottom-left, bottom-right, top-right, top-left as seen from outside,
  // the tile, and the face's texture window inside the tile (fractions 0..1).
  void Face(V3 bl, V3 br, V3 tr, V3 tl, Tile t, double u0, double v0, double u1, double v1) {
    auto uv = [&](double fu, double fv, double& u, double& v) {
      const double inset = 0.02;  // keep clear of the neighbouring tiles when filtering
      fu = inset + fu * (1 - 2 * inset);
      fv = inset + fv * (1 - 2 * inset);
      u = (t.u + fu) / kTiles;
      v = (t.v + fv) / kTiles;
    };
    int n = static_cast<int>(verts.size());
    const V3 p[4] = {bl, br, tr, tl};
    const double fu[4] = {u0, u1, u1, u0}, fv[4] = {v0, v0, v1, v1};
    for (int i = 0; i < 4; ++i) {
      double u, v;
      uv(fu[i], fv[i], u, v);
      verts.push_back({p[i].x, p[i].y, p[i].z, u, v});
    }
    // Visible side where (p1 - p0) x (p2 - p0) points: outward for these corner orders.
    tris.push_back({n, n + 2, n + 1});
    tris.push_back({n, n + 3, n + 2});
  }

  // An axis-aligned box from `lo` to `hi`, turned by `yaw` degrees about the vertical axis
  // through (cx, cy). Side faces show the tile upright; the window into the tile follows
  // the box's size so a thin leg shows a thin strip of wood, not the squeezed tile.
  void Box(V3 lo, V3 hi, Tile side, Tile top, Tile bottom, double yaw = 0, double cx = 0, double cy = 0) {
    const double a = yaw * 3.14159265358979 / 180, ca = std::cos(a), sa = std::sin(a);
    auto turn = [&](V3 p) {
      double x = p.x - cx, y = p.y - cy;
      return V3{cx + x * ca - y * sa, cy + x * sa + y * ca, p.z};
    };
    auto frac = [](double v) { return v - std::floor(v); };
    const double sx = hi.x - lo.x, sy = hi.y - lo.y, sz = hi.z - lo.z;
    auto win = [&](double along, double up, double& u0, double& u1, double& v0, double& v1) {
      u0 = 0.5 - std::min(along, 1.0) / 2, u1 = 0.5 + std::min(along, 1.0) / 2;
      v0 = std::min(frac(lo.z), 1 - std::min(up, 1.0));
      v1 = v0 + std::min(up, 1.0);
    };
    double u0, u1, v0, v1;
    // Corner names: x0/x1, y0/y1, z0/z1.
    V3 c[8];
    for (int i = 0; i < 8; ++i)
      c[i] = turn({(i & 1) ? hi.x : lo.x, (i & 2) ? hi.y : lo.y, (i & 4) ? hi.z : lo.z});
    // Seen from outside a side face with its outward normal N, "right" is N x up (z up).
    win(sx, sz, u0, u1, v0, v1);
    Face(c[1], c[0], c[4], c[5], side, u0, v0, u1, v1);  // -y: right is -x
    Face(c[2], c[3], c[7], c[6], side, u0, v0, u1, v1);  // +y: right is +x
    win(sy, sz, u0, u1, v0, v1);
    Face(c[3], c[1], c[5], c[7], side, u0, v0, u1, v1);  // +x: right is -y
    Face(c[0], c[2], c[6], c[4], side, u0, v0, u1, v1);  // -x: right is +y
    double tu0 = 0.5 - std::min(sx, 1.0) / 2, tu1 = 0.5 + std::min(sx, 1.0) / 2;
    double tv0 = 0.5 - std::min(sy, 1.0) / 2, tv1 = 0.5 + std::min(sy, 1.0) / 2;
    Face(c[6], c[7], c[5], c[4], top, tu0, tv0, tu1, tv1);     // +z: u along +x, v along -y
    Face(c[0], c[1], c[3], c[2], bottom, tu0, tv0, tu1, tv1);  // -z: u along +x, v along +y
  }
  void Box(V3 lo, V3 hi, Tile t) { Box(lo, hi, t, t, t); }

  // Every triangle must face away from the box it belongs to; checked on the whole model as
  // a positive enclosed volume.
  double Volume() const {
    double v = 0;
    for (auto& t : tris) {
      V3 a{verts[t[0]][0], verts[t[0]][1], verts[t[0]][2]};
      V3 b{verts[t[1]][0], verts[t[1]][1], verts[t[1]][2]};
      V3 c{verts[t[2]][0], verts[t[2]][1], verts[t[2]][2]};
      v += Dot(a, Cross(b, c)) / 6;
    }
    return v;
  }

  bool Write(const std::string& path, const char* what) const {
    std::ofstream f(path, std::ios::binary);
    if (!f) return false;
    f << "# " << what << ": written by tools/gen_models.cpp; z up, origin at the centre of the base\n";
    char buf[160];
    for (auto& v : verts) {
      std::snprintf(buf, sizeof buf, "v %.4f %.4f %.4f %.6f %.6f\n", v[0], v[1], v[2], v[3], v[4]);
      f << buf;
    }
    for (auto& t : tris) f << "t " << t[0] << " " << t[1] << " " << t[2] << "\n";
    f << "end " << verts.size() << " " << tris.size() << "\n";
    return static_cast<bool>(f);
  }
};

// Pair p (1-based) of each named block's tile row.
std::map<std::string, std::array<int, 12>> ReadTable(const std::string& path) {
  std::map<std::string, std::array<int, 12>> rows;
  std::ifstream f(path);
  std::string line;
  while (std::getline(f, line)) {
    auto semi = line.find(';');
    if (semi == std::string::npos) continue;
    std::string name = line.substr(semi + 1);
    std::vector<int> nums;
    std::stringstream ss(line.substr(0, semi));
    std::string piece;
    while (std::getline(ss, piece, ','))
      if (!piece.empty()) nums.push_back(std::atoi(piece.c_str()));
    std::array<int, 12> row{};
    if (nums.size() == 12)
      for (int i = 0; i < 12; ++i) row[i] = nums[i];
    else if (nums.size() == 2)
      for (int i = 0; i < 12; i += 2) row[i] = nums[0], row[i + 1] = nums[1];
    else
      continue;
    if (!rows.count(name)) rows[name] = row;
  }
  return rows;
}

}  // namespace

int main(int argc, char** argv) {
  std::string table = argc > 1 ? argv[1] : "assets/blocks/uvtable.txt";
  std::string out = argc > 2 ? argv[2] : "assets/models";
  auto rows = ReadTable(table);
  auto pair = [&](const char* name, int p) {
    auto it = rows.find(name);
    if (it == rows.end()) {
      std::fprintf(stderr, "gen_models: %s has no \"%s\"\n", table.c_str(), name);
      std::exit(1);
    }
    return Tile{it->second[2 * (p - 1)], it->second[2 * (p - 1) + 1]};
  };

  // Chair: four legs, a seat, two back posts and a backrest; its back is on the +y side
  // (world -z), so it faces world +z.
  Model chair;
  {
    Tile wood = pair("chair", 2);
    const double leg = 0.075, half = 0.32, seat_z = 0.46, seat_t = 0.07;
    for (int i = 0; i < 4; ++i) {
      double x = (i & 1) ? half - leg : -half, y = (i & 2) ? half - leg : -half;
      double top = (i & 2) ? 0.98 : seat_z;  // the two back legs run up as posts
      chair.Box({x, y, 0}, {x + leg, y + leg, top}, wood);
    }
    chair.Box({-half - 0.02, -half - 0.02, seat_z}, {half + 0.02, half + 0.02, seat_z + seat_t}, wood);
    chair.Box({-half + leg, half - leg + 0.01, 0.70}, {half - leg, half - 0.01, 0.92}, wood);
    chair.Box({-half + leg, half - leg + 0.015, 0.58}, {half - leg, half - 0.015, 0.63}, wood);
  }

  // Table: a thick top over four legs with a rail under the top.
  Model table_m;
  {
    Tile wood = pair("table", 2);
    const double leg = 0.09, half = 0.42, top_z = 0.84, top_t = 0.08;
    for (int i = 0; i < 4; ++i) {
      double x = (i & 1) ? half - leg : -half, y = (i & 2) ? half - leg : -half;
      table_m.Box({x, y, 0}, {x + leg, y + leg, top_z}, wood);
    }
    table_m.Box({-0.48, -0.48, top_z}, {0.48, 0.48, top_z + top_t}, wood);
    table_m.Box({-half + leg, -half, top_z - 0.09}, {half - leg, -half + 0.04, top_z}, wood);
    table_m.Box({-half + leg, half - 0.04, top_z - 0.09}, {half - leg, half, top_z}, wood);
    table_m.Box({-half, -half + leg, top_z - 0.09}, {-half + 0.04, half - leg, top_z}, wood);
    table_m.Box({half - 0.04, -half + leg, top_z - 0.09}, {half, half - leg, top_z}, wood);
  }

  // Fence segment: a centre post with a pointed-looking cap and two rails that run the
  // full width along x, so segments side by side join up.
  Model fence;
  {
    Tile wood = pair("fence", 2);
    fence.Box({-0.1, -0.1, 0}, {0.1, 0.1, 0.94}, wood);
    fence.Box({-0.07, -0.07, 0.94}, {0.07, 0.07, 1.0}, wood);
    fence.Box({-0.5, -0.05, 0.34}, {0.5, 0.05, 0.46}, wood);
    fence.Box({-0.5, -0.05, 0.70}, {0.5, 0.05, 0.82}, wood);
  }

  // Books: four books of different sizes and colours, each turned a little.
  Model books;
  {
    Tile covers[3] = {pair("books", 2), pair("books", 3), pair("books", 4)};
    Tile pages = pair("books", 5);
    struct Book {
      double w, d, h, yaw, dx, dy;
    } stack[] = {{0.62, 0.46, 0.09, 4, 0.0, 0.0},
                 {0.56, 0.42, 0.08, -9, 0.03, -0.02},
                 {0.50, 0.38, 0.10, 14, -0.02, 0.03},
                 {0.44, 0.34, 0.07, -4, 0.01, 0.0}};
    double z = 0;
    int i = 0;
    for (const Book& b : stack) {
      Tile cover = covers[i++ % 3];
      V3 lo{b.dx - b.w / 2, b.dy - b.d / 2, z}, hi{b.dx + b.w / 2, b.dy + b.d / 2, z + b.h};
      // Covers above, below and on the spine (-y); pages on the other three sides.
      const double c = 0.012;  // cover thickness
      books.Box({lo.x, lo.y, lo.z}, {hi.x, hi.y, lo.z + c}, cover, cover, cover, b.yaw, b.dx, b.dy);
      books.Box({lo.x, lo.y, hi.z - c}, {hi.x, hi.y, hi.z}, cover, cover, cover, b.yaw, b.dx, b.dy);
      books.Box({lo.x, lo.y, lo.z + c}, {hi.x, lo.y + c, hi.z - c}, cover, cover, cover, b.yaw, b.dx, b.dy);
      books.Box({lo.x + 0.01, lo.y + c, lo.z + c}, {hi.x - 0.01, hi.y - 0.01, hi.z - c}, pages, pages, pages,
                b.yaw, b.dx, b.dy);
      z += b.h;
    }
  }

  struct {
    const char* name;
    const Model* m;
  } all[] = {{"chair", &chair}, {"table", &table_m}, {"fence", &fence}, {"books", &books}};
  for (auto& a : all) {
    if (a.m->Volume() <= 0) {
      std::fprintf(stderr, "gen_models: %s faces inward\n", a.name);
      return 1;
    }
    std::string path = out + "/" + a.name + ".txt";
    if (!a.m->Write(path, a.name)) {
      std::fprintf(stderr, "gen_models: cannot write %s\n", path.c_str());
      return 1;
    }
    std::printf("%s: %zu vertices, %zu triangles\n", path.c_str(), a.m->verts.size(), a.m->tris.size());
  }
  return 0;
}
