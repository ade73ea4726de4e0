// The chunk's grid, naming, terrain and replay of the change log.
#include "world/Chunk.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <set>
#include <vector>

#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/PhysicsService.h"
#include "platform/render/MeshRenderer.h"
#include "tests/unit/world/WorldFixture.h"

using namespace by;
using namespace by::test;

namespace {

// Checks the chunk from its grid outwards: bounds and value rules of the accessors, naming on the
// first frame, terrain filled from the settings in core, trees, replay of logged changes, and the
// meshes handed to filters, collider and hook. Terrain tests set core, and the replay test fills
// the change log, before MakeChunk, because the build reads them there. Tests of single cells
// start from EmptyChunk and write blocks by hand. Block contents are read back through GetBlocks,
// often a column at a time, while the last two tests look at the built meshes.
class ChunkTest : public WorldTest {};

// The column (x, z) from the bottom up.
std::vector<uint8_t> Column(const Chunk& c, int x, int z) {
  // The index in the result equals the height y, which lets the tests below write col[12] for the
  // cell at height 12.
  std::vector<uint8_t> col;
  for (int y = 0; y < c.SizeY(); ++y) col.push_back(c.GetBlocks(x, y, z));
  return col;
}

}  // namespace

TEST_F(ChunkTest, ReadsOutsideTheGridGiveZeroAndWritesThereAreDropped) {
  Chunk* c = EmptyChunk();
  for (int x = 0; x < 4; ++x)
    for (int z = 0; z < 4; ++z) {
      // Both ends of the columns are filled, so a stray write that wraps into a neighbouring
      // column or layer would overwrite a stone or lower the count of zeros checked at the end.
      c->SetBlocks(x, 0, z, STONE);
      c->SetBlocks(x, 99, z, STONE);
      c->SetBlocksRot(x, 0, z, 2);
    }
  // Most entries lie one step past a face or corner of the grid. The two with 1 << 30 are for
  // index arithmetic: four times that no longer fits in an int, so a range check made only on a
  // computed flat index would come too late.
  struct {
    int x, y, z;
  } outside[] = {{-1, 0, 0}, {4, 0, 0}, {0, -1, 0}, {0, 100, 0}, {0, 0, -1}, {0, 0, 4},
                 {3, 100, 3}, {-1, 99, 3}, {1 << 30, 0, 0}, {0, -(1 << 30), 0}};
  for (auto& p : outside) {
    SCOPED_TRACE(testing::Message() << p.x << "," << p.y << "," << p.z);
    EXPECT_EQ(c->GetBlocks(p.x, p.y, p.z), 0);
    EXPECT_EQ(c->GetBlocksRot(p.x, p.y, p.z), 0);
    c->SetBlocks(p.x, p.y, p.z, LEAVES);
    c->SetBlocksRot(p.x, p.y, p.z, 1);
    c->BlockRotate(p.x, p.y, p.z);
  }
  // Nothing inside changed: the grid still holds only what was placed.
  for (int x = 0; x < 4; ++x)
    for (int z = 0; z < 4; ++z) {
      auto col = Column(*c, x, z);
      EXPECT_EQ(col[0], STONE);
      EXPECT_EQ(col[99], STONE);
      // 98 is the column's 100 cells less the two stones, so even one dropped write landing inside
      // would show here.
      EXPECT_EQ(std::count(col.begin(), col.end(), 0), 98);
      EXPECT_EQ(c->GetBlocksRot(x, 0, z), 2);
      EXPECT_EQ(c->GetBlocksRot(x, 99, z), 0);
    }
}

