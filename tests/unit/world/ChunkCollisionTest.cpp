// A chunk's collision must meet exactly the triangles of its main mesh: box visits give
// every mesh triangle whose bounds overlap the box, once, and nothing else; rays find the
// same closest front face as a scan of the mesh; each triangle's id gives back its normal.
// Checked against the mesher's own output on grids of every block kind, turned model blocks
// (one reaching past its cell, one with a bad triangle), grid edges and tall columns.
#include "world/ChunkCollision.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <functional>
#include <random>
#include <set>

#include "platform/physics/CharacterController.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/PhysicsService.h"
#include "platform/runtime/Time.h"
#include "tests/unit/platform/physics/BlockMesh.h"
#include "tests/unit/world/WorldFixture.h"

using namespace by;
using namespace by::test;

namespace {

using Tri = std::array<float, 9>;

Tri TriOf(const Vector3& a, const Vector3& b, const Vector3& c) {
  return {a.x, a.y, a.z, b.x, b.y, b.z, c.x, c.y, c.z};
}

std::shared_ptr<Mesh> ModelOf(std::vector<Vector3> verts, std::vector<int> tris) {
  auto m = std::make_shared<Mesh>();
  m->vertices.assign(verts.begin(), verts.end());
  m->uv.assign(verts.size(), Vector2(0.5f));
  m->triangles.assign(tris.begin(), tris.end());
  return m;
}

// The game's block kinds in the test catalogue's ids, as Chunk::RebuildMesh sets them.
struct Kinds {
  MeshingSets sets;
  std::vector<std::shared_ptr<Mesh>> models;
  Kinds() {
    std::vector<uint8_t> transparent = {0, WATER, LEAVES, WINDOW, WINDOW_2, LEAVES_2, LEAVES_3};
    std::vector<uint8_t> see = transparent;
    see.insert(see.end(), {PLANT_1, PLANT_2, PLANT_3, PLANT_4, CHAIR, TABLE, FENCE});
    sets = MeshingSets::Make(transparent, see, {PLANT_1, PLANT_2, PLANT_3, PLANT_4}, {CHAIR, TABLE, FENCE, BOOKS},
                             WATER);
    // chair: a slab reaching well past its cell on every side; table: two slanted
    // triangles; fence: one sound triangle and one with an index past its vertices; books:
    // no mesh (its box alone).
    models = {ModelOf({{-1.3f, 0.2f, -1.1f}, {1.6f, 0.2f, -0.9f}, {0.1f, 2.4f, 1.7f}, {0.3f, -0.7f, 0.2f}},
                      {0, 1, 2, 0, 2, 3, 1, 3, 2}),
              ModelOf({{0, 0, 0}, {0.4f, 0.1f, 0}, {0, 0.3f, 0.4f}, {0.2f, 0.5f, 0.2f}}, {0, 1, 2, 1, 3, 2}),
              ModelOf({{0, 0, 0}, {0.5f, 0, 0}, {0, 0.5f, 0.5f}}, {0, 1, 2, 0, 7, 1}),
              nullptr};
  }
};

struct Grid {
  int sx, sy, sz;
  std::vector<uint8_t> ids, rots;
  Grid(int x, int y, int z) : sx(x), sy(y), sz(z), ids(static_cast<size_t>(x * y * z), 0), rots(ids.size(), 0) {}
  void Set(int x, int y, int z, uint8_t id, uint8_t rot = 0) {
    const size_t i = (static_cast<size_t>(x) * sz + z) * sy + y;
    ids[i] = id;
    rots[i] = rot;
  }
  ChunkGridView View() const { return {ids.data(), rots.data(), sx, sy, sz}; }
};

struct GridCase {
  const char* name;
  Grid grid;
};

std::vector<GridCase> Cases() {
  const uint8_t kinds[] = {STONE, DIRT, GRASS, WATER, LEAVES, WINDOW_2, PLANT_1, PLANT_3,
                           CHAIR, TABLE, FENCE, BOOKS, SAND, TRUNK};
  std::mt19937 rng(3);
  std::vector<GridCase> out;
  // Dense near the ground, sparse above, a few cells at the very top; 4 and 5 rotation
  // codes (codes above 3 draw as their low bits).
  auto scatter = [&](Grid g) {
    for (int x = 0; x < g.sx; ++x)
      for (int z = 0; z < g.sz; ++z)
        for (int y = 0; y < g.sy; ++y) {
          const int chance = y < 8 ? 80 : (y > g.sy - 4 ? 50 : 6);
          if (static_cast<int>(rng() % 100) < chance)
            g.Set(x, y, z, kinds[rng() % sizeof kinds], static_cast<uint8_t>(rng() % 6));
        }
    return g;
  };
  out.push_back({"every kind, scattered", scatter(Grid(5, 100, 6))});
  out.push_back({"columns past 64 and the mask's 128", scatter(Grid(3, 130, 3))});
  out.push_back({"a single column", scatter(Grid(1, 70, 1))});
  // Terrain: hills of dirt under grass, sand and water in the hollows, trees with leaves,
  // and a row of model blocks.
  Grid t(25, 100, 25);
  for (int x = 0; x < 25; ++x)
    for (int z = 0; z < 25; ++z) {
      const int h = 20 + static_cast<int>(std::lround(4.0 * std::sin(0.4 * x) + 3.0 * std::cos(0.3 * z)));
      for (int y = 0; y < h; ++y) t.Set(x, y, z, DIRT);
      t.Set(x, h, z, h < 18 ? SAND : GRASS);
      for (int y = h + 1; y < 18; ++y) t.Set(x, y, z, WATER);
      if (h >= 18 && (x * 7 + z * 3) % 23 == 0) {
        t.Set(x, h + 1, z, TRUNK);
        for (int dx = -1; dx <= 1; ++dx)
          for (int dz = -1; dz <= 1; ++dz)
            if (x + dx >= 0 && x + dx < 25 && z + dz >= 0 && z + dz < 25) t.Set(x + dx, h + 2, z + dz, LEAVES);
      }
      if (z == 12 && h >= 18) t.Set(x, h + 3, z, kinds[8 + x % 4], static_cast<uint8_t>(x % 4));
    }
  out.push_back({"terrain", t});
  return out;
}

struct Built {
  ChunkMeshes meshes;
  std::shared_ptr<const ChunkCollision> collision;
  std::vector<Tri> tris;  // the main mesh's triangles
};

Built Build(const Grid& g, const Kinds& k) {
  MeshingInputs in;
  in.sets = &k.sets;
  in.models = &k.models;
  Built b;
  b.meshes = ChunkMesher::Build(g.View(), in);
  b.collision = ChunkCollision::Make(g.View(), in);
  const Mesh m = b.meshes.main->Unpacked();  // a block mesh decoded to its float triangles
  for (size_t i = 0; i + 2 < m.triangles.size(); i += 3)
    b.tris.push_back(TriOf(m.vertices[static_cast<size_t>(m.triangles[i])], m.vertices[static_cast<size_t>(m.triangles[i + 1])],
                           m.vertices[static_cast<size_t>(m.triangles[i + 2])]));
  return b;
}

bool Overlaps(const Tri& t, const Vector3& lo, const Vector3& hi) {
  for (int k = 0; k < 3; ++k) {
    const float a = std::min({t[k], t[3 + k], t[6 + k]}), b = std::max({t[k], t[3 + k], t[6 + k]});
    if (a > hi[k] || b < lo[k]) return false;
  }
  return true;
}

std::vector<std::pair<int, Tri>> Visit(const TriangleSource& s, const Vector3& lo, const Vector3& hi) {
  struct V final : TriangleVisitor {
    std::vector<std::pair<int, Tri>> got;
    void Triangle(int id, const Vector3& a, const Vector3& b, const Vector3& c) override { got.push_back({id, TriOf(a, b, c)}); }
  } v;
  s.VisitTriangles(lo, hi, v);
  return v.got;
}

TEST(ChunkCollisionTest, BoxVisitsGiveExactlyTheMainMeshsTrianglesInTheBox) {
  const Kinds kinds;
  for (const GridCase& c : Cases()) {
    SCOPED_TRACE(c.name);
    const Built b = Build(c.grid, kinds);
    const ChunkCollision& s = *b.collision;
    ASSERT_FALSE(s.Empty());
    ASSERT_FALSE(b.tris.empty());
    // The whole grid and more: every triangle, each once, within the bounds.
    const Vector3 far(1000.0f);
    auto all = Visit(s, -far, far);
    std::vector<Tri> got;
    std::set<int> ids;
    for (auto& [id, t] : all) {
      got.push_back(t);
      ids.insert(id);
      EXPECT_TRUE(Overlaps(t, s.BoundsMin(), s.BoundsMax()));
    }
    EXPECT_EQ(ids.size(), all.size()) << "ids are not unique";
    std::vector<Tri> want = b.tris;
    std::sort(got.begin(), got.end());
    std::sort(want.begin(), want.end());
    ASSERT_EQ(got, want);
    // Each id gives back its triangle's normal.
    for (auto& [id, t] : all) {
      Vector3 n;
      ASSERT_TRUE(s.TriangleNormal(id, n));
      const Vector3 e = glm::normalize(glm::cross(Vector3(t[3], t[4], t[5]) - Vector3(t[0], t[1], t[2]),
                                                  Vector3(t[6], t[7], t[8]) - Vector3(t[0], t[1], t[2])));
      ASSERT_LT(glm::length(n - e), 1e-5f) << "id " << id;
    }
    Vector3 n;
    EXPECT_FALSE(s.TriangleNormal(-1, n));
    EXPECT_FALSE(s.TriangleNormal(*ids.rbegin() + 1000000, n));

    std::mt19937 rng(11);
    std::uniform_real_distribution<float> u(0.0f, 1.0f);
    const Vector3 lo_all = s.BoundsMin() - Vector3(2.0f), hi_all = s.BoundsMax() + Vector3(2.0f);
    for (int q = 0; q < 400; ++q) {
      Vector3 a = lo_all + (hi_all - lo_all) * Vector3(u(rng), u(rng), u(rng));
      Vector3 size = Vector3(u(rng), u(rng), u(rng)) * (q % 5 == 0 ? 12.0f : 3.0f);
      if (q % 2 == 0) a = glm::floor(a), size = glm::floor(size);  // boxes on whole units meet faces at walls
      if (q % 7 == 0) size.y = 0.0f;                                 // flat, as a foot on the ground
      const Vector3 lo = a, hi = a + size;
      std::vector<Tri> in_box;
      for (const Tri& t : b.tris)
        if (Overlaps(t, lo, hi)) in_box.push_back(t);
      std::vector<Tri> seen;
      for (auto& [id, t] : Visit(s, lo, hi)) seen.push_back(t);
      std::sort(in_box.begin(), in_box.end());
      std::sort(seen.begin(), seen.end());
      ASSERT_EQ(seen, in_box) << "query " << q << " at " << lo.x << "," << lo.y << "," << lo.z << " size " << size.x
                              << "," << size.y << "," << size.z;
    }
  }
}

TEST(ChunkCollisionTest, RaysFindTheSameClosestFrontFaceAsAScanOfTheMainMesh) {
  const Kinds kinds;
  for (const GridCase& c : Cases()) {
    SCOPED_TRACE(c.name);
    const Built b = Build(c.grid, kinds);
    const ChunkCollision& s = *b.collision;
    const Vector3 lo_all = s.BoundsMin() - Vector3(3.0f), hi_all = s.BoundsMax() + Vector3(3.0f);
    std::mt19937 rng(5);
    std::uniform_real_distribution<float> u(0.0f, 1.0f), sgn(-1.0f, 1.0f);
    int hits = 0, rays = 0;
    for (int q = 0; q < 1500; ++q) {
      Vector3 o = lo_all + (hi_all - lo_all) * Vector3(u(rng), u(rng), u(rng));
      Vector3 d(sgn(rng), sgn(rng), sgn(rng));
      if (q % 4 == 0) d = Vector3(0, -1, 0);                   // ground probes
      if (q % 9 == 0) d = Vector3(0, 0, q % 2 ? 1.0f : -1.0f);  // along an axis
      if (q % 6 == 0) o.y = std::floor(o.y);                   // from a face's own plane
      if (q % 10 == 0) o = glm::floor(o) + Vector3(0.5f, 0.0f, 0.5f);
      if (glm::length(d) < 1e-3f) continue;
      d = glm::normalize(d);
      const float max_t = q % 3 == 0 ? 5.0f : 200.0f;
      float expect = 0, got = 0;
      Vector3 want_n(0.0f), n(0.0f);
      int tri = -1;
      const bool want = ScanRay(*b.meshes.main, Vector3(1.0f), o, d, max_t, expect, &want_n);
      const bool have = s.Raycast(o, d, max_t, got, n, tri);
      ++rays;
      ASSERT_EQ(have, want) << "ray " << q << " from " << o.x << "," << o.y << "," << o.z << " along " << d.x << ","
                            << d.y << "," << d.z << (want ? " should hit at " + std::to_string(expect) : "");
      if (!want) continue;
      ++hits;
      ASSERT_NEAR(got, expect, 1e-4f) << "ray " << q;
      EXPECT_LT(glm::length(n - want_n), 1e-4f) << "ray " << q;
      Vector3 tn;
      ASSERT_TRUE(s.TriangleNormal(tri, tn));
      EXPECT_LT(glm::length(tn - n), 1e-5f);
    }
    EXPECT_GT(hits, 20) << "of " << rays << " rays";
  }
}

TEST(ChunkCollisionTest, AnEmptyOrMissingGridMeetsNothing) {
  const Kinds kinds;
  MeshingInputs in;
  in.sets = &kinds.sets;
  Grid air(4, 100, 4);
  Grid plants_and_water(4, 100, 4);
  plants_and_water.Set(1, 10, 1, PLANT_2);
  plants_and_water.Set(2, 10, 2, WATER);
  for (const ChunkGridView& v : {air.View(), plants_and_water.View(), ChunkGridView{}}) {
    auto s = ChunkCollision::Make(v, in);
    EXPECT_TRUE(s->Empty());
    float t;
    Vector3 n;
    int tri;
    EXPECT_FALSE(s->Raycast({1.5f, 50.0f, 1.5f}, {0, -1, 0}, 100.0f, t, n, tri));
    EXPECT_TRUE(Visit(*s, Vector3(-10.0f), Vector3(10.0f, 200.0f, 10.0f)).empty());
  }
  EXPECT_TRUE(ChunkCollision::Make(air.View(), MeshingInputs{})->Empty());  // no block sets
}

}  // namespace

