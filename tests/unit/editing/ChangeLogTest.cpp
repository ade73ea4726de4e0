// The change log: the edit rule, appends that repeat a cell, per-chunk replay order, the
// text form, and the indexed log against a plain list that follows the rules literally.
#include "editing/ChangeLog.h"

#include <gtest/gtest.h>

#include <random>

#include "editing/AddDelCubes.h"

using namespace by;

namespace {

struct Cell {
  float x, y, z, cx, cz;
  int block, rot;
};

std::vector<Cell> Cells(const ChangeLog& log) {
  std::vector<Cell> out;
  for (const Change& c : log) out.push_back({c.pos.x, c.pos.y, c.pos.z, c.chunk.x, c.chunk.y, c.block, c.rot});
  return out;
}

bool operator==(const Cell& a, const Cell& b) {
  return a.x == b.x && a.y == b.y && a.z == b.z && a.cx == b.cx && a.cz == b.cz &&
         a.block == b.block && a.rot == b.rot;
}

void PrintTo(const Cell& c, std::ostream* os) {
  *os << "(" << c.x << "," << c.y << "," << c.z << " @" << c.cx << "," << c.cz << " b" << c.block
      << " r" << c.rot << ")";
}

Change Ch(float x, float y, float z, float cx, float cz, int block, int rot = 0) {
  return Change({x, y, z}, {cx, cz}, static_cast<uint8_t>(block), static_cast<uint8_t>(rot));
}

}  // namespace

TEST(ChangeLog, AnEditReplacesTheEarlierEntryOfItsCellAndGoesLast) {
  AddDelCubes edits;
  edits.DoChange({1, 2, 3}, {0, 0}, 5, 0);
  edits.DoChange({4, 4, 4}, {0, 0}, 6, 0);
  edits.DoChange({1, 2, 3}, {25, 0}, 7, 0);  // same cell, other chunk: a different cell
  edits.DoChange({1, 2, 3}, {0, 0}, 0, 0);   // delete
  edits.DoChange({9, 9, 9}, {0, 0}, 8, 0);
  edits.DoChange({1, 2, 3}, {0, 0}, 3, 2);   // add again
  EXPECT_EQ(Cells(edits.changes), (std::vector<Cell>{{4, 4, 4, 0, 0, 6, 0},
                                                     {1, 2, 3, 25, 0, 7, 0},
                                                     {9, 9, 9, 0, 0, 8, 0},
                                                     {1, 2, 3, 0, 0, 3, 2}}));
  // Four turns of one block leave one entry with code 0.
  for (int r : {1, 2, 3, 0}) edits.DoChange({4, 4, 4}, {0, 0}, 6, static_cast<uint8_t>(r));
  EXPECT_EQ(edits.changes.size(), 4u);
  EXPECT_EQ(Cells(edits.changes).back(), (Cell{4, 4, 4, 0, 0, 6, 0}));
}

TEST(ChangeLog, AppendedRepeatsAreKeptAndAnEditRemovesOnlyTheFirst) {
  ChangeLog log;
  log.push_back(Ch(1, 1, 1, -25, 50, 4));
  log.push_back(Ch(2, 2, 2, -25, 50, 5));
  log.push_back(Ch(1, 1, 1, -25, 50, 6));
  log.Record(Ch(1, 1, 1, -25, 50, 7));
  EXPECT_EQ(Cells(log), (std::vector<Cell>{{2, 2, 2, -25, 50, 5, 0},
                                           {1, 1, 1, -25, 50, 6, 0},
                                           {1, 1, 1, -25, 50, 7, 0}}));
  std::vector<int> replay;
  log.ForEachInChunk({-25, 50}, [&](const Change& c) { replay.push_back(c.block); });
  EXPECT_EQ(replay, (std::vector<int>{5, 6, 7}));  // log order: the last one wins
  log.clear();
  EXPECT_TRUE(log.empty());
  EXPECT_EQ(log.begin(), log.end());
  log.Record(Ch(1, 1, 1, -25, 50, 9));
  EXPECT_EQ(log.size(), 1u);
  EXPECT_EQ(log.back().block, 9);
}

