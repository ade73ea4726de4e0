// Chunk mesh building: faces drawn and culled, tiles and their turns, water, plants and
// model blocks, and the fast mesher against a plain cell-by-cell build of the same rules.
#include "world/ChunkMesher.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "tests/unit/world/WorldFixture.h"

using namespace by;
using namespace by::test;

namespace {

struct Tile {
  int u, v;
  bool operator==(const Tile&) const = default;
};

// The tile a quad shows, read back from its first corner's texture coordinates.
Tile TileOf(const Mesh& m, size_t quad) {
  Vector2 uv = m.uv.at(quad * 4);
  return {static_cast<int>(std::floor(uv.x * 16)), static_cast<int>(std::floor(uv.y * 16))};
}

// The unit normal of a quad's first triangle (its visible side).
Vector3 NormalOf(const Mesh& m, size_t quad) {
  const int* t = &m.triangles.at(quad * 6);
  Vector3 n = glm::cross(m.vertices[t[1]] - m.vertices[t[0]], m.vertices[t[2]] - m.vertices[t[0]]);
  return glm::normalize(n);
}

size_t QuadWithNormal(const Mesh& m, Vector3 n) {
  for (size_t q = 0; q < m.vertices.size() / 4; ++q)
    if (glm::length(NormalOf(m, q) - n) < 1e-5f) return q;
  ADD_FAILURE() << "no quad faces " << n.x << "," << n.y << "," << n.z;
  return 0;
}

std::shared_ptr<Mesh> ModelOf(std::vector<Vector3> verts) {
  auto m = std::make_shared<Mesh>();
  m->vertices.assign(verts.begin(), verts.end());
  for (size_t i = 0; i < m->vertices.size(); ++i) m->uv.emplace_back(0.5f, 0.25f);
  for (int i = 0; i + 2 < static_cast<int>(m->vertices.size()); i += 3) m->triangles.insert(m->triangles.end(), {i, i + 1, i + 2});
  m->RecalculateNormals();
  return m;
}

class ChunkMesherTest : public WorldTest {
 protected:
  void SetUp() override {
    WorldTest::SetUp();
    auto* holder = RT().CreateObject("SingleBlocks")->AddComponent<SingleBlocks>();
    // chair: one triangle off-centre; table, fence, books: 6, 9 and 3 vertices.
    holder->meshes = {ModelOf({{0.25f, 0.1f, 0.6f}, {0, 0, 0}, {0, 0.2f, 0}}),
                      ModelOf({{0, 0, 0}, {0.1f, 0, 0}, {0, 0, 1}, {0, 0, 0}, {0, 0.1f, 0}, {0, 0, 1}}),
                      ModelOf(std::vector<Vector3>(9, Vector3(0, 0, 0.5f))),
                      ModelOf({{0, 0, 0}, {0.3f, 0, 0}, {0, 0, 0.3f}})};
    SingleBlocks::instance = holder;
  }
  size_t MainQuadVertices(uint8_t id) {  // what one free-standing block adds to the main mesh
    Chunk* c = EmptyChunk();
    c->SetBlocks(1, 50, 1, id);
    c->RebuildMesh();
    return c->main_mesh->Unpacked().vertices.size();
  }
};

}  // namespace