namespace {

class ChunkColliderTest : public WorldTest {
 protected:
  void SetUp() override {
    WorldTest::SetUp();
    RT().AddService<PhysicsService>();
  }
  // A chunk object as the streamer makes one, with its collider, on flat ground: dirt up
  // to cell 9, its top face at y = 10.
  Chunk* GroundChunk(int x, int z) {
    Chunk* c = MakeChunk(x, z, true);
    for (int cx = 0; cx < c->SizeX(); ++cx)
      for (int cz = 0; cz < c->SizeZ(); ++cz)
        for (int y = 0; y < c->SizeY(); ++y) c->SetBlocks(cx, y, cz, y < 10 ? DIRT : 0);
    c->RebuildMesh();
    return c;
  }
  static float GroundAt(float x, float z) {
    RaycastHit hit;
    return Physics::Raycast(Ray{{x, 90.0f, z}, {0, -1, 0}}, 200.0f, hit) ? hit.point.y : -1.0f;
  }
};

}  // namespace

TEST_F(ChunkColliderTest, TheColliderMeetsTheGridsTrianglesWithoutTheMeshsBuffers) {
  Chunk* c = GroundChunk(8, -4);
  auto* collider = c->gameObject()->GetComponent<MeshCollider>();
  ASSERT_NE(c->collision, nullptr);
  EXPECT_EQ(collider->sharedMesh, c->main_mesh);
  EXPECT_EQ(collider->triangleSource, c->collision);
  // Once uploaded, the mesh's CPU copy may go: the collider does not read it.
  ASSERT_TRUE(c->main_mesh->blocks);
  c->main_mesh->ReleaseCpuData();
  c->main_mesh->MarkChanged();
  EXPECT_FLOAT_EQ(GroundAt(9.5f, -2.5f), 10.0f);
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast(Ray{{6.0f, 5.5f, -2.5f}, {1, 0, 0}}, 10.0f, hit));  // the chunk's -x wall
  EXPECT_FLOAT_EQ(hit.point.x, 8.0f);
  EXPECT_EQ(hit.normal, Vector3(-1, 0, 0));
  EXPECT_EQ(hit.collider, collider);

  // An edit is met as soon as the chunk is rebuilt; the old collision is let go.
  std::weak_ptr<const ChunkCollision> old = c->collision;
  c->SetBlocks(1, 10, 1, STONE);
  c->RebuildMesh();
  EXPECT_TRUE(old.expired());
  EXPECT_FLOAT_EQ(GroundAt(9.5f, -2.5f), 11.0f);
  EXPECT_FLOAT_EQ(GroundAt(10.5f, -1.5f), 10.0f);

  // A player walks on it and steps up onto the block.
  GameObject* p = RT().CreateObject("player");
  p->transform.SetPosition(Vector3(11.5f, 11.2f, -2.5f));
  auto* cc = p->AddComponent<CharacterController>();
  cc->radius = 0.3f;
  cc->height = 1.8f;
  cc->stepOffset = 1.05f;
  Time::deltaTime = 0.02f;
  for (int i = 0; i < 20; ++i) cc->Move(Vector3(0, -0.2f, 0));
  EXPECT_TRUE(cc->isGrounded());
  EXPECT_NEAR(p->transform.position().y - 0.9f, 10.0f, 0.05f);
  for (int i = 0; i < 40; ++i) cc->Move(Vector3(-0.05f, -0.2f, 0));  // to x = 9.5, on the block
  EXPECT_NEAR(p->transform.position().y - 0.9f, 11.0f, 0.05f);

  // A chunk without a collider makes no collision.
  Chunk* bare = MakeChunk(40, 40);
  EXPECT_EQ(bare->collision, nullptr);
}
