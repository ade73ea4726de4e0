// Importing .vox builds in the real game scene: the list of the data folder's and the
// shipped files with their sizes, a fixture placed cell for cell in front of the player
// through the change log (kept by a save), a game maker's colour table, and a damaged file
// refused with its reason and the world left as it was.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "persistence/VoxImports.h"
#include "platform/ui/Text.h"
#include "tests/scene/GameSceneFixture.h"
#include "world/GlobalVars.h"

using namespace by;
using namespace by::test;

namespace {

// Drives the scene's VoxImports object through named runtime actions and checks what comes out in
// its list rows, the panels and the edit log. SetUp loads the scene, takes the shared instance and
// makes the data folder; each test then copies in the fixtures it needs before calling an action.
// A successful import is judged by the changes it appends, turned back into world cells by
// WorldCell. A refused one is judged by the message panel and by a log equal to the one taken
// beforehand.
class VoxImportSceneTest : public GameSceneTest {
 protected:
  void SetUp() override {
    GameSceneTest::SetUp();
    im = VoxImports::instance;
    ASSERT_NE(im, nullptr);
    std::filesystem::create_directories(VoxImports::DataFolder());
  }
  // Needs the data folder to exist, and works once per fixture in a test: copy_file without an
  // overwrite option throws when the target is already there.
  void Put(const std::string& fixture) {
    std::filesystem::copy_file(std::string(BY_SOURCE_DIR) + "/tests/fixtures/vox/" + fixture,
                               VoxImports::DataFolder() + "/" + fixture);
  }
  // Writes err on success too, so text from an earlier call never lingers in it.
  bool Call(const std::string& action, const std::string& arg, std::string* err = nullptr) {
    std::string e;
    const bool ok = RT().CallAction("Imports", action, arg, &e);
    if (err) *err = e;
    return ok;
  }
  // The chunk pair is already in world cells and its y is the world z, so a cell is a plain sum
  // with no chunk size in it.
  static Vector3 WorldCell(const Change& c) { return Vector3(c.chunk.x + c.pos.x, c.pos.y, c.chunk.y + c.pos.z); }

  VoxImports* im = nullptr;
};

}  // namespace

TEST_F(VoxImportSceneTest, TheListShowsDataFolderFilesFirstWithTheirSizesAPageAtATime) {
  for (const char* f : {"v150_pack.vox", "v200_scene.vox", "truncated.vox", "too_wide.vox", "loop.vox"}) Put(f);
  ASSERT_TRUE(Call("Refresh", ""));
  // Sorted, the five copies take entries 0 to 4 (loop, too_wide, truncated, v150_pack,
  // v200_scene); cottage comes last despite its name because shipped files follow the data
  // folder's.
  ASSERT_EQ(im->entries.size(), 6u);
  EXPECT_EQ(im->entries[5].name, "cottage.vox");
  EXPECT_TRUE(im->entries[5].shipped);
  // By name within each folder.
  EXPECT_EQ(im->row_texts[3].get()->text, "v150_pack.vox   2 x 4 x 3 cells");
  EXPECT_EQ(im->row_texts[2].get()->text, "truncated.vox   cannot be read");
  EXPECT_FALSE(im->entries[2].error.empty());
  // Four rows make a page, so six entries leave two here: entry 4 in row 0 and entry 5 in row 1.
  ASSERT_TRUE(Call("NextPage", ""));
  EXPECT_EQ(im->page, 1);
  EXPECT_TRUE(im->rows[1].get()->activeSelf());
  EXPECT_FALSE(im->rows[2].get()->activeSelf());
  EXPECT_EQ(im->row_texts[0].get()->text, "v200_scene.vox   6 x 4 x 3 cells");
  EXPECT_EQ(im->row_texts[1].get()->text, "cottage.vox   18 x 11 x 7 cells   (shipped)");
  std::string err;
  EXPECT_FALSE(Call("Pick", "3", &err)) << "no fourth row on the last page";
  // A missing file fails the action itself, unlike a damaged one, which the last test sees
  // reported on a panel.
  EXPECT_FALSE(Call("Import", "missing.vox", &err));
  EXPECT_NE(err.find("missing.vox"), std::string::npos) << err;
}

