// The cubes-builder cube keeps to whole cells (halves to even) and to a block name.
#include <gtest/gtest.h>

#include "editing/MyBuilder.h"
#include "platform/runtime/Runtime.h"

using namespace by;

// Runs the two static helpers over tables of inputs, then checks that one frame applies both to
// the name and position of a live object.
TEST(BuilderCubeTest, SnapsHalvesToEvenAndTrimsTheNameAtTheFirstBlank) {
  struct Snap {
    Vector3 in, out;
  };
  // 1.5 and 2.5 both snap to 2; rounding halves up or away from zero would give 3 for the second.
  const Snap snaps[] = {{{1.5f, 2.5f, -0.5f}, {2, 2, 0}},
                        {{3.5f, -2.5f, -3.5f}, {4, -2, -4}},
                        {{0.49f, 0.51f, -7.2f}, {0, 1, -7}}};
  for (const Snap& s : snaps) EXPECT_EQ(BuilderCube::SnapPosition(s.in), s.out);
  // -0 equals 0 in a comparison, so the table above cannot tell them apart; the sign bit can.
  EXPECT_FALSE(std::signbit(BuilderCube::SnapPosition({-0.5f, 0, 0}).x)) << "no -0 for a cell";
  const std::pair<const char*, const char*> names[] = {
      {"bricks (1)", "bricks"}, {"stone", "stone"}, {"planks_oak  (12)", "planks_oak"}, {" lead", ""}, {"", ""}};
  for (auto [in, out] : names) EXPECT_EQ(BuilderCube::TrimName(in), out) << in;

  Runtime::Reset();
  GameObject* cube = RT().CreateObject("glass (3)");
  cube->transform.SetPosition({-2.5f, 19.5f, 4.4f});
  auto* bc = cube->AddComponent<BuilderCube>();
  RT().Frame(1.0f / 60.0f);
  EXPECT_EQ(cube->name, "glass");
  EXPECT_EQ(cube->transform.position(), Vector3(-2, 20, 4));
  (void)bc;
  Runtime::Reset();
}