TEST_F(ChunkTest, SettersKeepTheLowEightBitsAndRotationSteps) {
  Chunk* c = EmptyChunk();
  // 300 is 256 + 44, so 44 is what remains in eight bits; likewise 258 below is 256 + 2 and leaves
  // rotation 2.
  c->SetBlocks(1, 2, 3, 300);
  EXPECT_EQ(c->GetBlocks(1, 2, 3), 44);
  c->SetBlocksRot(1, 2, 3, 258);
  EXPECT_EQ(c->GetBlocksRot(1, 2, 3), 2);
  // Starting codes of 3, 7 and 255 all step to 0, so a code beyond the four turns falls back into
  // the 0 to 3 cycle at the first rotation.
  struct {
    int from;
    std::vector<int> steps;
  } cases[] = {{0, {1, 2, 3, 0}}, {3, {0}}, {2, {3, 0, 1}}, {7, {0, 1}}, {255, {0}}};
  for (auto& cs : cases) {
    c->SetBlocksRot(0, 5, 0, cs.from);
    for (int want : cs.steps) {
      c->BlockRotate(0, 5, 0);
      EXPECT_EQ(c->GetBlocksRot(0, 5, 0), want) << "from " << cs.from;
    }
  }
  EXPECT_EQ(c->GetBlocks(0, 5, 0), 0);  // rotating never touches the id
}

TEST_F(ChunkTest, StartUpNamesTheChunkAndWorksOutItsIndex) {
  core->chunk_x_size = core->chunk_z_size = 25;
  // The last case has a position off the whole numbers: -24.6 must give -25, so the origin is
  // rounded, where truncation would give -24. Divided by the chunk size of 25, (75, -25) gives the
  // index (3, 0, -1).
  struct {
    float x, z;
    const char* name;
    Vector3 norm;
  } cases[] = {{-25, 50, "-25 50", {-1, 0, 2}},
               {-50, 0, "-50 0", {-2, 0, 0}},
               {0, 0, "0 0", {0, 0, 0}},
               {75.4f, -24.6f, "75 -25", {3, 0, -1}}};
  for (auto& cs : cases) {
    GameObject* go = RT().CreateObject("new chunk");
    go->transform.SetPosition(Vector3(cs.x, 0, cs.z));
    Chunk* c = go->AddComponent<Chunk>();
    // Name, index and first mesh all come from this frame; AddComponent alone does not give them,
    // so the checks have to follow it.
    RT().Frame(0.0f);  // the chunk's first frame
    EXPECT_EQ(go->name, cs.name);
    EXPECT_EQ(FindObject(cs.name), go);
    EXPECT_EQ(c->chunk_xyz_norm, cs.norm) << cs.name;
    EXPECT_EQ(c->chunk_xyz, Vector3(static_cast<float>(c->XOffset()), 0, static_cast<float>(c->ZOffset())));
    EXPECT_EQ(c->SizeX(), 25);
    EXPECT_EQ(c->SizeY(), 100);
    EXPECT_NE(c->main_mesh, nullptr);  // the first build ran too
    RT().DestroyImmediate(go);
  }
}

// With height_scale 0 every column has its top at base_y and no tree or plant (the
// fraction is 0), so each column's contents are fixed by the levels alone.
TEST_F(ChunkTest, ColumnsAreFilledByTheLevelRules) {
  core->height_scale = 0;
  const uint8_t _ = EMPTY, D = DIRT;
  // The top cell's kind depends on the levels and the cells between it and y = 0 are dirt; y = 0
  // itself stays empty unless the top lies there. For base_y 3 with level_grass 10 and level_water
  // 6, dirt fills 1 and 2, sand is at 3, and water fills 4 and 5.
  struct {
    const char* what;
    int base_y, level_snow, level_grass, level_water;
    std::vector<uint8_t> bottom;  // expected cells from y = 0 up; every cell above is empty
  } cases[] = {
      {"grass band gets dirt_top over dirt", 4, 50, 2, 0, {_, D, D, D, DIRT_TOP}},
      {"snow above level_snow", 3, 2, 1, 0, {_, D, D, SNOW}},
      {"sand under level_grass, water up to level_water - 1", 3, 50, 10, 6,
       {_, D, D, SAND, WATER, WATER}},
      {"no water when level_water <= top + 1", 3, 50, 10, 4, {_, D, D, SAND}},
      {"top clamped to 0 keeps its grass", -7, 50, 0, 0, {GRASS}},
      {"top at 1 has no dirt", 1, 50, 0, 0, {_, DIRT_TOP}},
      {"sand top at 0 is flooded", -3, 50, 10, 3, {SAND, WATER, WATER}},
  };
  for (auto& cs : cases) {
    SCOPED_TRACE(cs.what);
    core->base_y = cs.base_y;
    core->level_snow = cs.level_snow;
    core->level_grass = cs.level_grass;
    core->level_water = cs.level_water;
    Chunk* c = MakeChunk(0, 0);
    std::vector<uint8_t> want = cs.bottom;
    // Padding to the full height makes the comparison also demand that nothing was written above
    // the listed cells.
    want.resize(100, EMPTY);
    for (int x = 0; x < 4; ++x)
      for (int z = 0; z < 4; ++z) EXPECT_EQ(Column(*c, x, z), want);
  }
}

