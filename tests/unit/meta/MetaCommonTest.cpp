/*
 * Checks two helpers at their edges: reading the number from a name's parentheses, and adding to
 * an int balance without overflow.
 */
#include "meta/MetaCommon.h"

#include <gtest/gtest.h>

#include <climits>

using namespace by;

TEST(NumberInNameTest, TheSecondPartBetweenParenthesesIsTheNumber) {
  struct Case {
    const char* name;
    bool ok;
    int number;
  } cases[] = {{"Item (3)", true, 3},  {"Item ( 12 )", true, 12}, {"Level(2)", true, 2},
               {"Item (0)", true, 0},  {"a (7) (9)", true, 7},    {"Item", false, 0},
               {"(3)", false, 0},      {"Item ()", false, 0},     {"Item (x)", false, 0},
               {"Item (-3)", false, 0}, {"Item (3x)", false, 0},  {"Item (99999999999)", false, 0},
               {"", false, 0}};
  for (const Case& c : cases) {
    // No case expects -99, so finding it afterwards proves that a refused name leaves the output
    // untouched.
    int n = -99;
    EXPECT_EQ(NumberInName(c.name, n), c.ok) << c.name;
    EXPECT_EQ(n, c.ok ? c.number : -99) << c.name;
  }
}

TEST(SaturatingAddTest, TheBalanceStaysInsideTheIntRange) {
  EXPECT_EQ(SaturatingAdd(5, 10), 15);
  EXPECT_EQ(SaturatingAdd(INT_MAX - 1, 10), INT_MAX);
  EXPECT_EQ(SaturatingAdd(INT_MIN + 1, -10), INT_MIN);
  // The cast comes before the multiplication because four times INT_MAX would overflow an int.
  EXPECT_EQ(SaturatingAdd(0, -static_cast<long long>(INT_MAX) * 4), INT_MIN);
}
