// Structure import in the real game scene: voxel lists land on the flat centre at their
// offsets, the cubes builder one cell higher, a shipped pair loads as a save does, and the
// shipped structures themselves are whole (every name a block, every cell on flat ground).
#include <gtest/gtest.h>

#include "editing/ObjectManager.h"
#include "persistence/Saves.h"
#include "persistence/Structures.h"
#include "tests/scene/GameSceneFixture.h"

using namespace by;
using namespace by::test;

namespace {

class StructuresSceneTest : public GameSceneTest {
 protected:
  void SetUp() override {
    GameSceneTest::SetUp();
    st = core->gameObject()->GetComponent<Structures>();
    ASSERT_NE(st, nullptr);
  }
  void Call(const std::string& action) {
    std::string err;
    ASSERT_TRUE(RT().CallAction("Game", action, "", &err)) << err;
  }
  // The voxel list `text` imported with the given offsets into an erased flat world.
  std::vector<Change> ImportVoxels(const std::string& text, int x_off, int z_off) {
    st->qef_u_data_file = {"test.qef", text};
    st->x_off = x_off;
    st->z_off = z_off;
    Call("StartWithStructures");
    return edits->changes.ToVector();
  }
  // World cell of a log entry.
  static Vector3 WorldCell(const Change& c) { return Vector3(c.chunk.x + c.pos.x, c.pos.y, c.chunk.y + c.pos.z); }

  Structures* st = nullptr;
};

}  // namespace

TEST_F(StructuresSceneTest, VoxelsLandOnTheFlatCentreAtTheirOffsetsNegativeCellsToo) {
  const int h = core->flat_center_height;
  const uint8_t bricks = core->GetBlockIndex("bricks"), sand = core->GetBlockIndex("sand");
  // CRLF line ends, as the format has them: the carriage return is the palette name's extra character.
  const auto log = ImportVoxels("2\r\nbricks\r\nsand\r\n0 0 0 0 0\r\n-26 3 49 1 0\r\n0 0 0 1 0\r\n", -1, 0);
  ASSERT_EQ(log.size(), 3u);
  EXPECT_EQ(log[0].pos, Vector3(24, h, 0));
  EXPECT_EQ(log[0].chunk, Vector2(-25, 0));
  EXPECT_EQ(log[0].block, bricks);
  EXPECT_EQ(log[0].rot, 0);
  EXPECT_EQ(WorldCell(log[1]), Vector3(-27, h + 3, 49));
  EXPECT_EQ(log[1].chunk, Vector2(-50, 25));
  EXPECT_EQ(log[1].block, sand);
  // The same cell again: appended as it stands, not replacing the first.
  EXPECT_EQ(WorldCell(log[2]), WorldCell(log[0]));
  EXPECT_EQ(log[2].block, sand);
  EXPECT_TRUE(core->flat_center);
  EXPECT_EQ(GlobalVars::gamestate, GlobalVars::GAME_RUNNING);
}

