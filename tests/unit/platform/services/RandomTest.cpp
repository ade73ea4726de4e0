/*
 * Checks that the shared generator repeats its sequence for a seed or a restored state, and that
 * its ranges hold. Each test seeds it first, so the order of the tests does not matter.
 */
#include <gtest/gtest.h>

#include <climits>
#include <set>
#include <vector>

#include "platform/services/Random.h"

using namespace by;

namespace {
std::vector<int> Draws(int seed, int n) {
  Random::InitState(seed);
  std::vector<int> out;
  for (int i = 0; i < n; ++i) out.push_back(Random::Range(0, 100000));
  return out;
}
}  // namespace

TEST(RandomTest, SameSeedSameSequence) {
  EXPECT_EQ(Draws(7, 50), Draws(7, 50));
  EXPECT_NE(Draws(7, 50), Draws(8, 50));
  // Saving and restoring the state replays the draws that follow.
  Random::InitState(3);
  // One draw moves the generator off its freshly seeded state, so restoring must bring back a
  // position in the sequence and not just the seed.
  Random::value();
  Random::State saved = Random::state();
  float a = Random::Range(-10.0f, 10.0f);
  int b = Random::Range(0, 360);
  Random::SetState(saved);
  EXPECT_EQ(Random::Range(-10.0f, 10.0f), a);
  EXPECT_EQ(Random::Range(0, 360), b);
}

TEST(RandomTest, IntegerRangeExcludesMax) {
  struct Case {
    int min, max;
  } cases[] = {{0, 10}, {-5, 5}, {0, 1}, {-3, -1}, {INT_MIN, INT_MAX}, {0, 100000}};
  // The INT_MIN to INT_MAX case spans 2^32 - 1 values, a width that does not fit in an int.
  Random::InitState(1);
  for (auto& c : cases) {
    std::set<int> seen;
    for (int i = 0; i < 5000; ++i) {
      int v = Random::Range(c.min, c.max);
      ASSERT_GE(v, c.min);
      ASSERT_LT(v, c.max);
      seen.insert(v);
    }
    // A small range is covered entirely, so no value is starved.
    if (static_cast<long long>(c.max) - c.min <= 10) {
      EXPECT_EQ(static_cast<long long>(seen.size()), static_cast<long long>(c.max) - c.min);
    }
  }
  // An empty or reversed range gives min.
  EXPECT_EQ(Random::Range(5, 5), 5);
  EXPECT_EQ(Random::Range(7, 3), 7);
}

TEST(RandomTest, FloatRangeStaysWithinBothEnds) {
  struct Case {
    float min, max;
  } cases[] = {{0, 1}, {-3, 2}, {5, 5}, {2, -1}, {1e6f, 1e6f + 1}};
  Random::InitState(2);
  for (auto& c : cases) {
    // The ends may come in either order, so {2, -1} must give values from -1 to 2. Near 1e6 floats
    // are 0.0625 apart, so rounding can land on an end, and both ends are allowed.
    float lo = std::min(c.min, c.max), hi = std::max(c.min, c.max);
    for (int i = 0; i < 5000; ++i) {
      float v = Random::Range(c.min, c.max);
      ASSERT_GE(v, lo);
      ASSERT_LE(v, hi);
    }
  }
  for (int i = 0; i < 5000; ++i) {
    float v = Random::value();
    ASSERT_GE(v, 0.0f);
    ASSERT_LE(v, 1.0f);
  }
}
