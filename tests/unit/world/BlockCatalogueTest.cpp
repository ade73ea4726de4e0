/*
 * Checks how the block table text becomes block ids. ParseUVTables reads lines of tile numbers, a
 * ';' and a name into two parallel vectors, and a block's id is its index in both. The tests feed
 * it single line shapes, too many blocks and randomly damaged text, then compare the vectors and
 * the log. The rest cover name lookup, GameCore reading its table when it is created, and the
 * start-up check on files. The log is shared state, so tests that read it clear it first.
 */
#include "world/BlockCatalogue.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "platform/services/Log.h"
#include "platform/store/Files.h"
#include "tests/unit/platform/store/TempDir.h"
#include "world/GameCore.h"
#include "platform/runtime/Runtime.h"

using namespace by;

namespace {

// The row expected from a line with just two numbers: the pair is repeated for all six places, so
// "3,0" gives 3,0 six times, twelve numbers in all.
TileRow Same(int u, int v) { return {u, v, u, v, u, v, u, v, u, v, u, v}; }

// One input text with everything the read must produce from it. The position in names and rows is
// the block id.
struct CatalogueCase {
  const char* what;
  std::string text;
  std::vector<std::string> names;
  std::vector<TileRow> rows;
  std::vector<std::string> log;  // the lines the read writes, in order
};

}  // namespace

