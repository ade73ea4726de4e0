/*
 * Pins down the text that numbers are written as and the texts that are accepted as numbers.
 * Formatting is checked against tables and by reading its output back. Parsing must take the whole
 * text or refuse it, and a refusal must leave the caller's variable as it was. The last test feeds
 * random text to the float and int readers and compares them with the C library and with regular
 * expressions that state the allowed form.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>
#include <random>
#include <regex>

#include "platform/services/NumberText.h"

using namespace by;

TEST(FormatFloatTest, WritesGeneralFormWithAtMostSevenDigits) {
  struct Case {
    float value;
    const char* text;
  } cases[] = {
      {0.3f, "0.3"},
      {344.9387f, "344.9387"},
      {1234568.0f, "1234568"},
      {12345678.0f, "1.234568E+07"},
      {1e-5f, "1E-05"},
      {-25.0f, "-25"},
      {0.0001f, "0.0001"},  // exponent -4 still fixed
      {0.00012345f, "0.00012345"},
      {1e7f, "1E+07"},  // exponent 7 switches
      {9999999.0f, "9999999"},
      {0.0f, "0"},
      {-0.0f, "0"},
      {1.0f / 3.0f, "0.3333333"},
      {-0.5f, "-0.5"},
      {100.0f, "100"},
      {123456.7f, "123456.7"},
      {1234567.6f, "1234568"},  // rounded to 7 digits
      {0.099999999f, "0.1"},    // rounding carries into the next digit
      {9.99999997e-6f, "1E-05"},  // ... and across the fixed/exponent boundary
      {1.5e-10f, "1.5E-10"},
      {std::numeric_limits<float>::max(), "3.402823E+38"},
      {std::numeric_limits<float>::denorm_min(), "1.401298E-45"},
      {std::numeric_limits<float>::quiet_NaN(), "NaN"},
      {std::numeric_limits<float>::infinity(), "Infinity"},
      {-std::numeric_limits<float>::infinity(), "-Infinity"},
  };
  for (auto& c : cases) EXPECT_EQ(FormatFloat(c.value), c.text) << "value " << c.value;
}

TEST(FormatFloatTest, TextReadsBackToTheSameText) {
  // A save written and loaded again must write the very same numbers the next time.
  float values[] = {0.3f, 1.0f / 7, -123.456789f, 65432.1f, 3.0e-7f, 7.77e12f, -1e-30f, 88.5f};
  // The texts are compared, not the floats, because seven digits do not always identify a float.
  // -123.456789f is written as -123.4568, which reads back as a neighbouring float, yet that one
  // is written as -123.4568 again.
  for (float v : values) {
    std::string text = FormatFloat(v);
    float back = 0;
    ASSERT_TRUE(ParseFloat(text, back)) << text;
    EXPECT_EQ(FormatFloat(back), text);
  }
}

TEST(FormatNumberTest, DoublesAndIntegers) {
  EXPECT_EQ(FormatDouble(10.0), "10");
  EXPECT_EQ(FormatDouble(0.1), "0.1");
  // A double keeps up to 15 digits. This value has exponent 14 and stays in fixed form, while 1e15
  // on the next line has exponent 15 and switches.
  EXPECT_EQ(FormatDouble(123456789012345.0), "123456789012345");
  EXPECT_EQ(FormatDouble(1e15), "1E+15");
  EXPECT_EQ(FormatDouble(-2.5e-7), "-2.5E-07");
  EXPECT_EQ(FormatInt(0), "0");
  EXPECT_EQ(FormatInt(-25), "-25");
  // The smallest value has no positive counterpart in the type, so a formatter that simply negated
  // it first would overflow.
  EXPECT_EQ(FormatInt(LLONG_MIN), "-9223372036854775808");
}

TEST(ParseFloatTest, AcceptsTheWorldFileForms) {
  struct Case {
    const char* text;
    float value;
  } cases[] = {
      {"1.5", 1.5f},         {"  1.5  ", 1.5f},       {"\t7\r\n", 7.0f},
      {"+2", 2.0f},          {"-0.5", -0.5f},         {".5", 0.5f},
      {"5.", 5.0f},          {"1e3", 1000.0f},        {"1E+05", 100000.0f},
      {"-1.5e-3", -0.0015f}, {"1.234568E+07", 12345680.0f},
      {"0001.25", 1.25f},    {"1e-50", 0.0f},         {"-25", -25.0f},
      {"344.9387", 344.9387f},
      {"1E-873", 0.0f},      {"-5e-999999999999", -0.0f},
      {"3.40282356e38", std::numeric_limits<float>::max()},  // rounds down to the largest float
  };
  for (auto& c : cases) {
    // No case expects 99, so a reader that returns true without storing a value is caught.
    float v = 99;
    EXPECT_TRUE(ParseFloat(c.text, v)) << c.text;
    // The match must be exact, with no tolerance. The two zeros compare equal, so the sign of a
    // zero result is not checked here.
    EXPECT_EQ(v, c.value) << c.text;
  }
}

TEST(ParseNumberTest, RefusesMalformedTextAndLeavesTheOutputAlone) {
  // The last entry sits just past the midpoint between the largest float and 2^128, about
  // 3.40282357e38 after rounding. The accepted 3.40282356e38 in the test above lies just below
  // that midpoint.
  const char* bad_floats[] = {"",    "   ",  "12abc", "1,5", "1.2.3", "e5",       "1e",
                              "1e+", ".",    "+",     "-",   "--1",   "- 5",      "1 2",
                              "nan", "inf",  "Infinity", "0x10", "1e39", "-1e39", "1.5f",
                              "3.40282357e38"};  // rounds up past the largest float
  for (const char* t : bad_floats) {
    float v = 42;
    EXPECT_FALSE(ParseFloat(t, v)) << '"' << t << '"';
    EXPECT_EQ(v, 42) << t;
  }
  // 2147483648 and -2147483649 are one step outside int at either end. The twenty-digit entry is
  // also too large for 64 bits, so reading into a wider type first does not remove the need for an
  // overflow check.
  const char* bad_ints[] = {"",   " ",   "1.5", "12abc", "2147483648", "-2147483649",
                            "1e3", "+-1", "1 2", "0x1",   "--5",        "99999999999999999999"};
  for (const char* t : bad_ints) {
    int v = 42;
    EXPECT_FALSE(ParseInt(t, v)) << '"' << t << '"';
    EXPECT_EQ(v, 42) << t;
  }
  // Narrowing without a range check would turn 256 into 0 and -1 into 255.
  const char* bad_bytes[] = {"256", "-1", "", "1.0", "999999999999", "25 5", "0xff"};
  for (const char* t : bad_bytes) {
    uint8_t v = 42;
    EXPECT_FALSE(ParseByte(t, v)) << '"' << t << '"';
    EXPECT_EQ(v, 42) << t;
  }
}

TEST(ParseNumberTest, AcceptsIntegersAndBytesInRange) {
  struct IntCase {
    const char* text;
    int value;
  } ints[] = {{"0", 0},          {" -12 ", -12}, {"+7", 7},
              {"2147483647", INT_MAX}, {"-2147483648", INT_MIN}, {"007", 7}, {"-0", 0}};
  for (auto& c : ints) {
    int v = 42;
    EXPECT_TRUE(ParseInt(c.text, v)) << c.text;
    EXPECT_EQ(v, c.value) << c.text;
  }
  long long l = 0;
  EXPECT_TRUE(ParseLong("-9223372036854775808", l));
  EXPECT_EQ(l, LLONG_MIN);
  // One more than the largest long long.
  EXPECT_FALSE(ParseLong("9223372036854775808", l));

  struct ByteCase {
    const char* text;
    uint8_t value;
  } bytes[] = {{"0", 0}, {"255", 255}, {" 7 ", 7}, {"+3", 3}, {"-0", 0}};
  for (auto& c : bytes) {
    uint8_t v = 42;
    EXPECT_TRUE(ParseByte(c.text, v)) << c.text;
    EXPECT_EQ(v, c.value) << c.text;
  }
}

// Strings made of the characters numbers are made of, checked against the C library's reader
// (this test program runs in the "C" locale) and an independent statement of the form.
TEST(ParseNumberTest, AgreesWithTheCReaderOnRandomText) {
  // Digits may stand before the point, after it or on both sides, so "5." and ".5" match while "."
  // and "e5" do not. Space and tab are the only blanks in the alphabet below, so the form lists no
  // others.
  const std::regex float_form(R"([ \t]*[+-]?([0-9]+\.?[0-9]*|\.[0-9]+)([eE][+-]?[0-9]+)?[ \t]*)");
  const std::regex int_form(R"([ \t]*[+-]?[0-9]+[ \t]*)");
  const char alphabet[] = "0123456789.eE+- \t,x";
  // A fixed seed makes each run test the same texts, so a failure can be repeated.
  std::mt19937 gen(12345);
  int accepted = 0;
  for (int n = 0; n < 6000; ++n) {
    std::string s;
    int len = 1 + static_cast<int>(gen() % 9);
    // sizeof counts the literal's closing null, and the subtraction keeps that byte out of the
    // texts.
    for (int i = 0; i < len; ++i) s.push_back(alphabet[gen() % (sizeof alphabet - 1)]);
    float f = 0;
    bool ok = ParseFloat(s, f);
    bool well_formed = std::regex_match(s, float_form);
    if (ok != well_formed) {
      // The only well-formed texts refused are those beyond the float range.
      ASSERT_TRUE(well_formed && !ok) << '"' << s << '"';
      EXPECT_TRUE(std::isinf(std::strtof(s.c_str(), nullptr))) << '"' << s << '"';
      // With at most nine characters, a text can leave the float range only through its exponent,
      // as "1e99" does. It is therefore no integer form, and the integer checks below lose nothing
      // by being skipped.
      continue;
    }
    if (ok) {
      ++accepted;
      // strtof stops quietly at the first character it cannot use, so its result is compared only
      // once the whole text is known to be well formed.
      EXPECT_EQ(f, std::strtof(s.c_str(), nullptr)) << '"' << s << '"';
    }
    int v = 0;
    bool int_ok = ParseInt(s, v);
    if (std::regex_match(s, int_form)) {
      // Nine digits at most cannot overflow a long long, so the reference value is exact.
      long long wide = std::strtoll(s.c_str(), nullptr, 10);
      bool fits = wide >= INT_MIN && wide <= INT_MAX;
      EXPECT_EQ(int_ok, fits) << '"' << s << '"';
      if (fits) {
        EXPECT_EQ(v, wide) << '"' << s << '"';
      }
    } else {
      EXPECT_FALSE(int_ok) << '"' << s << '"';
    }
  }
  EXPECT_GT(accepted, 300);  // the alphabet does make numbers
}