TEST_F(ChunkTest, TopsAboveTheGridAreCutTo99) {
  core->height_scale = 0;
  core->base_y = 130;
  core->level_snow = 60;
  Chunk* c = MakeChunk(0, 0);
  auto col = Column(*c, 2, 1);
  EXPECT_EQ(col[99], SNOW);
  EXPECT_EQ(col[0], EMPTY);
  // The range covers y = 1 to 98, leaving out the empty bottom and the snow on top, so all 98
  // cells must be dirt.
  EXPECT_EQ(std::count(col.begin() + 1, col.begin() + 99, DIRT), 98);
}

TEST_F(ChunkTest, TerrainDependsOnlyOnSeedAndOrigin) {
  core->chunk_x_size = core->chunk_z_size = 25;
  core->height_scale = 30;
  core->detail_scale = 20;
  core->base_y = 10;
  // Builds a fresh chunk for a seed and origin and flattens it with y running fastest, so column i
  // takes up the 100 values from i * 100 on. The search for tops below depends on that order.
  auto grid = [&](int seed, int x, int z) {
    core->seed = seed;
    Chunk* c = MakeChunk(x, z);
    std::vector<uint8_t> all;
    for (int cx = 0; cx < 25; ++cx)
      for (int cz = 0; cz < 25; ++cz) {
        auto col = Column(*c, cx, cz);
        all.insert(all.end(), col.begin(), col.end());
      }
    return all;
  };
  auto a = grid(77, -25, 50);
  EXPECT_EQ(grid(77, -25, 50), a);
  EXPECT_NE(grid(78, -25, 50), a);
  EXPECT_NE(grid(77, 0, 50), a);
  // Real noise gives hills: the column tops are not all at one height.
  std::set<int> tops;
  for (int i = 0; i < 625; ++i) {
    // Walks down to the highest filled cell, whatever block it holds; the test for top > 0 ends
    // the walk in an empty column.
    int top = 99;
    while (top > 0 && a[i * 100 + top] == 0) --top;
    tops.insert(top);
  }
  EXPECT_GT(tops.size(), 3u);
}

