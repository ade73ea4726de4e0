/*
 * Registers a global simulation action and calls it by name with good, malformed and unknown
 * input, checking both effect and error text.
 */
#include "platform/runtime/SimActions.h"

#include <gtest/gtest.h>

#include "platform/runtime/ActionArgs.h"

using namespace by;

TEST(SimActionsTest, RegisteredActionsRunAndBadCallsFailWithTheirReason) {
  int tilt = 0;
  RegisterSimAction("Tilt", [&](const std::string& a) {
    ActionArgs args(a, "degrees");
    args.Count(1);
    tilt = args.Int(0);
  });
  std::string err;
  ASSERT_TRUE(CallSimAction("Tilt", "30", &err)) << err;
  EXPECT_EQ(tilt, 30);
  // One word passes the count check and fails in the conversion, before the assignment, so tilt
  // keeps its 30.
  EXPECT_FALSE(CallSimAction("Tilt", "steep", &err));
  EXPECT_EQ(err, "Sim.Tilt: \"steep\" is not a whole number (expected \"degrees\")");
  EXPECT_EQ(tilt, 30);
  EXPECT_FALSE(CallSimAction("Shake", "", &err));
  EXPECT_NE(err.find("Sim has no action \"Shake\" ("), std::string::npos) << err;
  EXPECT_NE(err.find("Tilt"), std::string::npos) << "the known actions are listed: " << err;
}