TEST_F(StructuresSceneTest, PaletteLinesFollowTheFormatsExtraCharacterRule) {
  const uint8_t stone = core->GetBlockIndex("stone");
  struct Case {
    const char* text;
    std::vector<uint8_t> blocks;  // of the imported voxels, in order
  };
  const Case cases[] = {
      // LF line ends: "stone" loses its "e", which is no block name, so the cell is cleared.
      {"1\nstone\n1 1 1 0 0\n", {0}},
      {"1\nstoneX\n1 1 1 0 0\n", {stone}},
      // A palette line of five fields is a palette entry and a voxel too: here its name is
      // no number, so that voxel is skipped; below, a name that is one.
      {"1\nstoneX 2 3 0 0\n1 1 1 0 0\n", {stone}},
      {"1\n10 2 3 0 0\n", {0}},
      // A voxel far above the chunk's height still enters the log.
      {"1\nstoneX\n0 500 0 0 0\n", {stone}},
      // Lines of other lengths are not voxels; a palette number not in the palette is skipped.
      {"1\nstoneX\n1 1 1 0\n1 1 1 0 0 0\n1 1 1 1 0\n1 1 1 -1 0\n2 2 2 0 x\n", {stone}},
      // No usable palette count: nothing at all.
      {"x\nstoneX\n1 1 1 0 0\n", {}},
      {"", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    Log::Clear();
    const auto log = ImportVoxels(c.text, 0, 0);
    std::vector<uint8_t> got;
    for (const Change& ch : log) got.push_back(ch.block);
    EXPECT_EQ(got, c.blocks);
  }
  EXPECT_TRUE(Log::Contains("structure error: test.qef line 1: no palette count"));
  const auto numeric = ImportVoxels("1\n10 2 3 0 0\n", 0, 0);
  ASSERT_EQ(numeric.size(), 1u);
  EXPECT_EQ(WorldCell(numeric[0]), Vector3(10, core->flat_center_height + 2, 3));
  ImportVoxels("1\nstoneX\n1 1 1 3 0\n", 0, 0);
  EXPECT_TRUE(Log::Contains("structure error: test.qef line 3: palette number 3 is not in the palette"));
}

TEST_F(StructuresSceneTest, BuilderChildrenLandOneCellAboveTheFlatTopSnappedAndTrimmedOnce) {
  const int h = core->flat_center_height;
  // As laid out by hand: off whole cells by a hair, names with copy suffixes, a half to even.
  const std::vector<BuilderBlock> layout = {
      {"bricks", Vector3(0.02f, -0.03f, 0.01f)},
      {"bricks (1)", Vector3(-1.04f, 0.0f, 2.97f)},
      {"glass  (2)", Vector3(2.5f, 3.5f, -2.5f)},
      {"no_such_block", Vector3(5, 0, 5)},
  };
  st->cubesBuilderPfb = MakeCubesBuilderTemplate(layout);
  Call("StartWithCubesBuilder");
  const auto log = edits->changes.ToVector();
  ASSERT_EQ(log.size(), 4u);
  EXPECT_EQ(WorldCell(log[0]), Vector3(0, h + 1, 0));
  EXPECT_EQ(log[0].block, core->GetBlockIndex("bricks"));
  EXPECT_EQ(WorldCell(log[1]), Vector3(-1, h + 1, 3));
  EXPECT_EQ(log[1].chunk, Vector2(-25, 0));
  EXPECT_EQ(log[1].block, core->GetBlockIndex("bricks"));
  EXPECT_EQ(WorldCell(log[2]), Vector3(2, h + 1 + 4, -2)) << "halves round to even";
  EXPECT_EQ(log[2].block, core->GetBlockIndex("glass"));
  EXPECT_EQ(log[3].block, 0) << "a name that is no block clears its cell";
  // The copy is gone at once; the template stays for the next start.
  for (GameObject* g : RT().AllObjects()) EXPECT_NE(g->name, "cubes_builder");
  Call("StartWithCubesBuilder");
  EXPECT_EQ(edits->changes.size(), 4u);
}

TEST_F(StructuresSceneTest, BuilderLayoutLinesKeepNamesWithBlanks) {
  std::vector<std::string> errors;
  const auto blocks = ParseBuilderLayout("# a comment\nbricks (1) 1.02 -0.5 3\r\nglass 1 2\n\nlamp 0 11 8\n", &errors);
  ASSERT_EQ(blocks.size(), 2u);
  EXPECT_EQ(blocks[0].name, "bricks (1)");
  EXPECT_EQ(blocks[0].position, Vector3(1.02f, -0.5f, 3));
  EXPECT_EQ(SnapBuilderBlock(blocks[0]).name, "bricks");
  EXPECT_EQ(SnapBuilderBlock(blocks[0]).position, Vector3(1, 0, 3));
  EXPECT_EQ(blocks[1].name, "lamp");
  EXPECT_EQ(errors, std::vector<std::string>{"line 3: not \"name x y z\""});
}

TEST_F(StructuresSceneTest, APairLoadsAsASaveDoesAndObjectsNeedTheirFile) {
  st->qef_u_data_file = {};
  st->changes_data_file = {"pair/obdata.txt", "31 1 10 3\r\n\r\n4 12 -6 0 0 0 1 0 0 0 1\r\n1 11 1 0 0 24 2\r\n"};
  st->npc_data_file = {};
  Log::Clear();
  Call("StartWithStructures");
  EXPECT_EQ(core->seed, 31);
  EXPECT_EQ(core->flat_center_height, 10);
  EXPECT_EQ(player->transform.position(), Vector3(4, 14, -6));
  ASSERT_EQ(edits->changes.size(), 1u);
  EXPECT_EQ(edits->changes.back().rot, 2);
  EXPECT_TRUE(Log::Contains("structure error: pair/obdata.txt has no objects file"));
}

TEST_F(StructuresSceneTest, TheShippedStructuresAreWholeAndStandOnTheFlatCentre) {
  ASSERT_TRUE(Structures::IsSet(st->qef_u_data_file));
  // Every palette name is a block: a line end lost in a checkout would turn them all empty.
  const VoxelList village = ParseVoxelList(st->qef_u_data_file.text);
  EXPECT_TRUE(village.errors.empty());
  EXPECT_GT(village.voxels.size(), 3000u);
  for (const std::string& name : village.palette) EXPECT_TRUE(name == "empty" || core->GetBlockIndex(name) != 0) << name;

  // Inside the flat chunks (world x and z from -25 to 49), above the ground.
  auto on_flat = [&](const std::vector<Change>& log, int lowest) {
    for (const Change& c : log) {
      const Vector3 w = WorldCell(c);
      ASSERT_TRUE(w.x >= -25 && w.x < 50 && w.z >= -25 && w.z < 50) << w.x << " " << w.z;
      ASSERT_GE(w.y, lowest);
    }
  };
  Call("StartWithStructures");
  EXPECT_EQ(edits->changes.size(), village.voxels.size());
  on_flat(edits->changes.ToVector(), core->flat_center_height);

  Call("StartWithCubesBuilder");
  const auto builder = edits->changes.ToVector();
  EXPECT_GT(builder.size(), 100u);
  on_flat(builder, core->flat_center_height + 1);
  for (const Change& c : builder) EXPECT_NE(c.block, 0);

  // The garden pair, as it would load with no voxel list set.
  ASSERT_TRUE(Structures::IsSet(st->changes_data_file));
  ASSERT_TRUE(Structures::IsSet(st->npc_data_file));
  st->qef_u_data_file = {};
  Log::Clear();
  Call("StartWithStructures");
  for (const std::string& l : Log::Lines()) EXPECT_EQ(l.rfind("structure error", 0), std::string::npos) << l;
  EXPECT_GT(edits->changes.size(), 500u);
  on_flat(edits->changes.ToVector(), core->flat_center_height - 1);  // the pond is dug one deep
  // Furniture and characters, every line a known object.
  const auto objects = FindObjectsOfType<StandaloneObject>();
  EXPECT_EQ(objects.size(), Files::SplitLines(st->npc_data_file.text).size());
  EXPECT_GT(objects.size(), 10u);
  EXPECT_TRUE(core->flat_center);
}
