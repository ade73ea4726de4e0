// The shipped block atlas and block table agree with each other and with what the world
// needs: ids that saved worlds rely on, see-through tiles only where the mesher expects them.
#include <gtest/gtest.h>

#include <array>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "platform/render/Texture.h"

using namespace by;

namespace {

// Sixteen tiles of sixteen pixels make the atlas 256 by 256 pixels. AlphaOf and the range checks
// on the table's tiles both rest on these two numbers.
constexpr int kTilePx = 16;
constexpr int kTilesPerSide = 16;

// The position of a row in the table is its block id. After reading, ints holds six (u, v) tile
// pairs, one for each face of the block.
struct Row {
  std::string name;
  std::vector<int> ints;
};

std::string ReadFile(const std::string& path) {
  // Binary mode keeps any CR in the text, which the line-feed test looks for. A file that cannot
  // be opened gives an empty string, and SetUp reports that.
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// Reads the table strictly: every line must be "ints;name" with plain decimal ints.
std::vector<Row> ReadTable(const std::string& text, std::vector<std::string>& problems) {
  std::vector<Row> rows;
  std::istringstream lines(text);
  std::string line;
  int number = 0;
  while (std::getline(lines, line)) {
    ++number;
    std::string where = "line " + std::to_string(number) + " \"" + line + "\": ";
    size_t semi = line.find(';');
    // Both sides of the first semicolon must hold something. A line refused here adds no row, so
    // the ids of the rows after it drop by one; the problem text is what points to the cause.
    if (semi == std::string::npos || semi == 0 || semi + 1 == line.size()) {
      problems.push_back(where + "not tiles;name");
      continue;
    }
    Row row{line.substr(semi + 1), {}};
    std::istringstream tiles(line.substr(0, semi));
    std::string piece;
    while (std::getline(tiles, piece, ',')) {
      size_t used = 0;
      int v = -1;
      try {
        v = std::stoi(piece, &used);
      } catch (...) {
        used = 0;
      }
      // std::stoi stops at the first character it cannot use, so "3x" gives 3 with used = 1
      // against a size of 2 and is reported. Text that is no number throws, leaving v at -1 and
      // used at 0. An empty piece has size 0 as well, so it needs its own check.
      if (used != piece.size() || piece.empty()) problems.push_back(where + "bad number \"" + piece + "\"");
      row.ints.push_back(v);
    }
    // One pair stands for all six faces: "3,4" gets five more copies of 3,4 and ends with 12
    // numbers. The braces copy both values before the vector grows, so reading from the same
    // vector is fine.
    if (row.ints.size() == 2)
      for (int k = 0; k < 5; ++k) row.ints.insert(row.ints.end(), {row.ints[0], row.ints[1]});
    if (row.ints.size() != 12) problems.push_back(where + "needs 2 or 12 numbers");
    // A row with a wrong count is reported but still kept, so the rows after it keep their ids.
    rows.push_back(row);
  }
  return rows;
}

struct TileAlpha {
  int clear = 0, partial = 0, solid = 0;  // pixel counts by alpha 0, 1..254, 255
};

// u and v count tiles, not pixels. The three counts add up to 256, so comparing one of them with
// 256 asks about the whole tile.
TileAlpha AlphaOf(const Texture2D& atlas, int u, int v) {
  TileAlpha a;
  for (int y = 0; y < kTilePx; ++y)
    for (int x = 0; x < kTilePx; ++x) {
      // Index 3 is the alpha byte; the nested choice picks the counter that the trailing ++
      // raises.
      uint8_t al = atlas.At(u * kTilePx + x, v * kTilePx + y)[3];
      (al == 0 ? a.clear : al == 255 ? a.solid : a.partial)++;
    }
  return a;
}

class AtlasAssetTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    // A failed ASSERT here keeps the test body from running, so tests may rely on a loaded atlas
    // and a text that is not empty. Table problems are added as ordinary failures so that one run
    // lists them all.
    ASSERT_TRUE(atlas.LoadPNG("assets/textures/atlas.png", &error)) << error;
    text = ReadFile("assets/blocks/uvtable.txt");
    ASSERT_FALSE(text.empty()) << "assets/blocks/uvtable.txt is missing or empty";
    std::vector<std::string> problems;
    rows = ReadTable(text, problems);
    for (const std::string& p : problems) ADD_FAILURE() << p;
  }
  int IdOf(const std::string& name) const {
    for (size_t i = 0; i < rows.size(); ++i)
      if (rows[i].name == name) return int(i);
    return -1;
  }
  Texture2D atlas;
  std::string text;
  std::vector<Row> rows;
};