TEST_F(VoxImportSceneTest, AFixtureLandsCellForCellInFrontOfThePlayerWithTheMakersColoursAndASaveKeepsIt) {
  Put("v200_scene.vox");
  std::filesystem::create_directories(VoxImports::DataFolder());
  {
    // Covers a colour with and without the leading #. The temporary stream closes at the end of
    // the statement, so the table is on disk before Import runs.
    std::ofstream(VoxImports::DataFolder() + "/vox_colours.txt") << "ff0000 bricks\n#0000ff wool_blue\n";
  }
  ASSERT_TRUE(Call("Import", "v200_scene.vox"));
  const int h = core->flat_center_height;
  const uint8_t bricks = core->GetBlockIndex("bricks"), blue = core->GetBlockIndex("wool_blue");
  const auto log = edits->changes.ToVector();
  ASSERT_EQ(log.size(), 3u);
  // The build is 6 wide: its corner at x -3, on the flat ground, 3 cells ahead of the player.
  const struct {
    Vector3 cell;
    uint8_t block;
  } want[] = {{{-3, float(h), 5}, bricks}, {{1, float(h + 3), 3}, blue}, {{2, float(h + 3), 3}, blue}};
  // Compared by index, so the log order counts too. The 6 x 4 x 3 box spans x -3 to 2, y h to h+3
  // and z 3 to 5, and these cells touch both ends of each axis.
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(WorldCell(log[i]), want[i].cell) << i;
    EXPECT_EQ(log[i].block, want[i].block) << i;
    EXPECT_EQ(log[i].rot, 0);
  }
  EXPECT_EQ(ui->curr_pnl, "pnl_running");
  EXPECT_TRUE(core->flat_center);
  EXPECT_EQ(GlobalVars::gamestate, GlobalVars::GAME_RUNNING);

  std::string err;
  ASSERT_TRUE(RT().CallAction("Game", "SaveToPersistent", "", &err)) << err;
  ASSERT_TRUE(RT().CallAction("Game", "StartEmpty", "", &err)) << err;
  // An empty log here proves that the three changes found after loading come from the save.
  EXPECT_EQ(edits->changes.size(), 0u);
  ASSERT_TRUE(RT().CallAction("Game", "StartGameFromSave", "", &err)) << err;
  const auto again = edits->changes.ToVector();
  ASSERT_EQ(again.size(), 3u);
  for (size_t i = 0; i < 3; ++i) EXPECT_EQ(WorldCell(again[i]), want[i].cell) << i;
}

TEST_F(VoxImportSceneTest, TheShippedSampleBuildsFromMappingBlocksOnly) {
  ASSERT_TRUE(Call("Import", "cottage.vox"));
  const auto log = edits->changes.ToVector();
  // No fixture was copied, so the shipped file is entry 0.
  EXPECT_EQ(log.size(), im->entries[0].cells);
  EXPECT_GT(log.size(), 300u);
  for (const Change& c : log) {
    ASSERT_TRUE(MapsColours(core->BlockNames()[c.block])) << core->BlockNames()[c.block];
    ASSERT_GE(WorldCell(c).z, VoxImports::kFront);
    ASSERT_GE(WorldCell(c).y, core->flat_center_height);
  }
}

TEST_F(VoxImportSceneTest, ADamagedFileShowsItsReasonAndChangesNothing) {
  std::string err;
  ASSERT_TRUE(RT().CallAction("Game", "StartWithCubesBuilder", "", &err)) << err;
  const auto before = edits->changes.ToVector();
  // With an empty log, the comparisons below could not show that a refused import had wiped the
  // world.
  ASSERT_FALSE(before.empty());
  // Gives SetPrevPanel a known panel to return to; each pass ends on it again, ready for the next
  // file.
  ui->SetPanel("pnl_imports");
  for (const char* f : {"truncated.vox", "too_wide.vox", "loop.vox"}) {
    SCOPED_TRACE(f);
    Put(f);
    ASSERT_TRUE(Call("Refresh", ""));
    EXPECT_TRUE(Call("Import", f)) << "a refusal is shown, not an action error";
    EXPECT_EQ(ui->curr_pnl, "pnl_message");
    const std::string shown = ui->message.get()->text;
    EXPECT_EQ(shown.rfind(std::string("Cannot import ") + f + ":\n", 0), 0u) << shown;
    // Asks for a reason of more than 10 characters: for loop.vox the prefix takes 16 + 8 = 24, so
    // the text must be longer than 34.
    EXPECT_GT(shown.size(), std::string("Cannot import :\n").size() + std::string(f).size() + 10);
    EXPECT_EQ(im->last_error.substr(0, std::string(f).size()), f);
    const auto after = edits->changes.ToVector();
    ASSERT_EQ(after.size(), before.size());
    for (size_t i = 0; i < after.size(); ++i) ASSERT_EQ(WorldCell(after[i]), WorldCell(before[i]));
    ui->SetPrevPanel();
    EXPECT_EQ(ui->curr_pnl, "pnl_imports");
  }
}
