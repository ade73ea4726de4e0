// Wandering headings: the range a new heading is drawn from is cut at 0 and 360, never
// wrapped, and every draw lands inside it.
#include "editing/Wander.h"

#include <gtest/gtest.h>

#include "platform/services/Random.h"

using namespace by;

TEST(Wander, NewHeadingsStayWithinTheClampedRange) {
  struct Case {
    float heading, change, low, high;
  } cases[] = {
      {10, 30, 0, 40}, {180, 30, 150, 210}, {350, 30, 320, 360}, {0, 30, 0, 30}, {360, 30, 330, 360}, {20, 400, 0, 360},
  };
  Random::InitState(7);
  for (const Case& c : cases) {
    float low, high;
    Wander::HeadingRange(c.heading, c.change, low, high);
    EXPECT_EQ(low, c.low) << c.heading;
    EXPECT_EQ(high, c.high) << c.heading;
    Wander w;
    w.maxHeadingChange = c.change;
    for (int i = 0; i < 200; ++i) {
      w.SetHeading(c.heading);
      w.NewHeadingRoutine();
      ASSERT_GE(w.Heading(), c.low) << c.heading;
      ASSERT_LE(w.Heading(), c.high) << c.heading;
    }
  }
}