TEST_F(ChunkTest, FlatCentreChunksAreFlatAndTreeless) {
  // The flat height of 12 differs from base_y, so a flat chunk cannot pass by falling back to the
  // base. The snow and grass levels keep that height in the grass band, which is why DIRT_TOP is
  // expected.
  core->chunk_x_size = core->chunk_z_size = 25;
  core->height_scale = 40;
  core->detail_scale = 10;
  core->base_y = 5;
  core->level_snow = 80;
  core->level_grass = 0;
  core->flat_center = true;
  core->flat_center_size = 2;
  core->flat_center_height = 12;
  // With a size of 2 and chunks 25 wide, indexes -1 to 1 are flat on both axes, while an index of
  // 2 or -2 on one axis is enough to put a chunk outside.
  struct {
    int x, z;
    bool flat;
  } cases[] = {{0, 0, true}, {-25, 25, true}, {25, -25, true}, {50, 0, false}, {-50, 25, false}};
  for (auto& cs : cases) {
    SCOPED_TRACE(testing::Message() << cs.x << " " << cs.z);
    Chunk* c = MakeChunk(cs.x, cs.z);
    bool all_flat = true, trunk = false;
    for (int x = 0; x < 25; ++x)
      for (int z = 0; z < 25; ++z) {
        auto col = Column(*c, x, z);
        // The cell at 13 is not checked, so a plant standing on the ground would not fail the
        // test, while anything at 14 would.
        all_flat = all_flat && col[12] == DIRT_TOP && col[11] == DIRT && col[14] == EMPTY;
        trunk = trunk || std::count(col.begin(), col.end(), TRUNK) > 0;
      }
    EXPECT_EQ(all_flat, cs.flat);
    // Outside the centre, trees depend on the noise, so nothing is claimed about trunks there.
    if (cs.flat) {
      EXPECT_FALSE(trunk);
    }
  }
}

TEST_F(ChunkTest, TreeAtTheChunkEdgeLosesItsOuterLeaves) {
  // The counts fit two 3 by 3 layers and one leaf on top: 18 + 1 in the open, 12 + 1 with one side
  // cut off, and 8 + 1 in a corner. Counting over the whole grid would also reveal leaves wrapped
  // to the opposite side.
  struct {
    int x, z;
    int leaves;
  } cases[] = {{1, 1, 19}, {0, 1, 13}, {0, 0, 9}, {3, 3, 9}};
  for (auto& cs : cases) {
    Chunk* c = EmptyChunk();
    c->PlaceTree(cs.x, 10, cs.z);
    int leaves = 0, trunk = 0;
    for (int x = 0; x < 4; ++x)
      for (int z = 0; z < 4; ++z)
        for (int y = 0; y < 100; ++y) {
          leaves += c->GetBlocks(x, y, z) == LEAVES;
          trunk += c->GetBlocks(x, y, z) == TRUNK;
        }
    EXPECT_EQ(leaves, cs.leaves) << cs.x << "," << cs.z;
    EXPECT_EQ(trunk, 2);
    EXPECT_EQ(c->GetBlocks(cs.x, 11, cs.z), TRUNK);
    EXPECT_EQ(c->GetBlocks(cs.x, 12, cs.z), TRUNK);
    EXPECT_EQ(c->GetBlocks(cs.x, 15, cs.z), LEAVES);
    EXPECT_EQ(c->GetBlocks(cs.x, 16, cs.z), EMPTY);
  }
}

TEST_F(ChunkTest, ReplayWritesOnlyThisChunksEntriesAndLaterEntriesWin) {
  core->chunk_x_size = core->chunk_z_size = 25;
  core->height_scale = 0;
  core->base_y = 5;
  core->level_grass = 0;
  core->level_water = 0;
  // Entries are matched by the chunk's world origin, not its index, while their cell positions are
  // local to the chunk.
  const Vector2 mine(-25, 50);
  edits->changes.push_back(Change({3, 40, 24}, mine, STONE, 1));
  edits->changes.push_back(Change({3, 40, 24}, {0, 50}, LEAVES, 0));   // another chunk
  edits->changes.push_back(Change({1, 41, 1}, mine, WINDOW, 3));
  edits->changes.push_back(Change({1, 41, 1}, mine, TILE23, 2));      // the later one wins
  edits->changes.push_back(Change({2, 5, 2}, mine, 0, 0));            // digs the terrain
  edits->changes.push_back(Change({2, 100, 2}, mine, STONE, 0));      // above the grid
  edits->changes.push_back(Change({-1, 40, 0}, mine, STONE, 0));      // beside the grid
  edits->changes.push_back(Change({2.9f, 6.7f, 2.2f}, mine, BOOKS, 0));  // truncated to (2, 6, 2)

  Chunk* c = MakeChunk(-25, 50);
  // This chunk shares its x with the first and differs only in z, and the LEAVES entry above does
  // the reverse, so a match on one axis alone would be caught.
  Chunk* other = MakeChunk(-25, 25);
  EXPECT_EQ(c->GetBlocks(3, 40, 24), STONE);
  EXPECT_EQ(c->GetBlocksRot(3, 40, 24), 1);
  EXPECT_EQ(c->GetBlocks(1, 41, 1), TILE23);
  EXPECT_EQ(c->GetBlocksRot(1, 41, 1), 2);
  EXPECT_EQ(c->GetBlocks(2, 5, 2), EMPTY);
  EXPECT_EQ(c->GetBlocks(2, 6, 2), BOOKS);
  EXPECT_EQ(other->GetBlocks(3, 40, 24), EMPTY);
  EXPECT_EQ(other->GetBlocks(2, 5, 2), DIRT_TOP);

  // A direct write is undone by the next rebuild; a cell without an entry keeps it.
  c->SetBlocks(3, 40, 24, SAND);
  // The sand survives the rebuild, so RebuildMesh replays the log over the present grid without
  // making the terrain again. A lasting change to a logged cell therefore needs a new log entry.
  c->SetBlocks(5, 40, 5, SAND);
  c->RebuildMesh();
  EXPECT_EQ(c->GetBlocks(3, 40, 24), STONE);
  EXPECT_EQ(c->GetBlocks(5, 40, 5), SAND);
}

