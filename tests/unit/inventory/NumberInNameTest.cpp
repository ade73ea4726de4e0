// Grid names carry numbers: every digit of the name, read together.
#include <gtest/gtest.h>

#include "inventory/InventoryItem.h"

using namespace by;

TEST(NumberInNameTest, ReadsEveryDigitTogether) {
  const std::pair<const char*, int> cases[] = {
      {"inv_row2", 2},  {"inv_slot3", 3},         {"1abc2", 12},        {"inv_obj15", 15},
      {"no digits", 0}, {"99999999999999", 0},     {"row-3", 3},         {"", 0},
  };
  for (auto [name, n] : cases) EXPECT_EQ(NumberInName(name), n) << name;
}
