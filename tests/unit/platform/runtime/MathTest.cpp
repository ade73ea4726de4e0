/*
 * Checks the engine's angle and interpolation helpers against hand-worked values. Rotations are
 * mostly judged by where they send a vector rather than by quaternion components, since q and -q
 * turn vectors alike. Angles are in degrees.
 */
#include <gtest/gtest.h>

#include "platform/runtime/Math.h"

using namespace by;

namespace {
void ExpectVec(const Vector3& a, const Vector3& b, float eps = 1e-4f) {
  EXPECT_NEAR(a.x, b.x, eps);
  EXPECT_NEAR(a.y, b.y, eps);
  EXPECT_NEAR(a.z, b.z, eps);
}
}  // namespace

TEST(EulerTest, TurnsAxesInTheLeftHandedFrame) {
  struct Case {
    Vector3 euler, in, out;
  } cases[] = {
      {{0, 90, 0}, {0, 0, 1}, {1, 0, 0}},   // yaw right turns forward into +x
      {{0, -90, 0}, {0, 0, 1}, {-1, 0, 0}},
      {{90, 0, 0}, {0, 0, 1}, {0, -1, 0}},  // pitch down looks at the ground
      {{0, 0, 90}, {1, 0, 0}, {0, 1, 0}},   // roll left raises +x
      {{0, 180, 0}, {1, 0, 0}, {-1, 0, 0}},
  };
  for (auto& c : cases) ExpectVec(Euler(c.euler) * c.in, c.out);
}

TEST(EulerTest, AppliesZThenXThenY) {
  Quaternion q = Euler(30, 40, 50);
  // The rightmost factor acts on the vector first, so this product rolls by 50, then pitches by
  // 30, then yaws by 40.
  Quaternion manual = AngleAxis(40, {0, 1, 0}) * AngleAxis(30, {1, 0, 0}) * AngleAxis(50, {0, 0, 1});
  Vector3 v(0.3f, -0.5f, 0.8f);
  ExpectVec(q * v, manual * v);
}

TEST(EulerTest, ReadBackLiesInZeroTo360) {
  struct Case {
    Vector3 in, out;
  } cases[] = {
      {{-10, 0, 0}, {350, 0, 0}},
      {{0, -10, 0}, {0, 350, 0}},
      {{0, 0, -90}, {0, 0, 270}},
      {{30, 40, 50}, {30, 40, 50}},
      {{0, 370, 0}, {0, 10, 0}},
      {{90, 0, 0}, {90, 0, 0}},
      {{100, 0, 0}, {80, 180, 180}},  // past 90 the pitch folds and y, z flip
      {{0, 0, 0}, {0, 0, 0}},
  };
  for (auto& c : cases) {
    Vector3 e = EulerAngles(Euler(c.in));
    ExpectVec(e, c.out, 2e-2f);
    // The tolerance alone would let -0.01 pass for 0, so the half-open range is checked
    // separately.
    for (int i = 0; i < 3; ++i) {
      EXPECT_GE(e[i], 0.0f);
      EXPECT_LT(e[i], 360.0f);
    }
  }
}

TEST(MathTest, RoundsHalvesToEven) {
  struct Case {
    float in;
    int out;
  } cases[] = {{10.5f, 10}, {11.5f, 12}, {-10.5f, -10}, {-11.5f, -12}, {0.49f, 0}, {2.51f, 3}};
  for (auto& c : cases) EXPECT_EQ(RoundToInt(c.in), c.out) << c.in;
}

TEST(MathTest, SlerpsClampTAndScaleLength) {
  Vector3 a(2, 0, 0), b(0, 4, 0);
  ExpectVec(SlerpVector(a, b, 2.0f), b);
  ExpectVec(SlerpVector(a, b, -1.0f), a);
  // Length and direction are blended apart: halfway between lengths 2 and 4 is 3, and equal x and
  // y put it at 45 degrees. A straight blend would give (1, 2, 0), about 2.24 long.
  Vector3 mid = SlerpVector(a, b, 0.5f);
  EXPECT_NEAR(glm::length(mid), 3.0f, 1e-4f);
  EXPECT_NEAR(mid.x, mid.y, 1e-4f);
  EXPECT_EQ(Clamp01(1.5f), 1.0f);
  EXPECT_EQ(Clamp01(-0.5f), 0.0f);
  Quaternion q = Slerp(QuaternionIdentity(), Euler(0, 90, 0), 5.0f);
  ExpectVec(q * Vector3(0, 0, 1), {1, 0, 0});
}
