// The .vox reader on the fixtures of tools/gen_vox.cpp: both versions, several models with
// their translations and turns, the stock palette, the z-up axes turned to y-up, and every refusal
// with its reason. The colour table: nearest in CIELAB, left-out blocks, overrides.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "persistence/VoxBlocks.h"
#include "persistence/VoxFile.h"
#include "platform/render/Texture.h"

using namespace by;

namespace {

std::string Fixture(const std::string& name) {
  std::ifstream in(std::string(BY_SOURCE_DIR) + "/tests/fixtures/vox/" + name, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

VoxBuild Load(const std::string& bytes) {
  VoxBuild b;
  std::string error;
  EXPECT_TRUE(LoadVox(bytes, b, error)) << error;
  return b;
}

// A header, then a MAIN chunk holding `children`.
std::string File(int version, const std::string& children) {
  auto i32 = [](int v) {
    std::string s(4, '\0');
    for (int k = 0; k < 4; ++k) s[static_cast<size_t>(k)] = static_cast<char>((static_cast<uint32_t>(v) >> (8 * k)) & 0xff);
    return s;
  };
  return "VOX " + i32(version) + "MAIN" + i32(0) + i32(static_cast<int>(children.size())) + children;
}

}  // namespace

TEST(VoxFileTest, Version150PackLaysModelsByTheirCornerWithTheStockPaletteAndZTurnedUp) {
  const VoxBuild b = Load(Fixture("v150_pack.vox"));
  // Editor (x, y, z) is our (x, z, y); the second model's voxel replaces the first's corner.
  const std::vector<VoxCell> want = {{0, 0, 0, 5}, {1, 0, 0, 2}, {0, 0, 2, 3}, {0, 3, 0, 216}};
  EXPECT_EQ(b.cells, want);
  EXPECT_EQ(b.sx, 2);
  EXPECT_EQ(b.sy, 4);
  EXPECT_EQ(b.sz, 3);
  EXPECT_EQ(b.palette, DefaultVoxPalette());
}

TEST(VoxFileTest, TheStockPaletteIsTheColourCubeThenFourRamps) {
  const VoxPalette& p = DefaultVoxPalette();
  const struct {
    int index;
    VoxColour c;
  } cases[] = {
      {0, {0, 0, 0, 0}},            {1, {255, 255, 255, 255}},  {2, {255, 255, 204, 255}},
      {7, {255, 204, 255, 255}},    {37, {204, 255, 255, 255}}, {215, {0, 0, 51, 255}},
      {216, {238, 0, 0, 255}},      {225, {17, 0, 0, 255}},     {226, {0, 238, 0, 255}},
      {236, {0, 0, 238, 255}},      {246, {238, 238, 238, 255}}, {255, {17, 17, 17, 255}},
  };
  for (const auto& c : cases) EXPECT_EQ(p[static_cast<size_t>(c.index)], c.c) << "index " << c.index;
}

TEST(VoxFileTest, Version200PlacesEachModelsCentreOnItsTranslationWithItsStoredPalette) {
  VoxScene scene;
  std::string error;
  ASSERT_TRUE(ReadVox(Fixture("v200_scene.vox"), scene, error)) << error;
  EXPECT_EQ(scene.version, 200);
  EXPECT_TRUE(scene.palette_stored);
  ASSERT_EQ(scene.placements.size(), 2u);
  EXPECT_EQ(scene.placements[1].tx, 5);
  EXPECT_EQ(scene.placements[1].ty, -2);
  EXPECT_EQ(scene.placements[1].tz, 3);
  // Model 1 (2 wide) has its centre cell 1 at 5 -2 3: editor cells (4|5, -2, 3); model 0 at
  // the origin. In our axes, shifted to a corner at 0.
  const VoxBuild b = Load(Fixture("v200_scene.vox"));
  const std::vector<VoxCell> want = {{0, 0, 2, 1}, {4, 3, 0, 2}, {5, 3, 0, 2}};
  EXPECT_EQ(b.cells, want);
  EXPECT_EQ(std::make_tuple(b.sx, b.sy, b.sz), std::make_tuple(6, 4, 3));
  EXPECT_EQ(b.palette[1], (VoxColour{255, 0, 0, 255}));
  EXPECT_EQ(b.palette[2], (VoxColour{0, 0, 255, 255}));
}

TEST(VoxFileTest, ATurnedModelIsLaidAlongItsTurnedAxes) {
  // Three colours along the model's x, turned so x runs along the editor's -y: our z.
  const VoxBuild b = Load(Fixture("turned.vox"));
  const std::vector<VoxCell> want = {{0, 0, 0, 3}, {0, 0, 1, 2}, {0, 0, 2, 1}};
  EXPECT_EQ(b.cells, want);
  EXPECT_EQ(std::make_tuple(b.sx, b.sy, b.sz), std::make_tuple(1, 1, 3));
}

TEST(VoxFileTest, EveryRefusedFileSaysWhy) {
  VoxLimits tight;
  tight.max_voxels = 3;
  VoxLimits small;
  small.max_bytes = 100;
  const std::string one_model = Fixture("v150_pack.vox");
  // The turn byte 15 names column 3 for row 0: no turn of the axes.
  std::string bad_turn = Fixture("turned.vox");
  const size_t turn_at = bad_turn.find("33");
  ASSERT_NE(turn_at, std::string::npos);
  bad_turn[turn_at] = '1';  // in place: GCC 12 at -O3 takes replace() for an overflow
  bad_turn[turn_at + 1] = '5';
  const struct {
    const char* what;
    std::string bytes;
    VoxLimits limits;
    const char* reason;
  } cases[] = {
      {"model too wide", Fixture("too_wide.vox"), {}, "is outside 1 to 256 cells a side"},
      {"voxels cut off", Fixture("truncated.vox"), {}, "holds fewer voxels than it counts"},
      {"looping scene", Fixture("loop.vox"), {}, "deeper than 64 nodes or loops"},
      {"not a vox file", "PNG\x0d....", {}, "does not start with \"VOX \""},
      {"unknown version", File(100, ""), {}, "version 100 of the format is not one we read"},
      {"no model", File(150, ""), {}, "holds no model"},
      {"cut inside a header", one_model.substr(0, 30), {}, "runs past the end of the file"},
      {"too many voxels", one_model, tight, "more than 3 voxels"},
      {"too large", Fixture("v200_scene.vox"), small, "larger than"},
      {"no turn of the axes", bad_turn, {}, "has a rotation that is not a turn of the axes: \"15\""},
  };
  for (const auto& c : cases) {
    VoxBuild b;
    std::string error;
    EXPECT_FALSE(LoadVox(c.bytes, b, error, c.limits)) << c.what;
    EXPECT_NE(error.find(c.reason), std::string::npos) << c.what << ": " << error;
  }
}

TEST(VoxFileTest, ABuildWiderThanTheLimitIsRefusedAfterPlacement) {
  // Both models fit alone; translated apart they span 6 cells, over a limit of 5.
  VoxLimits narrow;
  narrow.max_extent = 5;
  VoxBuild b;
  std::string error;
  EXPECT_FALSE(LoadVox(Fixture("v200_scene.vox"), b, error, narrow));
  EXPECT_NE(error.find("6 cells along one side"), std::string::npos) << error;
}

TEST(VoxColourTableTest, NearestInLabOverTopTilesLeavingOutSeeThroughBlocksAndOverridesFirst) {
  // Four tiles a side of 2 px: stone grey, bricks red (its top tile), water blue, a
  // half-clear tile whose clear texels do not count.
  Texture2D atlas;
  atlas.Create(8, 8);
  auto paint = [&](int u, int v, VoxColour c, bool half_clear = false) {
    for (int y = v * 2; y < v * 2 + 2; ++y)
      for (int x = u * 2; x < u * 2 + 2; ++x) {
        uint8_t* p = &atlas.pixels[(static_cast<size_t>(y) * 8 + static_cast<size_t>(x)) * 4];
        const bool clear = half_clear && x == u * 2;
        p[0] = clear ? 255 : c.r;
        p[1] = clear ? 255 : c.g;
        p[2] = clear ? 255 : c.b;
        p[3] = clear ? 0 : 255;
      }
  };
  paint(1, 0, {120, 120, 120, 255});
  paint(2, 0, {160, 40, 30, 255});
  paint(3, 0, {30, 60, 200, 255});
  paint(0, 1, {230, 200, 40, 255}, true);
  paint(1, 1, {20, 200, 20, 255});  // only a side of bricks
  const std::vector<std::string> names = {"empty", "stone", "bricks", "water", "sand"};
  std::vector<TileRow> rows(5);
  auto row = [](int su, int sv, int tu, int tv) { return TileRow{su, sv, su, sv, tu, tv, su, sv, su, sv, su, sv}; };
  rows[1] = row(1, 0, 1, 0);
  rows[2] = row(1, 1, 2, 0);
  rows[3] = row(3, 0, 3, 0);
  rows[4] = row(0, 1, 0, 1);
  VoxColourTable t;
  t.blocks = AverageTopColours(atlas, 4, names, rows);
  ASSERT_EQ(t.blocks.size(), 3u) << "empty and water stand for no colour";
  EXPECT_EQ(t.blocks[1].average, (VoxColour{160, 40, 30, 255})) << "the top tile, not a side";
  EXPECT_EQ(t.blocks[2].average, (VoxColour{230, 200, 40, 255})) << "clear texels left out";
  const struct {
    VoxColour c;
    uint8_t id;
  } cases[] = {
      {{200, 50, 40, 255}, 2},   {{110, 110, 115, 255}, 1}, {{30, 60, 200, 255}, 1},  // water is left out
      {{255, 230, 60, 255}, 4},  {{250, 250, 250, 255}, 1},
  };
  for (const auto& c : cases) EXPECT_EQ(t.Map(c.c), c.id) << int(c.c.r) << " " << int(c.c.g) << " " << int(c.c.b);
  const auto errors = t.AddOverrides("# mine\n#Exact colours\n1e3cc8 bricks\n#fafafa sand\nzzzzzz stone\n123456 gold\n", names);
  EXPECT_EQ(t.Map({30, 60, 200, 255}), 2);
  EXPECT_EQ(t.Map({250, 250, 250, 255}), 4);
  ASSERT_EQ(errors.size(), 2u);
  EXPECT_EQ(errors[0], "line 5: not \"rrggbb block_name\"");
  EXPECT_EQ(errors[1], "line 6: no block is named \"gold\"");
}

TEST(VoxColourTableTest, LabOfKnownColours) {
  const struct {
    uint8_t r, g, b;
    double L, a, bb;
  } cases[] = {{255, 255, 255, 100, 0, 0}, {0, 0, 0, 0, 0, 0}, {255, 0, 0, 53.24, 80.09, 67.20},
               {0, 0, 255, 32.30, 79.19, -107.86}};
  for (const auto& c : cases) {
    const Lab l = ToLab(c.r, c.g, c.b);
    EXPECT_NEAR(l.L, c.L, 0.05);
    EXPECT_NEAR(l.a, c.a, 0.05);
    EXPECT_NEAR(l.b, c.bb, 0.05);
  }
}