TEST_F(ChunkMesherTest, OpaqueCubesDrawOnlyFacesTowardSeeThroughCells) {
  struct Cell {
    int x, y, z;
    uint8_t id;
  };
  struct {
    const char* what;
    std::vector<Cell> cells;
    size_t stone_quads;  // quads the stone cube at (1, 50, 1) or the listed stones add
  } cases[] = {
      {"single cube", {{1, 50, 1, STONE}}, 6},
      {"two side by side lose the faces between them", {{1, 50, 1, STONE}, {2, 50, 1, STONE}}, 10},
      {"a column of three", {{1, 49, 1, STONE}, {1, 50, 1, STONE}, {1, 51, 1, STONE}}, 14},
      {"buried cube adds nothing",
       {{1, 50, 1, STONE}, {0, 50, 1, STONE}, {2, 50, 1, STONE}, {1, 49, 1, STONE},
        {1, 51, 1, STONE}, {1, 50, 0, STONE}, {1, 50, 2, STONE}},
       6 * 6 - 6 + 0},
      {"at x = 0 the -x face stays", {{0, 50, 1, STONE}}, 6},
      {"at the grid's top and bottom", {{3, 99, 3, STONE}, {3, 0, 3, STONE}}, 12},
  };
  for (auto& cs : cases) {
    SCOPED_TRACE(cs.what);
    Chunk* c = EmptyChunk();
    for (auto& cell : cs.cells) c->SetBlocks(cell.x, cell.y, cell.z, cell.id);
    c->RebuildMesh();
    EXPECT_EQ(c->main_mesh->Unpacked().vertices.size(), cs.stone_quads * 4);
    EXPECT_EQ(c->main_mesh->Unpacked().triangles.size(), cs.stone_quads * 6);
  }
}

TEST_F(ChunkMesherTest, NeighbourKindDecidesWhetherTheFaceBetweenIsDrawn) {
  struct {
    uint8_t neighbour;
    bool face_kept;
  } cases[] = {{LEAVES, true},  {LEAVES_2, true}, {LEAVES_3, true}, {WINDOW, true},
               {WINDOW_2, true}, {PLANT_1, true}, {PLANT_4, true},  {CHAIR, true},
               {TABLE, true},   {FENCE, true},   {WATER, true},    {BOOKS, false},
               {STONE, false},  {DIRT, false},   {TILE23, false}};
  for (auto& cs : cases) {
    SCOPED_TRACE(int(cs.neighbour));
    size_t alone = MainQuadVertices(cs.neighbour);
    Chunk* c = EmptyChunk();
    c->SetBlocks(1, 50, 1, STONE);
    c->SetBlocks(2, 50, 1, cs.neighbour);
    c->RebuildMesh();
    // An opaque neighbour hides its own face toward the stone as well.
    bool neighbour_opaque = cs.neighbour == STONE || cs.neighbour == DIRT || cs.neighbour == TILE23;
    size_t want = (cs.face_kept ? 24 : 20) + alone - (neighbour_opaque ? 4 : 0);
    EXPECT_EQ(c->main_mesh->Unpacked().vertices.size(), want);
  }
}

TEST_F(ChunkMesherTest, TransparentCubesDrawAllSixFacesWhateverTheirNeighbours) {
  Chunk* c = EmptyChunk();
  c->SetBlocks(1, 50, 1, LEAVES);
  c->SetBlocks(2, 50, 1, WINDOW);
  c->SetBlocksRot(2, 50, 1, 3);  // no effect on a transparent cube
  c->RebuildMesh();
  const Mesh& m = c->main_mesh->Unpacked();
  ASSERT_EQ(m.vertices.size(), 48u);
  for (size_t q = 0; q < 12; ++q) EXPECT_EQ(TileOf(m, q), (Tile{q < 6 ? 10 : 13, 0})) << q;
}

TEST_F(ChunkMesherTest, RotationCodesTurnTheSideTilesOfOpaqueCubes) {
  // The stone's pair p (1-based) shows tile (p, 10 + p). Faces in normal order:
  // -z, +z, top, bottom, +x, -x.
  const Vector3 normals[6] = {{0, 0, -1}, {0, 0, 1}, {0, 1, 0}, {0, -1, 0}, {1, 0, 0}, {-1, 0, 0}};
  struct {
    int rot;
    int pairs[6];  // the pair each face shows
  } cases[] = {{0, {1, 2, 3, 4, 5, 6}},
               {1, {6, 5, 3, 4, 1, 2}},
               {2, {2, 1, 3, 4, 6, 5}},
               {3, {5, 6, 3, 4, 2, 1}},
               {7, {5, 6, 3, 4, 2, 1}}};  // codes past 3 draw as their low two bits
  for (auto& cs : cases) {
    Chunk* c = EmptyChunk();
    c->SetBlocks(1, 50, 1, STONE);
    c->SetBlocksRot(1, 50, 1, cs.rot);
    c->RebuildMesh();
    for (int k = 0; k < 6; ++k) {
      size_t q = QuadWithNormal(c->main_mesh->Unpacked(), normals[k]);
      EXPECT_EQ(TileOf(c->main_mesh->Unpacked(), q), (Tile{cs.pairs[k], 10 + cs.pairs[k]}))
          << "rot " << cs.rot << " face " << k;
    }
  }
}

