// Block edits: the cell split, aimed adds, deletes and turns through a real camera and real
// physics rays against real chunks, the add at a cell, the box fill, the aim itself and the
// named actions. Chunks are 4 x 100 x 4 on flat ground whose top cells are at y = 10.
#include "editing/AddDelCubes.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/input/Input.h"
#include "platform/physics/CharacterController.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsService.h"
#include "platform/render/Camera.h"
#include "platform/render/Screen.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"
#include "tests/unit/world/WorldFixture.h"
#include "world/ChunkManager.h"

using namespace by;
using namespace by::test;

namespace {

struct Entry {
  int x, y, z, cx, cz, block, rot;
  bool operator==(const Entry&) const = default;
};

void PrintTo(const Entry& e, std::ostream* os) {
  *os << "(" << e.x << "," << e.y << "," << e.z << " @" << e.cx << "," << e.cz << " b" << e.block << " r"
      << e.rot << ")";
}

std::vector<Entry> Log(const AddDelCubes& edits) {
  std::vector<Entry> out;
  for (const Change& c : edits.changes)
    out.push_back({static_cast<int>(c.pos.x), static_cast<int>(c.pos.y), static_cast<int>(c.pos.z),
                   static_cast<int>(c.chunk.x), static_cast<int>(c.chunk.y), c.block, c.rot});
  return out;
}

class EditTest : public WorldTest {
 protected:
  void SetUp() override {
    WorldTest::SetUp();
    Screen::width = 1280;
    Screen::height = 720;
    Input::Reset();
    RT().AddService<PhysicsService>();
    // Flat ground: dirt_top at y = 10 over dirt, no plants, no trees, no water.
    core->height_scale = 0;
    core->base_y = 10;
    core->level_grass = 0;
    core->level_water = 0;
    for (int x : {-4, 0})
      for (int z : {-4, 0}) chunks[{x, z}] = LiveChunk(x, z);
    player = RT().CreateObject("Player");
    player->transform.SetPosition({40, 50, 40});
    core->player = player;
    GameObject* cam = RT().CreateObject("Main Camera");
    cam->tag = "MainCamera";
    camera = cam->AddComponent<Camera>();
    edits->ray_length = 30;
    edits->add_distance = 1.5f;
    edits->current_block = STONE;
  }
  void TearDown() override {
    Input::Reset();
    WorldTest::TearDown();
  }

  // A chunk as the streamer makes them: tagged "Chunk", with its mesh collider.
  Chunk* LiveChunk(int x, int z) { return MakeChunk(x, z, true); }
  Chunk* At(int x, int z) { return chunks.at({x, z}); }

  // Puts the camera at `from`, looking at world point `at`.
  void Look(Vector3 from, Vector3 at) {
    Vector3 d = glm::normalize(at - from);
    camera->transform()->SetPositionAndRotation(
        from, LookRotation(d, std::fabs(d.y) > 0.9f ? Vector3(0, 0, 1) : Vector3(0, 1, 0)));
  }
  // Looking straight down onto the top of world column (x, z), from height 20.
  void AimDown(int x, int z) {
    Vector3 c(static_cast<float>(x) + 0.5f, 0, static_cast<float>(z) + 0.5f);
    Look(c + Vector3(0, 20, 0), c);
  }
  // The height of the top face under the camera's aim, or -1 when the ray meets nothing.
  float AimedTop() {
    RaycastHit hit;
    return edits->Aim(hit) ? hit.point.y : -1.0f;
  }

  std::map<std::pair<int, int>, Chunk*> chunks;
  GameObject* player = nullptr;
  Camera* camera = nullptr;
};

}  // namespace