TEST(ChangeLog, ChunkReplayVisitsOnlyThatChunksEntriesInLogOrder) {
  ChangeLog log;
  log.push_back(Ch(3, 40, 24, -25, 50, 1));
  log.push_back(Ch(3, 40, 24, 0, 50, 2));
  log.push_back(Ch(0, 0, 0, -25, 50, 3));
  log.push_back(Ch(0, 0, 0, -25, 25, 4));
  log.push_back(Ch(5, 5, 5, -25.0000001f, 50, 5));  // the same origin, as floats compare
  log.push_back(Ch(5, 5, 5, -24.5f, 50, 6));        // not the same origin
  std::vector<int> seen;
  log.ForEachInChunk({-25, 50}, [&](const Change& c) { seen.push_back(c.block); });
  EXPECT_EQ(seen, (std::vector<int>{1, 3, 5}));
  seen.clear();
  log.ForEachInChunk({50, 50}, [&](const Change& c) { seen.push_back(c.block); });
  EXPECT_TRUE(seen.empty());
}

TEST(ChangeLog, TextFormIsCommaSeparatedWithPlainNumbers) {
  struct {
    Change c;
    const char* text;
  } cases[] = {
      {Ch(3, 40, 24, -25, 50, 7, 2), "3,40,24,-25,50,7,2"},
      {Ch(0, 0, 0, 0, 0, 0, 0), "0,0,0,0,0,0,0"},
      {Ch(-0.0f, 99, 0.3f, -1250, 1234567, 255, 3), "0,99,0.3,-1250,1234567,255,3"},
      {Ch(344.9387f, 12345678, 0.00001f, 1e-6f, -0.0001f, 1, 0),
       "344.9387,1.234568E+07,1E-05,1E-06,-0.0001,1,0"},
  };
  for (auto& cs : cases) EXPECT_EQ(cs.c.ParseData(), cs.text);
}

// The log with its indexes must read exactly like a plain list that follows the rules:
// an edit walks from the oldest entry, removes the first of its cell and appends.
TEST(ChangeLog, BehavesLikeThePlainListThroughEditsAppendsAndCompaction) {
  std::mt19937 rng(11);
  ChangeLog log;
  std::vector<Change> plain;
  auto same = [](const Change& a, const Change& b) {
    return SameCell(a.pos, b.pos) && SameChunk(a.chunk, b.chunk);
  };
  for (int step = 0; step < 6000; ++step) {
    // Few cells, so edits replace often and compaction runs several times.
    Change c = Ch(static_cast<float>(rng() % 6), static_cast<float>(rng() % 4), static_cast<float>(rng() % 3),
                  25.0f * static_cast<int>(rng() % 5) - 50, 25.0f * static_cast<int>(rng() % 3),
                  static_cast<int>(rng() % 256), static_cast<int>(rng() % 4));
    unsigned op = rng() % 1000;
    if (op < 1) {
      log.clear();
      plain.clear();
    } else if (op < 80) {
      log.push_back(c);
      plain.push_back(c);
    } else {
      log.Record(c);
      for (auto it = plain.begin(); it != plain.end(); ++it)
        if (same(*it, c)) {
          plain.erase(it);
          break;
        }
      plain.push_back(c);
    }
    if (step % 997 == 0 || step == 5999) {
      ASSERT_EQ(log.size(), plain.size()) << step;
      auto got = log.ToVector();
      for (size_t i = 0; i < plain.size(); ++i) {
        ASSERT_TRUE(same(got[i], plain[i]) && got[i].block == plain[i].block && got[i].rot == plain[i].rot)
            << "step " << step << " entry " << i;
      }
      for (float cx = -50; cx <= 50; cx += 25) {
        std::vector<int> a, b;
        log.ForEachInChunk({cx, 25}, [&](const Change& e) { a.push_back(e.block * 4 + e.rot); });
        for (auto& e : plain)
          if (SameChunk(e.chunk, {cx, 25})) b.push_back(e.block * 4 + e.rot);
        ASSERT_EQ(a, b) << "step " << step << " chunk " << cx;
      }
    }
  }
}
