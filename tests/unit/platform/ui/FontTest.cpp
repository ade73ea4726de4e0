// The font loader against damaged files: a font cut short or with bad tables is refused with
// a reason (or loses only its kerning), never read out of bounds. The sanitizer build runs
// these, so a read past the buffer fails the test.
#include "platform/ui/Font.h"

#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <string>
#include <vector>

#include "platform/store/Files.h"
#include "platform/ui/FontCheck.h"

using namespace by;

namespace {

std::vector<uint8_t> ShippedFont() {
  std::string text;
  EXPECT_TRUE(Files::ReadAllText("assets/fonts/DejaVuSans.ttf", text));
  return std::vector<uint8_t>(text.begin(), text.end());
}

uint32_t U32(const std::vector<uint8_t>& d, size_t at) {
  return uint32_t(d[at]) << 24 | uint32_t(d[at + 1]) << 16 | uint32_t(d[at + 2]) << 8 | d[at + 3];
}

// Offset of a table's directory entry.
size_t Entry(const std::vector<uint8_t>& d, const char* tag) {
  const int n = d[4] << 8 | d[5];
  for (int i = 0; i < n; ++i)
    if (std::string(reinterpret_cast<const char*>(&d[12 + 16 * i]), 4) == tag) return 12 + 16 * static_cast<size_t>(i);
  ADD_FAILURE() << "no table " << tag;
  return 0;
}

void Put16(std::vector<uint8_t>& d, size_t at, int v) {
  d[at] = static_cast<uint8_t>(v >> 8);
  d[at + 1] = static_cast<uint8_t>(v);
}

// Everything the text layout asks of a font, for a few characters.
void Exercise(Font& f) {
  for (uint32_t cp : {uint32_t('A'), uint32_t('g'), uint32_t(0xE9), uint32_t(0x263A), uint32_t(0x10FFFF)}) {
    (void)f.Advance(cp, 14);
    (void)f.Kerning('A', cp, 14);
    (void)f.GetGlyph(cp, 12);
  }
}

}  // namespace

TEST(FontTest, ShippedFontPassesTheCheckWithItsKerning) {
  std::vector<uint8_t> d = ShippedFont();
  detail::FontTables t;
  std::string why;
  ASSERT_TRUE(detail::CheckFontData(d, t, &why)) << why;
  EXPECT_GT(t.num_glyphs, 1000);
  EXPECT_TRUE(t.use_kern);
  EXPECT_TRUE(t.use_gpos);
}

TEST(FontTest, FontCutShortIsRefusedWithAReason) {
  const std::vector<uint8_t> whole = ShippedFont();
  for (size_t size : {size_t(0), size_t(11), size_t(100), size_t(20000), size_t(400000), whole.size() - 1}) {
    Font f;
    std::string err;
    EXPECT_FALSE(f.LoadFromMemory(std::vector<uint8_t>(whole.begin(), whole.begin() + static_cast<long>(size)), &err))
        << size;
    EXPECT_FALSE(f.loaded());
    EXPECT_EQ(err.rfind("not a usable TrueType font: ", 0), 0u) << err;
    Exercise(f);  // a font that did not load answers with nothing
  }
}