TEST(SplitCell, NegativeCellsLandInTheChunkBelowWithCellsInRange) {
  struct Case {
    float q;
    int size;
    float cell, origin;
  } cases[] = {
      {30, 25, 5, 25},     {-1, 25, 24, 0 - 25.0f}, {-25, 25, 0, -25}, {-26, 25, 24, -50},
      {0, 25, 0, 0},       {24.5f, 25, 24, 0},    {-0.5f, 25, 24, -25}, {-24.999f, 25, 0, -25},
      {7, 4, 3, 4},        {-4, 4, 0, -4},        {-5, 4, 3, -8},      {3, 1, 0, 3},
      {-3, 0, 0, -3},  // a size below one counts as one
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.q << " at size " << c.size);
    ChunkCell out;
    // The same split on x and on z; y is only floored.
    ASSERT_TRUE(AddDelCubes::SplitCell({c.q, c.q - 0.5f, c.q}, c.size, c.size, out));
    EXPECT_EQ(out.cell.x, c.cell);
    EXPECT_EQ(out.cell.z, c.cell);
    EXPECT_EQ(out.origin.x, c.origin);
    EXPECT_EQ(out.origin.y, c.origin);
    EXPECT_EQ(out.cell.y, std::floor(c.q - 0.5f));
    EXPECT_FALSE(std::signbit(out.cell.x));  // no "-0" in a save
  }
  ChunkCell out;
  EXPECT_FALSE(AddDelCubes::SplitCell({1e12f, 0, 0}, 25, 25, out));
  EXPECT_FALSE(AddDelCubes::SplitCell({0, NAN, 0}, 25, 25, out));
}

TEST_F(EditTest, AddDeleteAddInOneCellLeavesOneEntryAtTheEndWithTheLastBlock) {
  AimDown(1, 1);
  edits->AddCube();  // onto the ground: cell (1, 11, 1)
  EXPECT_EQ(At(0, 0)->GetBlocks(1, 11, 1), STONE);
  EXPECT_FLOAT_EQ(AimedTop(), 12.0f);  // the new block is solid at once
  AimDown(2, 2);
  edits->AddCube();
  AimDown(1, 1);
  edits->DelCube();
  EXPECT_EQ(At(0, 0)->GetBlocks(1, 11, 1), EMPTY);
  EXPECT_FLOAT_EQ(AimedTop(), 11.0f);
  edits->current_block = TRUNK;
  edits->AddCube();
  EXPECT_EQ(Log(*edits), (std::vector<Entry>{{2, 11, 2, 0, 0, STONE, 0}, {1, 11, 1, 0, 0, TRUNK, 0}}));
  EXPECT_EQ(At(0, 0)->GetBlocks(1, 11, 1), TRUNK);
}

TEST_F(EditTest, FourTurnsLeaveOneEntryWithCodeZeroAndEachTurnIsRecorded) {
  AimDown(3, 0);
  for (int expected : {1, 2, 3, 0}) {
    edits->RotateCube();
    EXPECT_EQ(Log(*edits), (std::vector<Entry>{{3, 10, 0, 0, 0, DIRT_TOP, expected}}));
    EXPECT_EQ(At(0, 0)->GetBlocksRot(3, 10, 0), expected);
  }
}

TEST_F(EditTest, DeleteRemovesThePlantBeforeTheBlockUnderIt) {
  edits->current_block = PLANT_2;
  edits->AddCube(2, 11, 1);
  AimDown(2, 1);
  EXPECT_FLOAT_EQ(AimedTop(), 11.0f);  // plants stop no ray: the aim is on the ground block
  edits->DelCube();
  EXPECT_EQ(At(0, 0)->GetBlocks(2, 11, 1), EMPTY);
  EXPECT_EQ(At(0, 0)->GetBlocks(2, 10, 1), DIRT_TOP);
  EXPECT_EQ(Log(*edits), (std::vector<Entry>{{2, 11, 1, 0, 0, EMPTY, 0}}));
  edits->DelCube();
  EXPECT_EQ(At(0, 0)->GetBlocks(2, 10, 1), EMPTY);
  EXPECT_EQ(Log(*edits), (std::vector<Entry>{{2, 11, 1, 0, 0, EMPTY, 0}, {2, 10, 1, 0, 0, EMPTY, 0}}));
  // A block that is not a plant on top is no reason to skip the aimed one.
  edits->current_block = STONE;
  edits->AddCube(1, 11, 1);
  AimDown(1, 1);
  edits->DelCube();  // the stone's own top is aimed now
  EXPECT_EQ(At(0, 0)->GetBlocks(1, 11, 1), EMPTY);
  EXPECT_EQ(At(0, 0)->GetBlocks(1, 10, 1), DIRT_TOP);
}

