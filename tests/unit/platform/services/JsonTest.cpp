#include <gtest/gtest.h>

#include "platform/services/Json.h"

using namespace by;

namespace {
std::string Quoted(const std::string& s) {
  JsonWriter j;
  j.String(s);
  return j.str();
}
}  // namespace

TEST(JsonTest, InvalidUtf8IsReplacedAndValidTextKept) {
  struct Case {
    std::string in;
    std::string out;
  } cases[] = {
      {"Grüße \xE2\x82\xAC \xF0\x9F\x98\x80", "\"Grüße \xE2\x82\xAC \xF0\x9F\x98\x80\""},  // 2, 3 and 4 bytes
      {"cut \xE2\x82", "\"cut \\ufffd\\ufffd\""},              // a character cut short
      {"\x80stray", "\"\\ufffdstray\""},                       // a lone continuation byte
      {"\xC0\xAF", "\"\\ufffd\\ufffd\""},                      // overlong slash
      {"\xED\xA0\x80", "\"\\ufffd\\ufffd\\ufffd\""},           // a surrogate half
      {"\xF4\x90\x80\x80", "\"\\ufffd\\ufffd\\ufffd\\ufffd\""},  // past U+10FFFF
      {"\xFF\"\n", "\"\\ufffd\\\"\\n\""},                      // escapes still apply around it
  };
  for (const Case& c : cases) EXPECT_EQ(Quoted(c.in), c.out) << c.in;
}