TEST(FontTest, DamagedTablesAreRefusedOrLoseOnlyTheirKerning) {
  const std::vector<uint8_t> whole = ShippedFont();
  Font good;
  ASSERT_TRUE(good.LoadFromMemory(whole));
  struct Case {
    const char* what;
    std::function<void(std::vector<uint8_t>&)> damage;
    bool loads;
    const char* reason;  // part of the refusal
  };
  const std::vector<Case> cases = {
      {"glyph location past the glyph table",
       [](std::vector<uint8_t>& d) {
         size_t loca = U32(d, Entry(d, "loca") + 8);
         Put16(d, loca + 2 * 40, 0xFFFF);  // short offsets: glyph 39 ends far past 'glyf'
       },
       false, "lies outside 'glyf'"},
      {"table directory claims more tables than the file holds",
       [](std::vector<uint8_t>& d) { Put16(d, 4, 0xFFFF); }, false, "table directory"},
      {"character map subtable offset past the end",
       [](std::vector<uint8_t>& d) {
         size_t cmap = U32(d, Entry(d, "cmap") + 8);
         for (int i = 0; i < (d[cmap + 2] << 8 | d[cmap + 3]); ++i) Put16(d, cmap + 4 + 8 * i + 4, 0x7FFF);
       },
       false, "character map"},
      {"no horizontal metrics", [](std::vector<uint8_t>& d) { Put16(d, U32(d, Entry(d, "hhea") + 8) + 34, 0); },
       false, "horizontal metrics"},
      {"wrong search fields in the character map are rewritten, lookups stay right",
       [](std::vector<uint8_t>& d) {
         size_t cmap = U32(d, Entry(d, "cmap") + 8);
         for (int i = 0; i < (d[cmap + 2] << 8 | d[cmap + 3]); ++i) {
           size_t sub = cmap + U32(d, cmap + 4 + 8 * i + 4);
           if ((d[sub] << 8 | d[sub + 1]) != 4) continue;
           Put16(d, sub + 8, 0xFFFE);
           Put16(d, sub + 10, 15);
           Put16(d, sub + 12, 0xFFFE);
         }
       },
       true, nullptr},
      {"pair adjustments pointing outside the file are ignored",
       [](std::vector<uint8_t>& d) { Put16(d, U32(d, Entry(d, "GPOS") + 8) + 8, 0xFFF0); }, true, nullptr},
      {"kerning pairs past the table are ignored",
       [](std::vector<uint8_t>& d) { Put16(d, U32(d, Entry(d, "kern") + 8) + 10, 0xFFFF); }, true, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<uint8_t> d = whole;
    c.damage(d);
    Font f;
    std::string err;
    ASSERT_EQ(f.LoadFromMemory(d, &err), c.loads) << err;
    if (c.reason) {
      EXPECT_NE(err.find(c.reason), std::string::npos) << err;
      continue;
    }
    Exercise(f);
    for (uint32_t cp : {uint32_t('A'), uint32_t('z'), uint32_t(0xE9)})
      EXPECT_EQ(f.Advance(cp, 20), good.Advance(cp, 20)) << cp;
  }
}

// A damaged glyph box far larger than the atlas is drawn as nothing and never wipes the
// glyphs already baked to make room for itself.
TEST(FontTest, GlyphLargerThanTheAtlasIsBlankAndKeepsTheOthers) {
  std::vector<uint8_t> d = ShippedFont();
  const size_t loca = U32(d, Entry(d, "loca") + 8), glyf = U32(d, Entry(d, "glyf") + 8);
  const int glyph_a = 36;  // 'A' in the shipped font's character map
  const bool long_loca = d[U32(d, Entry(d, "head") + 8) + 51] == 1;
  const size_t at = glyf + (long_loca ? U32(d, loca + 4 * glyph_a) : 2 * size_t(d[loca + 2 * glyph_a] << 8 | d[loca + 2 * glyph_a + 1]));
  Put16(d, at + 2, -32768);  // xMin
  Put16(d, at + 6, 32767);   // xMax
  Font f;
  ASSERT_TRUE(f.LoadFromMemory(d));
  const Font::Glyph b = f.GetGlyph('B', 40);
  ASSERT_GT(b.w, 0);
  const uint64_t generation = f.generation();
  const Font::Glyph& a = f.GetGlyph('A', 512);
  EXPECT_EQ(a.w, 0);
  EXPECT_EQ(f.generation(), generation) << "the atlas was grown or wiped for a glyph that cannot fit";
  const Font::Glyph& b_again = f.GetGlyph('B', 40);
  EXPECT_EQ(b_again.x, b.x);
  EXPECT_EQ(b_again.y, b.y);
}

// Random damage anywhere in the file: refused, or a font every call can use.
TEST(FontTest, RandomDamageNeverReadsOutOfBounds) {
  const std::vector<uint8_t> whole = ShippedFont();
  std::mt19937 gen(2026);
  const size_t glyf = U32(whole, Entry(whole, "glyf") + 8);
  for (int round = 0; round < 60; ++round) {
    std::vector<uint8_t> d = whole;
    for (int k = 0; k < 8; ++k) {
      // Mostly the tables before the outlines, where one byte moves whole structures.
      size_t at = gen() % 4 ? gen() % glyf : gen() % d.size();
      d[at] = static_cast<uint8_t>(gen());
    }
    Font f;
    if (f.LoadFromMemory(d)) Exercise(f);
  }
}