TEST_F(EditTest, ABlockAddedWhereATurnedBlockWasDeletedComesBackTurned) {
  AimDown(1, 2);
  edits->RotateCube();
  edits->RotateCube();
  edits->DelCube();
  EXPECT_EQ(Log(*edits), (std::vector<Entry>{{1, 10, 2, 0, 0, EMPTY, 2}}));
  EXPECT_FLOAT_EQ(AimedTop(), 10.0f);  // now on the block below
  edits->AddCube();                    // back into (1, 10, 2)
  EXPECT_EQ(Log(*edits), (std::vector<Entry>{{1, 10, 2, 0, 0, STONE, 2}}));
  EXPECT_EQ(At(0, 0)->GetBlocksRot(1, 10, 2), 2);
}

TEST_F(EditTest, CellsOfNegativeWorldCoordinatesGoToTheirOwnChunk) {
  AimDown(-1, -1);
  edits->AddCube();
  AimDown(-4, 3);
  edits->RotateCube();
  AimDown(-1, -4);
  edits->DelCube();
  EXPECT_EQ(Log(*edits), (std::vector<Entry>{{3, 11, 3, -4, -4, STONE, 0},
                                             {0, 10, 3, -4, 0, DIRT_TOP, 1},
                                             {3, 10, 0, -4, -4, EMPTY, 0}}));
  EXPECT_EQ(At(-4, -4)->GetBlocks(3, 11, 3), STONE);
  EXPECT_EQ(At(-4, 0)->GetBlocksRot(0, 10, 3), 1);
  EXPECT_EQ(At(-4, -4)->GetBlocks(3, 10, 0), EMPTY);

  // The add at a cell: outside the grid height or in a chunk not in the scene, nothing.
  struct Case {
    int x, y, z;
    bool recorded;
    Entry entry;
  } cases[] = {
      {-1, 12, -1, true, {3, 12, 3, -4, -4, STONE, 0}}, {-4, 12, 0, true, {0, 12, 0, -4, 0, STONE, 0}},
      {3, 99, -3, true, {3, 99, 1, 0, -4, STONE, 0}},   {-5, 12, 0, false, {}},
      {4, 12, 0, false, {}},                            {0, 100, 0, false, {}},
      {0, -1, 0, false, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.x << " " << c.y << " " << c.z);
    size_t before = edits->changes.size();
    edits->AddCube(c.x, c.y, c.z);
    if (c.recorded) {
      EXPECT_EQ(Log(*edits).back(), c.entry);
      EXPECT_EQ(At(c.entry.cx, c.entry.cz)->GetBlocks(c.entry.x, c.entry.y, c.entry.z), STONE);
    } else {
      EXPECT_EQ(edits->changes.size(), before);
    }
  }
}

