#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "platform/services/Noise.h"

using namespace by;

// The terrain of a saved world is made again from its seed on every load, so the noise must give
// the same values on every build and device: a change here moves every player's edits onto
// different ground.
TEST(PerlinNoiseTest, KeepsItsValues) {
  struct Case {
    float x, y, value;
  } cases[] = {
      {0.5f, 0.5f, 0.6767767f},      {12.3f, 45.6f, 0.1486877f},
      {-7.25f, 3.75f, 0.5384926f},   {100.1f, -200.9f, 0.5667098f},
      {4000.37f, 4000.11f, 0.3417889f},
  };
  for (auto& c : cases) EXPECT_NEAR(PerlinNoise(c.x, c.y), c.value, 1e-6f) << c.x << "," << c.y;
}

TEST(PerlinNoiseTest, StaysInZeroToOneAndUsesTheRange) {
  float lo = 1, hi = 0;
  double sum = 0;
  int n = 0;
  for (int i = 0; i < 300; ++i)
    for (int j = 0; j < 300; ++j) {
      float v = PerlinNoise(-150.0f + i * 0.173f, -90.0f + j * 0.219f);
      ASSERT_GE(v, 0.0f);
      ASSERT_LE(v, 1.0f);
      lo = std::min(lo, v);
      hi = std::max(hi, v);
      sum += v;
      ++n;
    }
  EXPECT_LT(lo, 0.2f);
  EXPECT_GT(hi, 0.8f);
  EXPECT_NEAR(sum / n, 0.5, 0.05);
  // Whole-number points sit on the lattice, where gradient noise is zero.
  EXPECT_FLOAT_EQ(PerlinNoise(3, -8), 0.5f);
}

TEST(PerlinNoiseTest, IsContinuousAndRepeatsEvery256) {
  for (int i = 0; i < 2000; ++i) {
    float x = -40.0f + i * 0.0371f, y = 17.0f - i * 0.0293f;
    float v = PerlinNoise(x, y);
    // Across cell borders too (x and y cross whole numbers and zero).
    EXPECT_NEAR(PerlinNoise(x + 1e-3f, y), v, 0.01f);
    EXPECT_NEAR(PerlinNoise(x, y + 1e-3f), v, 0.01f);
    EXPECT_NEAR(PerlinNoise(x + 256, y - 512), v, 1e-3f);
  }
  EXPECT_NEAR(PerlinNoise(-1e-4f, 0.3f), PerlinNoise(1e-4f, 0.3f), 1e-3f);
}

TEST(PerlinNoiseTest, OddInputsGiveAValueInRange) {
  const float inf = std::numeric_limits<float>::infinity();
  const float odd[][2] = {{inf, 0}, {-inf, 1.5f}, {std::nanf(""), 2}, {3e9f, -3e9f}, {1e30f, 0.5f}};
  for (auto& p : odd) {
    float v = PerlinNoise(p[0], p[1]);
    EXPECT_GE(v, 0.0f);
    EXPECT_LE(v, 1.0f);
  }
}
