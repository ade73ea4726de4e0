/*
 * Checks ResolveSteering against a table, with no scene or runtime, since its result depends just
 * on the held buttons, the held keys and the side. On each axis a held key overrides the buttons,
 * and when both directions are held on one device a fixed one wins. The side then multiplies the
 * horizontal value alone.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "player/Steering.h"

using namespace by;

namespace {

// A row of the steering table: what is held and what must come out.
struct Case {
  std::string what;
  SteeringButtonsHeld buttons;
  SteeringKeysHeld keys;
  // 1 for the normal layout, -1 for the mirrored one.
  int side;
  float h, v, up_down;
  bool jump;
};

SteeringButtonsHeld Buttons(std::initializer_list<bool SteeringButtonsHeld::*> held) {
  SteeringButtonsHeld b;
  for (auto m : held) b.*m = true;
  return b;
}
SteeringKeysHeld Keys(std::initializer_list<bool SteeringKeysHeld::*> held) {
  SteeringKeysHeld k;
  for (auto m : held) k.*m = true;
  return k;
}

using B = SteeringButtonsHeld;
using K = SteeringKeysHeld;

}  // namespace

TEST(SteeringTest, ButtonsAndKeysResolveByTheTable) {
  // A row lists buttons, keys, side, then h, v, up_down and jump. For "key D beats button left"
  // the button asks for -1 and the key for 1, so h is 1; mirrored, key A turns -1 into -1 * -1 =
  // 1.
  const std::vector<Case> cases = {
      {"nothing held", {}, {}, 1, 0, 0, 0, false},
      {"nothing held, mirrored", {}, {}, -1, 0, 0, 0, false},
      {"each button alone: right", Buttons({&B::right}), {}, 1, 1, 0, 0, false},
      {"each button alone: backward", Buttons({&B::backward}), {}, 1, 0, -1, 0, false},
      {"each button alone: up", Buttons({&B::up}), {}, 1, 0, 0, 1, false},
      {"each button alone: jump", Buttons({&B::jump}), {}, 1, 0, 0, 0, true},
      {"left beats right", Buttons({&B::left, &B::right}), {}, 1, -1, 0, 0, false},
      {"forward beats backward", Buttons({&B::forward, &B::backward}), {}, 1, 0, 1, 0, false},
      {"down beats up", Buttons({&B::up, &B::down}), {}, 1, 0, 0, -1, false},
      {"all buttons at once", Buttons({&B::right, &B::left, &B::backward, &B::forward, &B::up, &B::down, &B::jump}),
       {}, 1, -1, 1, -1, true},
      {"S beats W", {}, Keys({&K::w, &K::s}), 1, 0, -1, 0, false},
      {"A beats D", {}, Keys({&K::d, &K::a}), 1, -1, 0, 0, false},
      {"F beats R", {}, Keys({&K::r, &K::f}), 1, 0, 0, -1, false},
      {"space jumps", {}, Keys({&K::space}), 1, 0, 0, 0, true},
      {"key D beats button left", Buttons({&B::left}), Keys({&K::d}), 1, 1, 0, 0, false},
      {"key S beats button forward", Buttons({&B::forward}), Keys({&K::s}), 1, 0, -1, 0, false},
      {"key R beats button down", Buttons({&B::down}), Keys({&K::r}), 1, 0, 0, 1, false},
      {"a key leaves the other axes to the buttons", Buttons({&B::forward, &B::up}), Keys({&K::a}), 1, -1, 1, 1,
       false},
      {"mirrored: button left steers right", Buttons({&B::left}), {}, -1, 1, 0, 0, false},
      {"mirrored: button right steers left", Buttons({&B::right}), {}, -1, -1, 0, 0, false},
      {"mirrored: key A steers right", {}, Keys({&K::a}), -1, 1, 0, 0, false},
      {"mirrored: key D steers left", {}, Keys({&K::d}), -1, -1, 0, 0, false},
      {"mirrored leaves forward and up alone", Buttons({&B::forward, &B::down}), {}, -1, 0, 1, -1, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const SteeringValues s = ResolveSteering(c.buttons, c.keys, c.side);
    EXPECT_EQ(s.h, c.h);
    EXPECT_EQ(s.v, c.v);
    EXPECT_EQ(s.up_down, c.up_down);
    EXPECT_EQ(s.jump, c.jump);
    // With nothing held and side -1, a plain product would be 0 * -1 = -0.0f. That compares equal
    // to 0, so the check of h above cannot notice it and the sign bit has to be tested.
    EXPECT_FALSE(std::signbit(s.h) && s.h == 0.0f) << "no negative zero";
  }
}