// On a chunk border the collider that was hit may belong to the neighbour of the cell
// behind the aimed face: a collider of chunk (0, 0) lies over the ground of column (-1, 1),
// which is cell (3, 1) of chunk (-4, 0), and that chunk's own collider is off.
TEST_F(EditTest, DeleteAndTurnOnAChunkBorderEditTheAimedCellOfItsOwnChunk) {
  GameObject* over = RT().CreateObject("over_border", At(0, 0)->gameObject());
  over->tag = "ChunkTransparent";
  auto* box = over->AddComponent<BoxCollider>();
  box->center = {-0.5f, 10.5f, 1.5f};
  At(-4, 0)->gameObject()->GetComponent<MeshCollider>()->enabled = false;
  AimDown(-1, 1);
  ASSERT_FLOAT_EQ(AimedTop(), 11.0f);

  edits->RotateCube();
  EXPECT_EQ(Log(*edits), (std::vector<Entry>{{3, 10, 1, -4, 0, DIRT_TOP, 1}}));
  edits->DelCube();
  EXPECT_EQ(Log(*edits), (std::vector<Entry>{{3, 10, 1, -4, 0, EMPTY, 1}}));
  EXPECT_EQ(At(-4, 0)->GetBlocks(3, 10, 1), EMPTY);
  // The cell with the same place in the chunk that was hit is untouched.
  EXPECT_EQ(At(0, 0)->GetBlocks(3, 10, 1), DIRT_TOP);
  EXPECT_EQ(At(0, 0)->GetBlocksRot(3, 10, 1), 0);

  // With the cell's chunk gone there is nothing to edit, whatever collider was hit.
  DestroyImmediate(At(-4, 0)->gameObject());
  edits->changes.clear();
  edits->RotateCube();
  edits->DelCube();
  EXPECT_TRUE(edits->changes.empty());
}