TEST_F(ChunkTest, NonsenseSettingsGiveAClampedWorldNotACrash) {
  // These values push the height out of int range, make it NaN, or risk overflow when the base is
  // added. Converting such a float to int is undefined in C++, so the clamp has to come before the
  // conversion.
  struct {
    const char* what;
    float height_scale, detail_scale;
    int base_y, chunk_size;
  } cases[] = {
      {"zero detail scale", 30, 0, 10, 4},
      {"huge height scale", 1e30f, 20, 10, 4},
      {"infinite height scale", INFINITY, 20, 10, 4},
      {"NaN height scale", NAN, 20, 10, 4},
      {"largest base", 30, 20, INT32_MAX, 4},
      {"smallest base", 30, 20, INT32_MIN, 4},
      {"chunk size 0", 30, 20, 10, 0},
  };
  for (auto& cs : cases) {
    SCOPED_TRACE(cs.what);
    core->height_scale = cs.height_scale;
    core->detail_scale = cs.detail_scale;
    core->base_y = cs.base_y;
    core->chunk_x_size = core->chunk_z_size = cs.chunk_size;
    Chunk* c = MakeChunk(0, 0);
    // A size of 0 must be raised to at least 1; otherwise the loops below would run zero times and
    // check nothing.
    ASSERT_GE(c->SizeX(), 1);
    for (int x = 0; x < c->SizeX(); ++x)
      for (int z = 0; z < c->SizeZ(); ++z) {
        auto col = Column(*c, x, z);
        // Some top exists somewhere in [0, 99], and nothing above the grid was written.
        EXPECT_NE(std::count(col.begin(), col.end(), EMPTY), 100);
      }
    ASSERT_NE(c->main_mesh, nullptr);
  }
}