TEST(BlockCatalogue, ParsesEachLineShapeAndKeepsNamesAlignedWithRows) {
  // Twelve different numbers, so that a swapped or shifted value shows up.
  const TileRow twelve{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
  // A refused line logs "UV parse error" and then its reason with a line number counted from 1,
  // and the count of accepted blocks comes last. It takes no id: in "wrong count takes no id" the
  // text's third line, dirt, becomes id 1. A line with no characters is skipped silently, while
  // one holding only blanks is an error.
  const std::vector<CatalogueCase> cases = {
      {"all valid", "0,0;empty\n1,2,3,4,5,6,7,8,9,10,11,12;grass\n3,0;dirt\n",
       {"empty", "grass", "dirt"}, {Same(0, 0), twelve, Same(3, 0)}, {"read blocks: 3"}},
      {"empty lines take no id", "0,0;empty\n\n\n3,0;dirt\n", {"empty", "dirt"},
       {Same(0, 0), Same(3, 0)}, {"read blocks: 2"}},
      {"trailing comma and doubled comma are dropped", "4,5,;a\n4,,5;b\n", {"a", "b"},
       {Same(4, 5), Same(4, 5)}, {"read blocks: 2"}},
      {"blanks and signs around numbers", " +4 , -5 ;a\n", {"a"}, {Same(4, -5)},
       {"read blocks: 1"}},
      {"name kept exactly, pieces after the name ignored", "1,1;Big Stone ;extra\n",
       {"Big Stone "}, {Same(1, 1)}, {"read blocks: 1"}},
      {"CRLF line ends", "0,0;empty\r\n\r\n1,1;sand\r\n3,0;dirt", {"empty", "sand", "dirt"},
       {Same(0, 0), Same(1, 1), Same(3, 0)}, {"read blocks: 3"}},
      {"CR line ends, line numbers kept", "0,0;empty\r1,2,3;bad\r3,0;dirt\r", {"empty", "dirt"},
       {Same(0, 0), Same(3, 0)},
       {"UV parse error", "uv table line 2: 3 numbers, expected 12 or 2", "read blocks: 2"}},
      {"wrong count takes no id", "0,0;empty\n1,2,3;bad\n3,0;dirt\n", {"empty", "dirt"},
       {Same(0, 0), Same(3, 0)},
       {"UV parse error", "uv table line 2: 3 numbers, expected 12 or 2", "read blocks: 2"}},
      {"a piece that is not an integer", "1,x;bad\n2,2;ok\n", {"ok"}, {Same(2, 2)},
       {"UV parse error", "uv table line 1: 'x' is not an integer", "read blocks: 1"}},
      {"a line of blanks is not valid", "   \n2,2;ok\n", {"ok"}, {Same(2, 2)},
       {"UV parse error", "uv table line 1: needs tiles, ';' and a name", "read blocks: 1"}},
      {"no name", "2,2;\n", {}, {},
       {"UV parse error", "uv table line 1: needs tiles, ';' and a name", "read blocks: 0"}},
      {"no tiles", ";name\n", {}, {},
       {"UV parse error", "uv table line 1: needs tiles, ';' and a name", "read blocks: 0"}},
      {"overflowing number", "99999999999,1;big\n", {}, {},
       {"UV parse error", "uv table line 1: '99999999999' is not an integer", "read blocks: 0"}},
      {"empty text", "", {}, {}, {"read blocks: 0"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The log is compared whole below, so lines from the previous case must not remain.
    Log::Clear();
    std::vector<std::string> names;
    std::vector<TileRow> rows;
    ParseUVTables(c.text, names, rows);
    EXPECT_EQ(names, c.names);
    EXPECT_EQ(rows, c.rows);
    EXPECT_EQ(Log::Lines(), c.log);
  }
}

TEST(BlockCatalogue, TakesAtMost256Blocks) {
  std::string text;
  for (int i = 0; i < 258; ++i) text += "1,1;b" + std::to_string(i) + "\n";
  Log::Clear();
  std::vector<std::string> names;
  std::vector<TileRow> rows;
  ParseUVTables(text, names, rows);
  // Stops the test on a wrong size, because back() below needs a vector that is not empty.
  ASSERT_EQ(names.size(), 256u);
  EXPECT_EQ(rows.size(), 256u);
  EXPECT_EQ(names.back(), "b255");
  EXPECT_TRUE(Log::Contains("uv table line 257: more than 256 blocks; a block id is one byte"));
  EXPECT_TRUE(Log::Contains("read blocks: 256"));
}

TEST(BlockCatalogue, GetBlockIndexIsExactAndPrefersTheLowerId) {
  // The name grass appears at 1 and 3, and the lookup must return 1. Matching is case-sensitive,
  // and an unknown name gives 0, the same answer as for "empty", so a caller cannot tell the two
  // apart by the id.
  const std::vector<std::string> names = {"empty", "grass", "Stone", "grass"};
  struct {
    const char* name;
    int id;
  } cases[] = {{"grass", 1}, {"Stone", 2}, {"stone", 0}, {"GRASS", 0}, {"missing", 0},
               {"", 0}, {"empty", 0}};
  for (auto& c : cases) EXPECT_EQ(GetBlockIndex(names, c.name), c.id) << c.name;
}

TEST(BlockCatalogue, GameCoreReadsItsUvFileAtCreation) {
  Runtime::Reset();
  Log::Clear();
  GameObject* tmpl = RT().CreateTemplate("Game");
  // The text is set on the template, so the copy already has it when Instantiate creates the live
  // core.
  tmpl->AddComponent<GameCore>()->uvfile.text = "0,0;empty\n1,1;grass\n1,2,3;bad\n2,2;dirt\n";
  GameObject* live = RT().Instantiate(tmpl);
  GameCore* core = live->GetComponent<GameCore>();
  ASSERT_EQ(GameCore::instance, core);
  // The bad third line takes no id, so dirt follows grass directly as id 2.
  EXPECT_EQ(core->BlockNames(), (std::vector<std::string>{"empty", "grass", "dirt"}));
  ASSERT_EQ(GameCore::uvtables.size(), 3u);
  EXPECT_EQ(GameCore::uvtables[2], Same(2, 2));
  EXPECT_EQ(core->GetBlockIndex("dirt"), 2);
  EXPECT_TRUE(Log::Contains("read blocks: 3"));
  Runtime::Reset();
  // The static pointer would otherwise still name the core of the runtime that was just reset.
  GameCore::instance = nullptr;
}

// Damaged files (bytes flipped, dropped, doubled) are read without a fault: every id keeps
// its row, and the read always ends with its count line.
TEST(BlockCatalogue, DamagedFilesKeepNamesAndRowsAligned) {
  // Covers both tile forms, an empty line and signed numbers, so that damage can strike each of
  // them.
  std::string base = "0,0;empty\n2,0,2,0,1,0,3,0,2,0,2,0;grass\n3,0;dirt\n\n4,0;sand\n-1,+7;odd\n";
  // Mostly characters that mean something to the format, plus an x that can never be part of a
  // number.
  const char alphabet[] = "0123456789,;-+ \n\r\tx";
  // A fixed seed makes the same damaged texts on each run, so a failure can be repeated.
  std::mt19937 rng(5);
  for (int round = 0; round < 3000; ++round) {
    std::string text = base;
    // Makes one to six edits. It stops early if the text runs empty, since the remainder by a size
    // of zero below would be undefined.
    for (int e = 0, n = 1 + static_cast<int>(rng() % 6); e < n && !text.empty(); ++e) {
      size_t at = rng() % text.size();
      switch (rng() % 3) {
        // The minus one leaves out the string's closing zero byte.
        case 0: text[at] = alphabet[rng() % (sizeof alphabet - 1)]; break;
        case 1: text.erase(at, 1); break;
        default: text.insert(at, 1, text[at]); break;
      }
    }
    // Echo is off because of the thousands of lines these rounds log. They are still recorded, as
    // the checks below read them back.
    Log::SetEcho(false);
    Log::Clear();
    std::vector<std::string> names;
    std::vector<TileRow> rows;
    ParseUVTables(text, names, rows);
    ASSERT_EQ(names.size(), rows.size()) << text;
    // Must hold before back() is called on the lines.
    ASSERT_FALSE(Log::Lines().empty());
    EXPECT_EQ(Log::Lines().back(), "read blocks: " + std::to_string(names.size()));
    for (const auto& n : names) EXPECT_FALSE(n.empty());
  }
  Log::SetEcho(true);
}

TEST(BlockCatalogue, StartUpCheckRefusesATableWithNoBlock) {
  TempDir dir;
  Paths::SetAssetsDir(dir.path());
  // Makes a directory with a file's name, which the check must report like a missing file. It also
  // creates the blocks folder that the other cases write into.
  ASSERT_TRUE(Files::MakeDirs(dir / "blocks/folder.txt"));
  // A null reason means that the table must be accepted. In bad.txt the only line with content has
  // three numbers, so the file exists but yields no block.
  struct Case {
    const char* file;
    const char* text;  // nullptr: no such file
    const char* reason;
  } cases[] = {
      {"missing.txt", nullptr, "no such file"},
      {"folder.txt", nullptr, "no such file"},
      {"empty.txt", "", "names no block"},
      {"bad.txt", "1,2,3;bad\n\n", "names no block"},
      {"crlf.txt", "0,0;empty\r\n1,1;sand\r\n", nullptr},
  };
  // Cleared once before the loop, so the final check covers all the cases together.
  Log::Clear();
  for (const Case& c : cases) {
    const std::string rel = std::string("blocks/") + c.file;
    if (c.text) {
      ASSERT_TRUE(Files::WriteAllTextAtomic(dir / rel, c.text));
    }
    std::string err;
    EXPECT_EQ(CheckBlockTable(rel, &err), c.reason == nullptr) << c.file;
    if (c.reason) {
      EXPECT_NE(err.find(c.reason), std::string::npos) << err;
      // Searching backwards from position 0 can only match at the very start, so this tests for
      // the prefix.
      EXPECT_EQ(err.rfind("block table: ", 0), 0u) << err;
    }
  }
  EXPECT_TRUE(Log::Lines().empty()) << "the check must not log a second \"read blocks\"";
  // The assets directory is shared by the whole process and must not keep pointing at this test's
  // temporary folder.
  Paths::ResetForTest();
}