TEST_F(EditTest, RefusedEditsChangeNothing) {
  // A box that is not a chunk, standing on column (2, 2).
  GameObject* crate = RT().CreateObject("crate");
  crate->transform.SetPosition({2.5f, 11.5f, 2.5f});
  crate->AddComponent<BoxCollider>();
  struct Case {
    const char* what;
    Vector3 from, at;
    Vector3 player;
  } cases[] = {
      {"nothing aimed", {1.5f, 20, 1.5f}, {1.5f, 40, 1.5f}, {40, 50, 40}},
      {"out of reach", {1.5f, 45, 1.5f}, {1.5f, 0, 1.5f}, {40, 50, 40}},
      {"a crate", {2.5f, 20, 2.5f}, {2.5f, 0, 2.5f}, {40, 50, 40}},
      // The add cell's centre (1.5, 11.5, 1.5) is 1.4 from the player: too close.
      {"too close to add", {1.5f, 20, 1.5f}, {1.5f, 0, 1.5f}, {1.5f, 12.9f, 1.5f}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    player->transform.SetPosition(c.player);
    Look(c.from, c.at);
    edits->AddCube();
    if (std::string(c.what) != "too close to add") {
      edits->DelCube();
      edits->RotateCube();
    }
    EXPECT_TRUE(edits->changes.empty());
    for (int x = 1; x <= 2; ++x)
      for (int y = 10; y <= 12; ++y) {
        EXPECT_EQ(At(0, 0)->GetBlocks(x, y, x), y == 10 ? DIRT_TOP : EMPTY);
        EXPECT_EQ(At(0, 0)->GetBlocksRot(x, y, x), 0);
      }
  }
  // Just far enough: the same add goes through.
  player->transform.SetPosition({1.5f, 13.0f, 1.5f});
  edits->AddCube();
  EXPECT_EQ(Log(*edits), (std::vector<Entry>{{1, 11, 1, 0, 0, STONE, 0}}));
}

TEST_F(EditTest, BoxFillsY_SlowestX_FastestWhateverTheCornerOrder) {
  edits->current_block = 1;
  edits->BoxOfCubes({0, 11, 0}, {1, 13, 3}, STONE);
  EXPECT_EQ(edits->current_block, STONE);
  std::vector<Entry> expected;
  for (int y = 11; y <= 13; ++y)
    for (int z = 0; z <= 3; ++z)
      for (int x = 0; x <= 1; ++x) expected.push_back({x, y, z, 0, 0, STONE, 0});
  EXPECT_EQ(Log(*edits), expected);

  // Reversed corners on every axis, and on one axis only, fill the same cells.
  struct Case {
    Vector3 a, b;
  } cases[] = {{{1, 13, 3}, {0, 11, 0}}, {{0, 13, 0}, {1, 11, 3}}, {{1.9f, 11, 0}, {0, 13, 3.7f}}};
  for (const Case& c : cases) {
    edits->changes.clear();
    edits->BoxOfCubes(c.a, c.b, TRUNK);
    std::vector<Entry> same = expected;
    for (Entry& e : same) e.block = TRUNK;
    EXPECT_EQ(Log(*edits), same);
  }
  // Both corners in one cell: one block.
  edits->changes.clear();
  edits->BoxOfCubes({2, 12, 2}, {2, 12, 2}, WINDOW);
  EXPECT_EQ(Log(*edits), (std::vector<Entry>{{2, 12, 2, 0, 0, WINDOW, 0}}));
  EXPECT_EQ(edits->current_block, WINDOW);
}

TEST_F(EditTest, BoxRebuildsEachTouchedChunkOnceAndAsksTheStreamerForARefresh) {
  auto* streamer = game->AddComponent<ChunkManager>();
  streamer->need_refresh = false;
  std::map<std::string, int> builds;
  Chunk::on_meshes_built = [&](Chunk& c) { ++builds[c.gameObject()->name]; };
  // Across all four chunks, and past the top of the grid and the chunks in the scene.
  edits->BoxOfCubes({-2, 97, -2}, {5, 103, 1}, STONE);
  EXPECT_EQ(builds, (std::map<std::string, int>{{"-4 -4", 1}, {"-4 0", 1}, {"0 -4", 1}, {"0 0", 1}}));
  EXPECT_TRUE(streamer->need_refresh);
  EXPECT_EQ(edits->changes.size(), 3u * 6u * 4u);  // y 97..99, x -2..3, z -2..1
  EXPECT_EQ(Log(*edits).front(), (Entry{2, 97, 2, -4, -4, STONE, 0}));
  EXPECT_EQ(Log(*edits).back(), (Entry{3, 99, 1, 0, 0, STONE, 0}));
  // The new meshes and colliders are in place: a ray from above meets the box's top.
  Look({-1.5f, 150, 0.5f}, {-1.5f, 0, 0.5f});
  edits->ray_length = 100;
  EXPECT_FLOAT_EQ(AimedTop(), 100.0f);
}

// The fill visits only the chunks in the scene, but the entries and their order are those
// of a walk over every cell of the box: y slowest, then z, x fastest.
TEST_F(EditTest, BoxWithFarCornersFillsTheLiveChunksInTheOrderOfTheWholeBox) {
  chunks[{8, 0}] = LiveChunk(8, 0);  // beyond a gap of one missing chunk at x = 4
  chunks[{-8, 4}] = LiveChunk(-8, 4);
  auto live = [&](int x, int z) {
    auto origin = [](int v) { return v >= 0 ? v / 4 * 4 : -((-v + 3) / 4) * 4; };
    return chunks.count({origin(x), origin(z)}) > 0;
  };
  // Every cell of a box that holds all the live chunks, walked cell by cell.
  auto expected_for = [&](int x0, int y0, int z0, int x1, int y1, int z1, int block) {
    std::vector<Entry> out;
    for (int y = y0; y <= y1; ++y)
      for (int z = z0; z <= z1; ++z)
        for (int x = x0; x <= x1; ++x)
          if (live(x, z)) {
            Entry e{x, y, z, 0, 0, block, 0};
            e.cx = x >= 0 ? x / 4 * 4 : -((-x + 3) / 4) * 4;
            e.cz = z >= 0 ? z / 4 * 4 : -((-z + 3) / 4) * 4;
            e.x -= e.cx;
            e.z -= e.cz;
            out.push_back(e);
          }
    return out;
  };
  struct Case {
    const char* what;
    Vector3 a, b;
    std::vector<Entry> expected;
  };
  const Case cases[] = {
      {"corners 100 000 cells apart", {-50000, 11, -50000}, {50000, 12, 50000},
       expected_for(-8, 11, -4, 11, 12, 7, STONE)},
      {"far corners in reverse order", {50000, 12, 50000}, {-50000, 11, -50000},
       expected_for(-8, 11, -4, 11, 12, 7, STONE)},
      {"a box cutting through chunks", {-6, 13, -1}, {9, 13, 5}, expected_for(-6, 13, -1, 9, 13, 5, STONE)},
      {"far along x only, one row of z", {-100000, 11, 2}, {100000, 11, 2},
       expected_for(-8, 11, 2, 11, 11, 2, STONE)},
      {"no live chunk in the box", {100, 11, 100}, {100000, 12, 100000}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    edits->changes.clear();
    edits->BoxOfCubes(c.a, c.b, STONE);
    EXPECT_EQ(Log(*edits), c.expected);
  }
  EXPECT_EQ(At(8, 0)->GetBlocks(1, 13, 1), STONE);
  EXPECT_EQ(At(-8, 4)->GetBlocks(0, 11, 0), STONE) << "filled by the first far box";
}

// A player on the ground (feet at 11) with a 1.8 tall capsule of radius 0.35: a fill that
// puts solid blocks into it lifts it to the lowest height above where it stands clear.
TEST_F(EditTest, FillingCellsOfThePlayersCapsuleLiftsItOntoTheFirstFreeSpaceAbove) {
  auto* capsule = player->AddComponent<CharacterController>();
  capsule->height = 1.8f;
  capsule->radius = 0.35f;
  const float gap = 0.01f;  // the controller keeps this clear of every surface
  struct Case {
    const char* what;
    Vector2 at;  // the player's x and z
    std::function<void()> fill;
    float feet;  // where the capsule's bottom ends up (11: not moved)
  };
  const Case cases[] = {
      {"a box over the player", {1.5f, 1.5f}, [&] { edits->BoxOfCubes({0, 11, 0}, {3, 12, 3}, STONE); }, 13},
      {"a block in the legs' cell", {1.5f, 1.5f}, [&] { edits->AddCube(1, 11, 1); }, 12},
      {"a block in the head's cell", {1.5f, 1.5f}, [&] { edits->AddCube(1, 12, 1); }, 13},
      {"a gap under a roof too low to stand in", {1.5f, 1.5f},
       [&] {
         edits->AddCube(1, 14, 1);  // above the head: no lift yet
         edits->BoxOfCubes({0, 11, 0}, {3, 12, 3}, STONE);
       },
       15},
      {"a cell of the neighbouring chunk the capsule reaches into", {0.2f, 1.5f},
       [&] { edits->AddCube(-1, 11, 1); }, 12},
      {"a box beside the player", {1.5f, 1.5f}, [&] { edits->BoxOfCubes({2, 11, 0}, {3, 12, 3}, STONE); }, 11},
      {"a corner cell the round capsule does not reach", {1.75f, 1.75f}, [&] { edits->AddCube(2, 11, 2); }, 11},
      {"the ground under the feet", {1.5f, 1.5f}, [&] { edits->AddCube(1, 10, 1); }, 11},
      {"water over the player", {1.5f, 1.5f}, [&] { edits->BoxOfCubes({0, 11, 0}, {3, 12, 3}, WATER); }, 11},
      {"a plant in the legs' cell", {1.5f, 1.5f},
       [&] {
         edits->current_block = PLANT_1;
         edits->AddCube(1, 11, 1);
       },
       11},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    edits->BoxOfCubes({-4, 11, -4}, {3, 20, 3}, EMPTY);
    edits->current_block = STONE;
    player->transform.SetPosition({c.at.x, 11.0f + gap + 0.9f, c.at.y});
    c.fill();
    EXPECT_NEAR(player->transform.position().y, c.feet + gap + 0.9f, 1e-4f);
    EXPECT_EQ(player->transform.position().x, c.at.x);
    EXPECT_EQ(player->transform.position().z, c.at.y);
  }
}

// A log entry appended by loading, not yet replayed into its chunk: a fill that rebuilt
// after every cell would see it from the second cell on, and so must the batched fill.
TEST_F(EditTest, BoxReadsTheCodesARebuildAfterEveryCellWouldSee) {
  edits->changes.push_back(Change({1, 11, 0}, {0, 0}, TRUNK, 3));
  edits->BoxOfCubes({0, 11, 0}, {1, 11, 0}, STONE);
  EXPECT_EQ(Log(*edits), (std::vector<Entry>{{0, 11, 0, 0, 0, STONE, 0}, {1, 11, 0, 0, 0, STONE, 3}}));
  EXPECT_EQ(At(0, 0)->GetBlocks(1, 11, 0), STONE);
  EXPECT_EQ(At(0, 0)->GetBlocksRot(1, 11, 0), 3);
}

TEST_F(EditTest, AnEditSurvivesItsChunkBeingDestroyedAndCreatedAgain) {
  AimDown(2, 3);
  edits->AddCube();
  edits->RotateCube();
  AimDown(0, 0);
  edits->DelCube();
  DestroyImmediate(At(0, 0)->gameObject());
  chunks.erase({0, 0});
  EXPECT_FLOAT_EQ(AimedTop(), -1.0f);
  Chunk* again = LiveChunk(0, 0);
  EXPECT_EQ(again->GetBlocks(2, 11, 3), STONE);
  EXPECT_EQ(again->GetBlocksRot(2, 11, 3), 1);
  EXPECT_EQ(again->GetBlocks(0, 10, 0), EMPTY);
  AimDown(2, 3);
  EXPECT_FLOAT_EQ(AimedTop(), 12.0f);
  AimDown(0, 0);
  EXPECT_FLOAT_EQ(AimedTop(), 10.0f);
}

TEST_F(EditTest, AimGoesThroughTheCrosshairOrThePointerInEditMode) {
  Look({1.5f, 20, 1.5f}, {1.5f, 0, 1.5f});
  auto same_ray = [&](Vector2 px, const Ray& r) {
    Ray want = camera->ScreenPointToRay(px);
    EXPECT_LT(glm::distance(r.origin, want.origin), 1e-4f);
    EXPECT_LT(glm::distance(r.direction, want.direction), 1e-5f);
  };
  Ray ray;
  float length = 0;
  // No crosshair set: the screen centre.
  ASSERT_TRUE(edits->AimRay(false, ray, length));
  same_ray({640, 360}, ray);
  EXPECT_EQ(length, 30.0f);

  GameObject* canvas_go = CreateCanvasObject();
  canvas_go->GetComponent<Canvas>()->Layout();
  GameObject* cross = CreateUiObject("Crosshair", canvas_go);
  auto* rt = cross->GetComponent<RectTransform>();
  rt->anchorMin = rt->anchorMax = Vector2(0.5f);
  rt->sizeDelta = {48, 48};
  rt->SetAnchoredPosition({100, -60});
  edits->img_crosshair = cross->AddComponent<Image>();
  ASSERT_TRUE(edits->AimRay(false, ray, length));
  same_ray({740, 300}, ray);

  // Edit mode: the pointer, five times as far.
  Input::InjectPointer(kMouseLeft, PointerPhase::Down, {200, 500});
  Input::Update();
  ASSERT_TRUE(edits->AimRay(true, ray, length));
  same_ray({200, 500}, ray);
  EXPECT_EQ(length, 150.0f);

  camera->gameObject()->tag = "Untagged";  // no main camera: no aim, no edit
  EXPECT_FALSE(edits->AimRay(false, ray, length));
  edits->AddCube();
  EXPECT_TRUE(edits->changes.empty());
}

TEST_F(EditTest, ChunksAreObjectsTaggedChunkOrTheirTransparentChildren) {
  GameObject* water = RT().CreateObject("water", At(0, 0)->gameObject());
  water->tag = "ChunkTransparent";
  GameObject* loose = RT().CreateObject("loose");
  loose->tag = "ChunkTransparent";  // no chunk above it
  GameObject* npc = RT().CreateObject("npc");
  npc->tag = "NPC";
  npc->AddComponent<Chunk>();
  EXPECT_EQ(AddDelCubes::ChunkOfHit(At(0, 0)->gameObject()), At(0, 0));
  EXPECT_EQ(AddDelCubes::ChunkOfHit(water), At(0, 0));
  EXPECT_EQ(AddDelCubes::ChunkOfHit(loose), nullptr);
  EXPECT_EQ(AddDelCubes::ChunkOfHit(npc), nullptr);
  EXPECT_EQ(AddDelCubes::ChunkOfHit(nullptr), nullptr);

  // A hit on a transparent child edits its chunk: a collider on the water over (3, 3).
  auto* box = water->AddComponent<BoxCollider>();
  box->center = {3.5f, 11.5f, 3.5f};
  AimDown(3, 3);
  edits->DelCube();  // the hit cell is the one under the water's top, in the parent chunk
  edits->AddCube();  // the add cell is above it
  EXPECT_EQ(Log(*edits), (std::vector<Entry>{{3, 11, 3, 0, 0, EMPTY, 0}, {3, 12, 3, 0, 0, STONE, 0}}));
}

TEST_F(EditTest, NamedActionsReachTheEditsAndRefuseBadArguments) {
  auto call = [](const char* action, const std::string& arg = "") {
    std::string error;
    EXPECT_TRUE(RT().CallAction("Game", action, arg, &error)) << error;
  };
  // A refused call fails with its reason and changes nothing.
  auto refused = [](const char* action, const std::string& arg, const std::string& reason) {
    std::string error;
    EXPECT_FALSE(RT().CallAction("Game", action, arg, &error)) << action << " " << arg;
    EXPECT_NE(error.find(reason), std::string::npos) << action << " " << arg << " -> " << error;
  };
  struct Case {
    const char* arg;
    int block;
  } blocks[] = {{"stone", STONE}, {"7", TRUNK}, {"0", EMPTY}, {" leaves ", LEAVES}};
  for (const Case& c : blocks) {
    call("SetCurrentBlock", c.arg);
    EXPECT_EQ(edits->current_block, c.block) << c.arg;
  }
  struct Bad {
    const char* arg;
    const char* reason;
  } bad[] = {
      {"23", "no block 23: the catalogue has ids 0 to 22"},
      {"256", "no block 256: the catalogue has ids 0 to 22"},  // a byte would wrap it to 0
      {"-3", "no block -3"},
      {"no_such_block", "no block named \"no_such_block\""},
      {"", "no arguments"},
      {"1 2", "2 arguments"},
  };
  for (const Bad& c : bad) refused("SetCurrentBlock", c.arg, c.reason);
  EXPECT_EQ(edits->current_block, LEAVES);
  AimDown(1, 1);
  call("AddCube");
  call("RotateCube");
  AimDown(2, 2);
  call("DelCube");
  call("AddCubeAt", "-1 11 -1");
  refused("AddCube", "now", "takes no arguments, got \"now\"");
  refused("AddCubeAt", "1 2", "2 arguments (expected \"x y z\")");
  refused("AddCubeAt", "1 2 z", "\"z\" is not a whole number");
  call("BoxOfCubes", "0,12,0, 1,12,0, window");
  refused("BoxOfCubes", "0 12 0 1 12", "5 arguments");
  refused("BoxOfCubes", "0 13 0 1 13 0 300", "no block 300");
  EXPECT_EQ(Log(*edits), (std::vector<Entry>{{1, 11, 1, 0, 0, LEAVES, 1},
                                             {2, 10, 2, 0, 0, EMPTY, 0},
                                             {3, 11, 3, -4, -4, LEAVES, 0},
                                             {0, 12, 0, 0, 0, WINDOW, 0},
                                             {1, 12, 0, 0, 0, WINDOW, 0}}));
  EXPECT_EQ(edits->current_block, WINDOW);
}