TEST_F(AtlasAssetTest, AtlasIsSixteenTilesOfSixteenPixelsWithAClearFirstTile) {
  EXPECT_EQ(atlas.width, kTilePx * kTilesPerSide);
  EXPECT_EQ(atlas.height, kTilePx * kTilesPerSide);
  // Tile (0, 0) is the lower-left corner: the box around model blocks shows it.
  TileAlpha first = AlphaOf(atlas, 0, 0);
  EXPECT_EQ(first.clear, kTilePx * kTilePx);
}

TEST_F(AtlasAssetTest, TableUsesLineFeedsAndNoEmptyLines) {
  // ReadTable splits at line feeds only, so a CR would stay on the end of each name, and "grass"
  // would no longer match.
  EXPECT_EQ(text.find('\r'), std::string::npos);
  EXPECT_EQ(text.find("\n\n"), std::string::npos) << "an empty line would not take an id";
  EXPECT_EQ(text.back(), '\n');
}

TEST_F(AtlasAssetTest, EveryNameTheWorldLooksUpIsPresentAtAStableId) {
  // Saved worlds store ids, so these must never move.
  const std::vector<std::string> fixed = {
      "empty",   "grass",   "dirt_top", "dirt",     "sand",    "snow",    "water",
      "trunk",   "leaves",  "leaves_2", "leaves_3", "window",  "window_2", "plant_1",
      "plant_2", "plant_3", "plant_4",  "chair",    "table",   "fence",   "books"};
  // Guards the indexing in the loop below. The 21 names take ids 0 to 20, with water at 6; new
  // blocks can only go after them. The building blocks further down need only be present, at
  // whatever id.
  ASSERT_GE(rows.size(), fixed.size());
  for (size_t id = 0; id < fixed.size(); ++id) EXPECT_EQ(rows[id].name, fixed[id]) << "id " << id;
  for (const char* building : {"stone", "cobblestone", "bricks", "planks_oak", "planks_birch", "glass", "lamp",
                               "gravel", "wool_white", "wool_red", "wool_blue"})
    EXPECT_GE(IdOf(building), 0) << building;
  EXPECT_LE(rows.size(), 256u) << "block ids are bytes";
  std::set<std::string> seen;
  for (const Row& r : rows) EXPECT_TRUE(seen.insert(r.name).second) << "repeated name " << r.name;
}

TEST_F(AtlasAssetTest, TilesShowWhatTheMesherExpects) {
  // Cubes the mesher treats as solid hide the faces behind them, so their tiles must have
  // no see-through pixel; see-through cubes and plants need holes; water is translucent.
  const std::set<std::string> seeThrough = {"leaves", "leaves_2", "leaves_3", "window", "window_2"};
  const std::set<std::string> plants = {"plant_1", "plant_2", "plant_3", "plant_4"};
  const std::set<std::string> models = {"chair", "table", "fence", "books"};
  // Starts at 1 because id 0 is "empty", which is exempt from the tile rules.
  for (size_t id = 1; id < rows.size(); ++id) {
    const Row& r = rows[id];
    for (size_t k = 0; k < 12; k += 2) {
      int u = r.ints[k], v = r.ints[k + 1];
      SCOPED_TRACE(r.name + " face " + std::to_string(k / 2) + " tile (" + std::to_string(u) + ", " +
                   std::to_string(v) + ")");
      // Must come before AlphaOf, which would otherwise read pixels outside the atlas.
      ASSERT_TRUE(u >= 0 && u < kTilesPerSide && v >= 0 && v < kTilesPerSide);
      EXPECT_FALSE(u == 0 && v == 0) << "the clear tile";
      TileAlpha a = AlphaOf(atlas, u, v);
      EXPECT_GT(a.solid + a.partial, 0) << "blank tile";
      if (r.name == "water") {
        EXPECT_EQ(a.clear + a.solid, 0) << "water is translucent everywhere";
      } else if (seeThrough.count(r.name) || plants.count(r.name)) {
        EXPECT_GT(a.clear + a.partial, 0) << "needs see-through pixels";
      } else if (models.count(r.name)) {
        // Only the first pair of a model has to show clear pixels; its other faces just need
        // something visible.
        if (k == 0) {
          EXPECT_GT(a.clear, 0) << "the inventory picture stands on a clear ground";
        }
      } else {
        EXPECT_EQ(a.solid, kTilePx * kTilePx) << "a solid cube with a hole shows the void";
      }
    }
  }
}

}  // namespace
