// Writes the model meshes of the blocks with a shape of their own: a chair, a table, a fence
// segment and a stack of books, built from boxes, to assets/models/{chair,table,fence,books}.txt;
// and the free-standing objects, NPCs and the vehicle as models of named parts (the animator
// swings "leg_l", "leg_r", "arm_l", "arm_r", bobs "body" and spins "wheel_*") to
// assets/models/objects/*.txt. Object models paint with the atlas tiles listed in
// assets/blocks/README.md, found there by tile name.
// Their texture coordinates point into the block atlas at the tiles the block table gives the
// model blocks (pair 2 of chair, table and fence is their wood; books use pairs 2, 3, 4 as
// covers and 5 as pages), so run this again whenever assets/blocks/uvtable.txt moves them.
//
// Build and run from the repository root:
//   g++ -std=c++20 -O2 tools/gen_models.cpp -o /tmp/gen_models && /tmp/gen_models
// Optional arguments: the UV table file, the output folder and the block README (defaults as
// above).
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
  void Box(V3 lo, V3 hi, Tile side, Tile top, Tile bottom, double yaw = 0, double cx = 0, double cy = 0,
           const Tile* front = nullptr) {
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
    // -y: right is -x. A front picture (a face) shows whole, whatever the box's size.
    if (front)
      Face(c[1], c[0], c[4], c[5], *front, 0, 0, 1, 1);
    else
      Face(c[1], c[0], c[4], c[5], side, u0, v0, u1, v1);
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

// A model of named parts. Each part is authored like the block models (z up, its own origin
// at its pivot, front toward -y) and written y up (x right, y up, z forward), placed at `at`
// (y up) from its parent's pivot; "-" is the model's root. Format: see world/ModelMesh.h.
struct Part {
  std::string name, parent;
  V3 at;
  Model m;
};

struct Rig {
  std::vector<Part> parts;
  Model& Add(const std::string& name, const std::string& parent, V3 at) {
    parts.push_back({name, parent, at, {}});
    return parts.back().m;
  }
  double Volume() const {
    double v = 0;
    for (auto& p : parts) v += p.m.Volume();
    return v;
  }
  bool Write(const std::string& path, const char* what) const {
    std::ofstream f(path, std::ios::binary);
    if (!f) return false;
    f << "# " << what << ": written by tools/gen_models.cpp; parts y up, each around its own pivot\n";
    char buf[200];
    for (auto& p : parts) {
      std::snprintf(buf, sizeof buf, "part %s %s %.4f %.4f %.4f\n", p.name.c_str(), p.parent.c_str(), p.at.x, p.at.y,
                    p.at.z);
      f << buf;
      // z up to y up: model +z is up, model -y is forward.
      for (auto& v : p.m.verts) {
        std::snprintf(buf, sizeof buf, "v %.4f %.4f %.4f %.6f %.6f\n", v[0], v[2], -v[1], v[3], v[4]);
        f << buf;
      }
      for (auto& t : p.m.tris) f << "t " << t[0] << " " << t[1] << " " << t[2] << "\n";
    }
    size_t nv = 0, nt = 0;
    for (auto& p : parts) {
      nv += p.m.verts.size();
      nt += p.m.tris.size();
    }
    f << "end " << nv << " " << nt << "\n";
    return static_cast<bool>(f);
  }
};

// A box given y up (x right, y up, z forward), with `front` on its +z face when given.
void BoxY(Model& m, V3 lo, V3 hi, Tile side, Tile top, Tile bottom, const Tile* front = nullptr) {
  m.Box({lo.x, -hi.z, lo.y}, {hi.x, -lo.z, hi.y}, side, top, bottom, 0, 0, 0, front);
}
void BoxY(Model& m, V3 lo, V3 hi, Tile t) { BoxY(m, lo, hi, t, t, t); }

// Appends `src` turned by `deg` degrees about the x axis (the axle of a wheel).
void AppendTurnedX(Model& dst, const Model& src, double deg) {
  const double a = deg * 3.14159265358979 / 180, c = std::cos(a), s = std::sin(a);
  int base = static_cast<int>(dst.verts.size());
  for (auto v : src.verts) {
    double y = v[1], z = v[2];
    v[1] = y * c - z * s;
    v[2] = y * s + z * c;
    dst.verts.push_back(v);
  }
  for (auto t : src.tris) dst.tris.push_back({t[0] + base, t[1] + base, t[2] + base});
}

// The tiles of the atlas by name, from the table at the end of the block README.
std::map<std::string, Tile> ReadAtlasTiles(const std::string& readme) {
  std::map<std::string, Tile> tiles;
  std::ifstream f(readme);
  std::string line;
  while (std::getline(f, line)) {
    int u, v;
    char name[64];
    if (std::sscanf(line.c_str(), "| (%d, %d) | %63s |", &u, &v, name) == 3) tiles[name] = Tile{u, v};
  }
  return tiles;
}

struct PersonLook {
  Tile skin, face, hair, shirt, trousers, shoes;
  enum Hat { StrawHat, Helmet, BakersHat } hat;
  Tile hat_tile, extra;  // extra: the helmet lamp, the apron
};

// An NPC about 1.8 tall, origin between the feet, facing +z.
Rig Person(const PersonLook& k) {
  Rig r;
  for (int side : {-1, 1}) {
    Model& leg = r.Add(side < 0 ? "leg_l" : "leg_r", "-", {0.11 * side, 0.8, 0});
    BoxY(leg, {-0.1, -0.68, -0.11}, {0.1, 0, 0.11}, k.trousers);
    BoxY(leg, {-0.105, -0.8, -0.115}, {0.105, -0.68, 0.15}, k.shoes);
  }
  Model& body = r.Add("body", "-", {0, 0.8, 0});
  BoxY(body, {-0.24, 0, -0.13}, {0.24, 0.6, 0.13}, k.shirt);
  if (k.hat == PersonLook::BakersHat) BoxY(body, {-0.2, 0.04, 0.13}, {0.2, 0.5, 0.15}, k.extra);
  Model& head = r.Add("head", "body", {0, 0.6, 0});
  BoxY(head, {-0.19, 0, -0.19}, {0.19, 0.38, 0.19}, k.skin, k.hair, k.skin, &k.face);
  BoxY(head, {-0.2, 0.3, -0.2}, {0.2, 0.42, 0.2}, k.hair);
  BoxY(head, {-0.2, 0.08, -0.2}, {0.2, 0.3, -0.13}, k.hair);
  switch (k.hat) {
    case PersonLook::StrawHat:
      BoxY(head, {-0.33, 0.42, -0.33}, {0.33, 0.46, 0.33}, k.hat_tile);
      BoxY(head, {-0.21, 0.46, -0.21}, {0.21, 0.6, 0.21}, k.hat_tile);
      break;
    case PersonLook::Helmet:
      BoxY(head, {-0.22, 0.36, -0.22}, {0.22, 0.5, 0.22}, k.hat_tile);
      BoxY(head, {-0.23, 0.34, 0.12}, {0.23, 0.38, 0.27}, k.hat_tile);
      BoxY(head, {-0.06, 0.38, 0.22}, {0.06, 0.48, 0.26}, k.extra);
      break;
    case PersonLook::BakersHat:
      BoxY(head, {-0.21, 0.4, -0.21}, {0.21, 0.46, 0.21}, k.hat_tile);
      BoxY(head, {-0.18, 0.46, -0.18}, {0.18, 0.74, 0.18}, k.hat_tile);
      break;
  }
  for (int side : {-1, 1}) {
    Model& arm = r.Add(side < 0 ? "arm_l" : "arm_r", "body", {0.31 * side, 0.57, 0});
    BoxY(arm, {-0.07, -0.5, -0.07}, {0.07, 0.03, 0.07}, k.shirt);
    BoxY(arm, {-0.065, -0.62, -0.065}, {0.065, -0.5, 0.065}, k.skin);
  }
  return r;
}

// A wheel of radius r and width w around its axle (x): two crossed slabs and the same
// turned by 45 degrees, so it reads round as it spins; a steel hub.
void Wheel(Model& m, double r, double w, Tile tyre, Tile hub) {
  Model slabs;
  BoxY(slabs, {-w / 2, -r, -r * 0.42}, {w / 2, r, r * 0.42}, tyre);
  BoxY(slabs, {-w / 2, -r * 0.42, -r}, {w / 2, r * 0.42, r}, tyre);
  AppendTurnedX(m, slabs, 0);
  AppendTurnedX(m, slabs, 45);
  BoxY(m, {-w / 2 - 0.02, -r * 0.3, -r * 0.3}, {w / 2 + 0.02, r * 0.3, r * 0.3}, hub);
}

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

  // ---- free-standing objects, NPCs and the vehicle ---------------------------------------
  std::string readme = argc > 3 ? argv[3] : "assets/blocks/README.md";
  auto atlas = ReadAtlasTiles(readme);
  auto tile = [&](const char* name) {
    auto it = atlas.find(name);
    if (it == atlas.end()) {
      std::fprintf(stderr, "gen_models: %s lists no tile \"%s\"\n", readme.c_str(), name);
      std::exit(1);
    }
    return it->second;
  };
  std::vector<std::pair<std::string, Rig>> rigs;
  auto object = [&](const char* name) -> Model& {
    rigs.push_back({name, Rig{}});
    return rigs.back().second.Add("model", "-", {0, 0, 0});
  };
  {
    Model& m = object("crate");
    Tile planks = tile("planks_oak"), dark = tile("wood_table");
    m.Box({-0.38, -0.38, 0.02}, {0.38, 0.38, 0.78}, planks);
    for (int i = 0; i < 4; ++i) {
      double x = (i & 1) ? 0.32 : -0.4, y = (i & 2) ? 0.32 : -0.4;
      m.Box({x, y, 0}, {x + 0.08, y + 0.08, 0.8}, dark);
    }
    m.Box({-0.4, -0.4, 0.72}, {0.4, 0.4, 0.8}, dark, planks, dark);
    m.Box({-0.4, -0.4, 0}, {0.4, 0.4, 0.06}, dark);
  }
  {
    Model& m = object("barrel");
    Tile staves = tile("planks_birch"), band = tile("steel"), lid = tile("rings");
    for (double yaw : {0.0, 45.0}) {
      m.Box({-0.3, -0.3, 0}, {0.3, 0.3, 0.9}, staves, lid, lid, yaw);
      m.Box({-0.31, -0.31, 0.12}, {0.31, 0.31, 0.2}, band, band, band, yaw);
      m.Box({-0.31, -0.31, 0.7}, {0.31, 0.31, 0.78}, band, band, band, yaw);
    }
  }
  {
    Model& m = object("plant_pot");
    Tile pot = tile("terracotta"), soil = tile("potting_soil");
    m.Box({-0.2, -0.2, 0}, {0.2, 0.2, 0.2}, pot);
    m.Box({-0.25, -0.25, 0.2}, {0.25, 0.25, 0.42}, pot, soil, pot);
    m.Box({-0.29, -0.29, 0.38}, {0.29, 0.29, 0.46}, pot);
    m.Box({-0.3, -0.3, 0.46}, {0.3, 0.3, 0.9}, tile("leaves"));
    m.Box({-0.2, -0.2, 0.9}, {0.2, 0.2, 1.12}, tile("leaves_2"));
  }
  {
    Model& m = object("floor_lamp");
    Tile steel = tile("steel");
    m.Box({-0.2, -0.2, 0}, {0.2, 0.2, 0.06}, steel);
    m.Box({-0.035, -0.035, 0.06}, {0.035, 0.035, 1.3}, steel);
    m.Box({-0.24, -0.24, 1.22}, {0.24, 0.24, 1.62}, tile("lamp"), tile("glass"), tile("lamp"));
  }
  {
    Model& m = object("armchair");
    Tile cloth = tile("wool_red"), wood = tile("wood_table");
    for (int i = 0; i < 4; ++i) {
      double x = (i & 1) ? 0.34 : -0.42, y = (i & 2) ? 0.28 : -0.36;
      m.Box({x, y, 0}, {x + 0.08, y + 0.08, 0.16}, wood);
    }
    m.Box({-0.42, -0.38, 0.16}, {0.42, 0.36, 0.46}, cloth);
    m.Box({-0.42, 0.2, 0.46}, {0.42, 0.36, 1.0}, cloth);
    m.Box({-0.46, -0.38, 0.46}, {-0.32, 0.2, 0.7}, cloth);
    m.Box({0.32, -0.38, 0.46}, {0.46, 0.2, 0.7}, cloth);
  }
  {
    Model& m = object("bench");
    Tile planks = tile("planks_oak"), dark = tile("wood_table");
    m.Box({-0.72, -0.22, 0.4}, {0.72, 0.22, 0.48}, planks);
    for (double x : {-0.62, 0.52}) m.Box({x, -0.2, 0}, {x + 0.1, 0.2, 0.4}, dark);
    m.Box({-0.6, -0.04, 0.12}, {0.6, 0.04, 0.2}, dark);
  }
  {
    Model& m = object("bookcase");
    Tile shelf = tile("bookshelf"), oak = tile("planks_oak");
    m.Box({-0.5, -0.2, 0}, {0.5, 0.2, 0.95}, oak, oak, oak, 0, 0, 0, &shelf);
    m.Box({-0.5, -0.2, 0.95}, {0.5, 0.2, 1.9}, oak, oak, oak, 0, 0, 0, &shelf);
  }
  {
    Model& m = object("dining_table");
    Tile wood = tile("wood_table");
    const double leg = 0.09;
    for (int i = 0; i < 4; ++i) {
      double x = (i & 1) ? 0.52 - leg : -0.52, y = (i & 2) ? 0.34 - leg : -0.34;
      m.Box({x, y, 0}, {x + leg, y + leg, 0.74}, wood);
    }
    m.Box({-0.62, -0.42, 0.74}, {0.62, 0.42, 0.82}, wood);
  }
  {
    Model& m = object("stool");
    Tile wood = tile("wood_chair");
    for (int i = 0; i < 4; ++i) {
      double x = (i & 1) ? 0.14 : -0.2, y = (i & 2) ? 0.14 : -0.2;
      m.Box({x, y, 0}, {x + 0.06, y + 0.06, 0.5}, wood);
    }
    m.Box({-0.23, -0.23, 0.5}, {0.23, 0.23, 0.58}, tile("wool_cyan"), tile("wool_cyan"), wood);
  }
  rigs.push_back({"farmer", Person({tile("skin_tan"), tile("face_tan"), tile("hair_brown"), tile("wool_red"),
                                    tile("denim"), tile("wool_black"), PersonLook::StrawHat, tile("wool_yellow"),
                                    tile("wool_yellow")})});
  rigs.push_back({"miner", Person({tile("skin_light"), tile("face_light"), tile("hair_blond"), tile("wool_gray"),
                                   tile("wool_black"), tile("wool_black"), PersonLook::Helmet, tile("wool_orange"),
                                   tile("lamp")})});
  rigs.push_back({"baker", Person({tile("skin_dark"), tile("face_dark"), tile("wool_black"), tile("wool_blue"),
                                   tile("wool_gray"), tile("wool_black"), PersonLook::BakersHat, tile("wool_white"),
                                   tile("wool_white")})});
  {
    // A small tractor, 2.4 long: big wheels at the back, the seat over the rear axle.
    Rig r;
    Tile red = tile("paint_red"), steel = tile("steel"), tyre = tile("rubber"), seat = tile("wool_black");
    Model& c = r.Add("chassis", "-", {0, 0, 0});
    BoxY(c, {-0.35, 0.3, -0.9}, {0.35, 0.7, 1.0}, red);
    BoxY(c, {-0.32, 0.7, 0.15}, {0.32, 1.05, 1.0}, red, red, red, &steel);
    for (int side : {-1, 1})
      BoxY(c, {side < 0 ? -0.84 : 0.5, 1.0, -0.95}, {side < 0 ? -0.5 : 0.84, 1.06, -0.15}, red);
    BoxY(c, {-0.55, 0.45, -0.6}, {0.55, 0.55, -0.5}, steel);
    BoxY(c, {-0.5, 0.27, 0.7}, {0.5, 0.37, 0.8}, steel);
    BoxY(c, {-0.26, 0.7, -0.85}, {0.26, 0.86, -0.4}, seat);
    BoxY(c, {-0.26, 0.86, -0.9}, {0.26, 1.35, -0.82}, seat);
    BoxY(c, {-0.03, 0.7, -0.25}, {0.03, 1.3, -0.19}, steel);
    BoxY(c, {-0.18, 1.28, -0.3}, {0.18, 1.33, -0.12}, tyre);
    BoxY(c, {0.18, 1.05, 0.75}, {0.26, 1.7, 0.83}, steel);
    struct {
      const char* name;
      V3 at;
      double radius, width;
    } wheels[] = {{"wheel_fl", {-0.55, 0.3, 0.75}, 0.3, 0.18},
                  {"wheel_fr", {0.55, 0.3, 0.75}, 0.3, 0.18},
                  {"wheel_rl", {-0.7, 0.5, -0.55}, 0.5, 0.26},
                  {"wheel_rr", {0.7, 0.5, -0.55}, 0.5, 0.26}};
    for (auto& w : wheels) Wheel(r.Add(w.name, "-", w.at), w.radius, w.width, tyre, steel);
    rigs.push_back({"tractor", r});
  }
  for (auto& [name, rig] : rigs) {
    if (rig.Volume() <= 0) {
      std::fprintf(stderr, "gen_models: %s faces inward\n", name.c_str());
      return 1;
    }
    std::string path = out + "/objects/" + name + ".txt";
    if (!rig.Write(path, name.c_str())) {
      std::fprintf(stderr, "gen_models: cannot write %s\n", path.c_str());
      return 1;
    }
    std::printf("%s: %zu parts\n", path.c_str(), rig.parts.size());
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