TEST_F(ChunkMesherTest, QuadsCarryInsetTileCoordinatesAndFaceOutward) {
  std::vector<Vector3> verts;
  std::vector<Vector2> uvs;
  std::vector<int> tris;
  Chunk::AddQuad({0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, 2, 3, 0, verts, uvs, tris);
  Chunk::AddQuad({0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, 2, 3, 4, verts, uvs, tris);
  const Vector2 want[4] = {{0.1255f, 0.188f}, {0.187f, 0.188f}, {0.187f, 0.2495f}, {0.1255f, 0.2495f}};
  ASSERT_EQ(uvs.size(), 8u);
  for (int i = 0; i < 4; ++i) {
    EXPECT_NEAR(uvs[i].x, want[i].x, 1e-6f);
    EXPECT_NEAR(uvs[i].y, want[i].y, 1e-6f);
  }
  EXPECT_EQ(tris, (std::vector<int>{0, 2, 1, 0, 3, 2, 4, 6, 5, 4, 7, 6}));

  // Every face of a lone cube is seen from outside, with flat normals.
  Chunk* c = EmptyChunk();
  c->SetBlocks(1, 50, 1, TILE23);
  c->RebuildMesh();
  const Mesh& m = c->main_mesh->Unpacked();
  const Vector3 centre(1.5f, 50.5f, 1.5f);
  for (size_t q = 0; q < 6; ++q) {
    Vector3 n = NormalOf(m, q);
    Vector3 mid = (m.vertices[q * 4] + m.vertices[q * 4 + 2]) * 0.5f;
    EXPECT_GT(glm::dot(n, mid - centre), 0.4f) << q;
    for (int i = 0; i < 4; ++i) EXPECT_LT(glm::length(m.normals[q * 4 + i] - n), 1e-6f);
    EXPECT_EQ(TileOf(m, q), (Tile{2, 3}));
  }
  EXPECT_EQ(m.bounds.min, Vector3(1, 50, 1));
  EXPECT_EQ(m.bounds.max, Vector3(2, 51, 2));
}

TEST_F(ChunkMesherTest, WaterGetsOneSurfaceSeenFromAboveAndBelow) {
  struct {
    const char* what;
    std::vector<int> water_ys;
    int solid_above;  // y of a stone above, or -1
    std::vector<float> surfaces;
  } cases[] = {
      {"three deep", {20, 21, 22}, -1, {22.9f}},
      {"under a solid block", {20}, 21, {20.9f}},
      {"two pools in one column", {5, 6, 10}, -1, {6.9f, 10.9f}},
      {"at the top of the grid", {99}, -1, {99.9f}},
  };
  for (auto& cs : cases) {
    SCOPED_TRACE(cs.what);
    Chunk* c = EmptyChunk();
    for (int y : cs.water_ys) c->SetBlocks(2, y, 3, WATER);
    if (cs.solid_above >= 0) c->SetBlocks(2, cs.solid_above, 3, STONE);
    c->RebuildMesh();
    const Mesh& w = c->water_mesh->Unpacked();
    ASSERT_EQ(w.vertices.size(), cs.surfaces.size() * 8);
    for (size_t s = 0; s < cs.surfaces.size(); ++s) {
      for (int i = 0; i < 8; ++i) EXPECT_FLOAT_EQ(w.vertices[s * 8 + i].y, cs.surfaces[s]);
      EXPECT_EQ(NormalOf(w, s * 2), Vector3(0, 1, 0));
      EXPECT_EQ(NormalOf(w, s * 2 + 1), Vector3(0, -1, 0));
      EXPECT_EQ(TileOf(w, s * 2), (Tile{6, 1}));  // the water's top tile
    }
    // Water adds nothing to the main mesh and has no collision of its own.
    EXPECT_EQ(c->main_mesh->Unpacked().vertices.size(), cs.solid_above >= 0 ? 24u : 0u);
  }
}

TEST_F(ChunkMesherTest, PlantsAreTwoCrossedDoubleSidedPlanes) {
  for (int rot : {0, 1, 3}) {
    Chunk* c = EmptyChunk();
    c->SetBlocks(1, 30, 2, PLANT_1);
    c->SetBlocksRot(1, 30, 2, rot);
    c->RebuildMesh();
    const Mesh& p = c->plant_mesh->Unpacked();
    ASSERT_EQ(p.vertices.size(), 16u);
    const Tile tiles[4] = {{1, 2}, {2, 2}, {5, 2}, {6, 2}};  // pairs 1, 2, 5, 6
    const Vector3 normals[4] = {{0, 0, -1}, {0, 0, 1}, {1, 0, 0}, {-1, 0, 0}};
    for (size_t q = 0; q < 4; ++q) {
      EXPECT_EQ(TileOf(p, q), tiles[q]) << q;
      EXPECT_LT(glm::length(NormalOf(p, q) - normals[q]), 1e-6f) << q;
    }
    EXPECT_EQ(p.bounds.min, Vector3(1, 30, 2));
    EXPECT_EQ(p.bounds.max, Vector3(2, 31, 3));
    EXPECT_TRUE(c->main_mesh->Unpacked().vertices.empty());
  }
  EXPECT_EQ(EmptyChunk()->plant_blocks, (std::vector<uint8_t>{PLANT_1, PLANT_2, PLANT_3, PLANT_4}));
}

TEST_F(ChunkMesherTest, RemovingTheLastPlantOrWaterLeavesEmptyMeshes) {
  Chunk* c = EmptyChunk();
  c->SetBlocks(1, 30, 2, PLANT_2);
  c->SetBlocks(0, 30, 0, WATER);
  c->RebuildMesh();
  ASSERT_FALSE(c->plant_mesh->Unpacked().vertices.empty());
  ASSERT_FALSE(c->water_mesh->Unpacked().vertices.empty());
  c->SetBlocks(1, 30, 2, 0);
  c->SetBlocks(0, 30, 0, 0);
  c->RebuildMesh();
  ASSERT_NE(c->plant_mesh, nullptr);
  ASSERT_NE(c->water_mesh, nullptr);
  EXPECT_TRUE(c->plant_mesh->Unpacked().vertices.empty());
  EXPECT_TRUE(c->water_mesh->Unpacked().triangles.empty());
}

TEST_F(ChunkMesherTest, ModelBlocksAreTurnedAboutTheCellCentreAndBoxed) {
  // The chair model's first vertex (0.25, 0.1, 0.6), z up: a quarter turn about x brings
  // it to (0.25, 0.6, -0.1); each rotation code adds a quarter turn about y.
  struct {
    int rot;
    Vector3 first;
  } cases[] = {{0, {0.75f, 0.6f, 0.4f}}, {1, {0.4f, 0.6f, 0.25f}}, {2, {0.25f, 0.6f, 0.6f}},
               {3, {0.6f, 0.6f, 0.75f}}};
  for (auto& cs : cases) {
    Chunk* c = EmptyChunk();
    c->SetBlocks(0, 0, 0, STONE);  // something before the model, so indexes are offset
    c->SetBlocks(2, 10, 1, CHAIR);
    c->SetBlocksRot(2, 10, 1, cs.rot);
    c->RebuildMesh();
    const Mesh& m = c->main_mesh->Unpacked();
    ASSERT_EQ(m.vertices.size(), 24u + 3 + 24);
    Vector3 got = m.vertices[24] - Vector3(2, 10, 1);
    EXPECT_LT(glm::length(got - cs.first), 1e-5f) << "rot " << cs.rot;
    // Model origin (0, 0, 0) lands on the centre of the cell's floor.
    EXPECT_LT(glm::length(m.vertices[25] - Vector3(2.5f, 10, 1.5f)), 1e-5f);
    EXPECT_EQ(std::vector<int>(m.triangles.begin() + 36, m.triangles.begin() + 39),
              (std::vector<int>{24, 25, 26}));
    EXPECT_EQ(m.uv[24], Vector2(0.5f, 0.25f));  // model texture coordinates pass unchanged
    // Then the invisible box: six faces with tile (0, 0), first index right after the model.
    EXPECT_EQ(m.triangles[39], 27);
    for (size_t i = 27; i < m.uv.size(); ++i) EXPECT_LT(std::max(m.uv[i].x, m.uv[i].y), 1.0f / 16) << i;
  }
  // Each model block draws its own mesh: table 6, fence 9, books 3 vertices plus the box.
  EXPECT_EQ(MainQuadVertices(TABLE), 6u + 24);
  EXPECT_EQ(MainQuadVertices(FENCE), 9u + 24);
  EXPECT_EQ(MainQuadVertices(BOOKS), 3u + 24);
  // An edited or replaced model mesh shows at the next build.
  auto& chair = SingleBlocks::instance->meshes[0];
  chair->vertices[0] = Vector3(0, 0, 0.9f);
  chair->MarkChanged();
  Chunk* c = EmptyChunk();
  c->SetBlocks(1, 5, 1, CHAIR);
  c->RebuildMesh();
  EXPECT_LT(glm::length(c->main_mesh->Unpacked().vertices[0] - Vector3(1.5f, 5.9f, 1.5f)), 1e-5f);
  chair = ModelOf({{0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}});
  c->RebuildMesh();
  EXPECT_EQ(c->main_mesh->Unpacked().vertices.size(), 6u + 24);
  SingleBlocks::instance = nullptr;  // no meshes: the box alone, no crash
  EXPECT_EQ(MainQuadVertices(CHAIR), 24u);
}

// ---- the fast mesher against the rules applied cell by cell -------------------------------

namespace {

struct Lists {
  std::vector<Vector3> v;
  std::vector<Vector2> uv;
  std::vector<int> t;
};

bool In(std::initializer_list<int> set, int id) { return std::find(set.begin(), set.end(), id) != set.end(); }

// The main, water and plant lists exactly as the rules describe them, one cell at a time.
void PlainBuild(const Chunk& c, const std::vector<std::shared_ptr<Mesh>>& models, Lists out[3]) {
  const std::initializer_list<int> transparent = {0, WATER, LEAVES, WINDOW, WINDOW_2, LEAVES_2, LEAVES_3};
  const std::initializer_list<int> see = {0, WATER, LEAVES, WINDOW, WINDOW_2, LEAVES_2, LEAVES_3, PLANT_1, PLANT_2,
                    PLANT_3, PLANT_4, CHAIR, TABLE, FENCE};
  const std::initializer_list<int> plants = {PLANT_1, PLANT_2, PLANT_3, PLANT_4};
  const int model_ids[4] = {CHAIR, TABLE, FENCE, BOOKS};
  const Vector3 o[6][4] = {
      {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}, {{1, 0, 1}, {0, 0, 1}, {0, 1, 1}, {1, 1, 1}},
      {{0, 1, 0}, {1, 1, 0}, {1, 1, 1}, {0, 1, 1}}, {{0, 0, 1}, {1, 0, 1}, {1, 0, 0}, {0, 0, 0}},
      {{1, 0, 0}, {1, 0, 1}, {1, 1, 1}, {1, 1, 0}}, {{0, 0, 1}, {0, 0, 0}, {0, 1, 0}, {0, 1, 1}}};
  const int nb[6][3] = {{0, 0, -1}, {0, 0, 1}, {0, 1, 0}, {0, -1, 0}, {1, 0, 0}, {-1, 0, 0}};
  auto quad = [](Lists& l, Vector3 p, const Vector3* corners, int u, int v) {
    Chunk::AddQuad(p + corners[0], p + corners[1], p + corners[2], p + corners[3], u, v,
                   static_cast<int>(l.v.size()), l.v, l.uv, l.t);
  };
  for (int x = 0; x < c.SizeX(); ++x)
    for (int z = 0; z < c.SizeZ(); ++z)
      for (int y = 0; y < c.SizeY(); ++y) {
        int h = c.GetBlocks(x, y, z), r = c.GetBlocksRot(x, y, z);
        Vector3 p(x, y, z);
        const auto& row = GameCore::uvtables[h];
        int mi = -1;
        for (int i = 0; i < 4; ++i)
          if (model_ids[i] == h) mi = i;
        if (h == 0) continue;
        if (mi < 0 && !In(transparent, h) && !In(plants, h)) {
          const int* t = FACE_TURN[r & 3];
          for (int k = 0; k < 6; ++k)
            if (In(see, c.GetBlocks(x + nb[k][0], y + nb[k][1], z + nb[k][2])))
              quad(out[0], p, o[k], row[t[2 * k]], row[t[2 * k + 1]]);
        } else if (mi < 0 && In(transparent, h) && h != WATER) {
          for (int k = 0; k < 6; ++k) quad(out[0], p, o[k], row[2 * k], row[2 * k + 1]);
        } else if (mi >= 0) {
          const Mesh& m = *models[mi];
          int n = static_cast<int>(out[0].v.size());
          for (auto& q : m.vertices)
            out[0].v.push_back(Chunk::RotatePointAroundPivot(q, Vector3(0), Vector3(-90, 90.0f * r, 0)) +
                               Vector3(0.5f, 0, 0.5f) + p);
          out[0].uv.insert(out[0].uv.end(), m.uv.begin(), m.uv.end());
          for (int t : m.triangles) out[0].t.push_back(t + n);
          for (int k = 0; k < 6; ++k) quad(out[0], p, o[k], 0, 0);
        }
        if (h == WATER && c.GetBlocks(x, y + 1, z) != WATER) {
          float t = y + 0.9f;
          Lists& l = out[1];
          int n = static_cast<int>(l.v.size());
          Chunk::AddQuad({x, t, z}, {x + 1, t, z}, {x + 1, t, z + 1}, {x, t, z + 1}, row[4], row[5], n, l.v, l.uv, l.t);
          Chunk::AddQuad({x, t, z}, {x, t, z + 1}, {x + 1, t, z + 1}, {x + 1, t, z}, row[4], row[5], n + 4, l.v, l.uv, l.t);
        }
        if (In(plants, h)) {
          Lists& l = out[2];
          const Vector3 pc[4][4] = {{{0, 0, .5f}, {1, 0, .5f}, {1, 1, .5f}, {0, 1, .5f}},
                                    {{1, 0, .5f}, {0, 0, .5f}, {0, 1, .5f}, {1, 1, .5f}},
                                    {{.5f, 0, 0}, {.5f, 0, 1}, {.5f, 1, 1}, {.5f, 1, 0}},
                                    {{.5f, 0, 1}, {.5f, 0, 0}, {.5f, 1, 0}, {.5f, 1, 1}}};
          const int pairs[4] = {0, 1, 4, 5};
          for (int k = 0; k < 4; ++k) quad(l, p, pc[k], row[2 * pairs[k]], row[2 * pairs[k] + 1]);
        }
      }
}

void ExpectSame(const Mesh& got, const Lists& want, const char* which) {
  SCOPED_TRACE(which);
  ASSERT_EQ(got.vertices.size(), want.v.size());
  for (size_t i = 0; i < want.v.size(); ++i)
    ASSERT_LT(glm::length(got.vertices[i] - want.v[i]), 1e-5f) << "vertex " << i;
  EXPECT_EQ(std::vector<Vector2>(got.uv.begin(), got.uv.end()), want.uv);
  EXPECT_EQ(std::vector<int>(got.triangles.begin(), got.triangles.end()), want.t);
  Mesh ref;
  ref.vertices.assign(want.v.begin(), want.v.end());
  ref.triangles.assign(want.t.begin(), want.t.end());
  ref.RecalculateNormals();
  ref.RecalculateBounds();
  ASSERT_EQ(got.normals.size(), ref.normals.size());
  for (size_t i = 0; i < ref.normals.size(); ++i)
    ASSERT_LT(glm::length(got.normals[i] - ref.normals[i]), 1e-4f) << "normal " << i;
  EXPECT_LT(glm::length(got.bounds.min - ref.bounds.min), 1e-5f);
  EXPECT_LT(glm::length(got.bounds.max - ref.bounds.max), 1e-5f);
}

// The chunk's three meshes against the plain build of its grid.
void ExpectPlainBuild(const Chunk& c) {
  Lists want[3];
  PlainBuild(c, SingleBlocks::instance->meshes, want);
  ExpectSame(c.main_mesh->Unpacked(), want[0], "main");
  ExpectSame(c.water_mesh->Unpacked(), want[1], "water");
  ExpectSame(c.plant_mesh->Unpacked(), want[2], "plants");
}

}  // namespace

TEST_F(ChunkMesherTest, MatchesThePlainCellByCellBuild) {
  const uint8_t kinds[] = {STONE, DIRT, GRASS, WATER, LEAVES, WINDOW_2, PLANT_1, PLANT_3,
                           CHAIR, TABLE, FENCE, BOOKS, SAND, TRUNK};
  std::mt19937 rng(7);
  for (int round = 0; round < 6; ++round) {
    SCOPED_TRACE(round);
    Chunk* c = EmptyChunk();
    // Dense near the ground, sparse above, and a few cells at the very top.
    for (int x = 0; x < 4; ++x)
      for (int z = 0; z < 4; ++z)
        for (int y = 0; y < 100; ++y) {
          int chance = y < 8 ? 80 : (y > 96 ? 50 : 4);
          if (static_cast<int>(rng() % 100) < chance) {
            c->SetBlocks(x, y, z, kinds[rng() % sizeof kinds]);
            c->SetBlocksRot(x, y, z, static_cast<int>(rng() % 5));
          }
        }
    c->RebuildMesh();
    ExpectPlainBuild(*c);
  }
  // A real terrain chunk at full size, with hills, water and trees.
  core->chunk_x_size = core->chunk_z_size = 25;
  core->height_scale = 40;
  core->detail_scale = 12;
  core->base_y = 0;
  core->level_grass = 14;
  core->level_water = 16;
  Chunk* t = MakeChunk(-25, 50);
  Lists want[3];
  PlainBuild(*t, SingleBlocks::instance->meshes, want);
  ExpectSame(t->main_mesh->Unpacked(), want[0], "terrain main");
  ExpectSame(t->water_mesh->Unpacked(), want[1], "terrain water");
  ExpectSame(t->plant_mesh->Unpacked(), want[2], "terrain plants");
  EXPECT_FALSE(want[1].v.empty());
}

TEST_F(ChunkMesherTest, AGroundBelowHeight64MatchesThePlainBuildAndABlockPutHighShows) {
  // With nothing at height 64 or above the build takes the upper halves for sky without
  // reading them: the ground's top at 62, 63 and 64 (the last one a cell in the upper half),
  // then a block put high up after a build.
  const uint8_t kinds[] = {STONE, DIRT, GRASS, WATER, LEAVES, PLANT_1, SAND, TRUNK};
  std::mt19937 rng(3);
  for (int top : {63, 64, 65}) {
    SCOPED_TRACE(top);
    Chunk* c = EmptyChunk();
    for (int x = 0; x < 4; ++x)
      for (int z = 0; z < 4; ++z)
        for (int y = 0; y < top; ++y)
          if (y >= top - 3 || rng() % 100 < 60) {
            c->SetBlocks(x, y, z, kinds[rng() % sizeof kinds]);
            c->SetBlocksRot(x, y, z, static_cast<int>(rng() % 4));
          }
    c->SetBlocks(2, top - 1, 2, STONE);  // an opaque cell right under the sky
    c->RebuildMesh();
    ExpectPlainBuild(*c);
  }
  Chunk* c = EmptyChunk();
  c->SetBlocks(1, 10, 1, STONE);
  c->RebuildMesh();
  c->SetBlocks(1, 90, 1, STONE);
  c->SetBlocks(1, 10, 1, 0);  // a removal leaves the sky where it was
  c->RebuildMesh();
  ExpectPlainBuild(*c);
  EXPECT_EQ(c->main_mesh->Unpacked().vertices.size(), 24u);
}

TEST_F(ChunkMesherTest, WallsAndStacksMatchThePlainBuildWhereverTheirRunsBreak) {
  // Tall stacks of one block against the chunk's sides: runs of cells that show the same
  // faces, broken by a new rotation code, a new block, a gap, a neighbour and the cell at
  // height 64; corners show two walls at once.
  struct Stack {
    int x, z;
    std::vector<std::pair<int, int>> rot_at;  // (y, rotation code) from that height up
  };
  const Stack stacks[] = {{0, 0, {{1, 0}}},
                          {0, 3, {{1, 0}, {30, 1}, {31, 0}, {64, 2}}},
                          {3, 0, {{1, 3}, {63, 3}, {65, 1}}},
                          {7, 4, {{1, 0}}},
                          {4, 7, {{1, 2}, {50, 0}}},
                          {7, 7, {{1, 1}, {2, 1}, {99, 0}}}};
  core->chunk_x_size = core->chunk_z_size = 8;
  Chunk* c = EmptyChunk();
  ASSERT_EQ(c->SizeX(), 8);
  for (const Stack& s : stacks)
    for (int y = 1; y < 100; ++y) {
      int rot = 0;
      for (auto [from, r] : s.rot_at)
        if (y >= from) rot = r;
      c->SetBlocks(s.x, y, s.z, y % 37 == 0 ? DIRT : STONE);
      c->SetBlocksRot(s.x, y, s.z, rot);
    }
  c->SetBlocks(0, 70, 0, 0);       // a gap
  c->SetBlocks(1, 40, 3, STONE);   // a neighbour hides one face of the wall
  c->SetBlocks(6, 20, 4, LEAVES);  // a see-through one keeps it
  c->RebuildMesh();
  Lists want[3];
  PlainBuild(*c, SingleBlocks::instance->meshes, want);
  ExpectSame(c->main_mesh->Unpacked(), want[0], "main");
}

TEST_F(ChunkMesherTest, BlockMeshesWhereTheFormatFitsFloatMeshesElseAndTheSameFacesEitherWay) {
  // Block vertices name whole-number positions below 256 and tiles 0-127; a model block's
  // free-form triangles need floats.
  const std::vector<TileRow> rows = GameCore::uvtables;
  struct {
    const char* what;
    int size_x;
    int stone_tile;
    bool chair;
    bool main_blocks, others_blocks;
  } cases[] = {
      {"plain blocks", 8, 1, false, true, true},
      {"a model block", 8, 1, true, false, true},
      {"a tile past 127", 8, 130, false, false, false},
      {"a chunk 255 cells wide", 255, 1, false, false, false},
  };
  for (const auto& cs : cases) {
    SCOPED_TRACE(cs.what);
    GameCore::uvtables = rows;
    GameCore::uvtables[STONE][0] = cs.stone_tile;
    core->chunk_x_size = cs.size_x;
    core->chunk_z_size = 8;
    Chunk* c = EmptyChunk();
    ASSERT_EQ(c->SizeX(), cs.size_x);
    c->SetBlocks(1, 50, 1, STONE);
    c->SetBlocks(cs.size_x - 1, 50, 2, STONE);
    c->SetBlocks(3, 50, 3, WATER);
    c->SetBlocks(4, 50, 4, PLANT_1);
    if (cs.chair) c->SetBlocks(5, 50, 5, CHAIR);
    c->RebuildMesh();
    EXPECT_EQ(c->main_mesh->blocks, cs.main_blocks);
    EXPECT_EQ(c->water_mesh->blocks, cs.others_blocks);
    EXPECT_EQ(c->plant_mesh->blocks, cs.others_blocks);
    Lists want[3];
    PlainBuild(*c, SingleBlocks::instance->meshes, want);
    ExpectSame(c->main_mesh->Unpacked(), want[0], "main");
    ExpectSame(c->water_mesh->Unpacked(), want[1], "water");
    ExpectSame(c->plant_mesh->Unpacked(), want[2], "plants");
  }
  GameCore::uvtables = rows;
}