TEST_F(ChunkTest, TemplateCopiesStartOnTheirFirstFrameAndHandTheirMeshesToTheHook) {
  core->chunk_x_size = core->chunk_z_size = 25;
  GameObject* tmpl = RT().CreateTemplate("chunk");
  tmpl->tag = "Chunk";
  Chunk* proto = tmpl->AddComponent<Chunk>();
  GameObject* w = RT().CreateTemplate("water", tmpl);
  GameObject* p = RT().CreateTemplate("other_transparent", tmpl);
  // The template's fields point at its own children. Instantiate has to redirect them to the
  // copy's children, which the parent check in the hook confirms.
  proto->water = w;
  proto->other_transparent = p;

  std::vector<std::string> built;
  // The hook is static and captures the local list by reference, so it must be cleared before the
  // test returns or a later build would write to a dead vector.
  Chunk::on_meshes_built = [&](Chunk& c) {
    built.push_back(c.gameObject()->name);
    EXPECT_EQ(c.water->transform.parent(), &c.gameObject()->transform);  // its own child
    EXPECT_NE(c.water_mesh, nullptr);
    EXPECT_NE(c.plant_mesh, nullptr);
  };
  GameObject* copy = RT().Instantiate(tmpl, Vector3(-25, 0, 50), QuaternionIdentity());
  EXPECT_TRUE(built.empty());  // nothing happens before the first frame
  RT().Frame(0.0f);
  EXPECT_EQ(built, (std::vector<std::string>{"-25 50"}));
  Chunk* c = copy->GetComponent<Chunk>();
  EXPECT_GT(c->main_mesh->vertexCount(), 0u);
  c->RebuildMesh();
  EXPECT_EQ(built.size(), 2u);
  Chunk::on_meshes_built = nullptr;
}

// The chunk template as the game scene makes it: the main mesh shows on the chunk and is
// what rays hit; water and plants show on the children and are not hit.
TEST_F(ChunkTest, BuildsShowTheirMeshesAndTheMainMeshIsWhatRaysHit) {
  RT().AddService<PhysicsService>();
  core->height_scale = 0;
  core->base_y = 10;
  core->level_grass = 0;
  core->level_water = 0;
  GameObject* tmpl = RT().CreateTemplate("chunk");
  tmpl->tag = "Chunk";
  tmpl->AddComponent<MeshFilter>();
  tmpl->AddComponent<MeshCollider>();
  Chunk* proto = tmpl->AddComponent<Chunk>();
  GameObject* w = RT().CreateTemplate("water", tmpl);
  w->AddComponent<MeshFilter>();
  GameObject* p = RT().CreateTemplate("other_transparent", tmpl);
  p->AddComponent<MeshFilter>();
  proto->water = w;
  proto->other_transparent = p;

  GameObject* go = RT().Instantiate(tmpl, Vector3(8, 0, -4), QuaternionIdentity());
  RT().Frame(0.0f);
  Chunk* c = go->GetComponent<Chunk>();
  EXPECT_EQ(go->GetComponent<MeshFilter>()->mesh, c->main_mesh);
  // A chunk of plain cubes stays in the block format, so the ray tests below also show that the
  // collider can work from block meshes.
  EXPECT_TRUE(c->main_mesh->blocks);
  EXPECT_EQ(go->GetComponent<MeshCollider>()->sharedMesh, c->main_mesh);
  EXPECT_EQ(c->water->GetComponent<MeshFilter>()->mesh, c->water_mesh);
  EXPECT_EQ(c->other_transparent->GetComponent<MeshFilter>()->mesh, c->plant_mesh);

  RaycastHit hit;
  // The chunk stands at (8, 0, -4), so the ray at x 9.5 and z -2.5 comes down in the middle of
  // local cell (1, 1), the column edited below. A block at y = 10 reaches up to 11.
  ASSERT_TRUE(Physics::Raycast(Vector3(9.5f, 30, -2.5f), Vector3(0, -1, 0), hit, 50));
  EXPECT_NEAR(hit.point.y, 11.0f, 1e-4f);  // the top of the column topped at 10
  EXPECT_EQ(hit.gameObject(), go);
  // An edit and a rebuild: the ray now meets the new block.
  c->SetBlocks(1, 11, 1, STONE);
  c->RebuildMesh();
  // Checked again after the rebuild because the collider must hold the current main mesh; with a
  // stale one the ray would still stop at 11 instead of 12.
  EXPECT_EQ(go->GetComponent<MeshCollider>()->sharedMesh, c->main_mesh);
  ASSERT_TRUE(Physics::Raycast(Vector3(9.5f, 30, -2.5f), Vector3(0, -1, 0), hit, 50));
  EXPECT_NEAR(hit.point.y, 12.0f, 1e-4f);
}
