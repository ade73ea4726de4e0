/*
 * Checks how a label measures, breaks and aligns its lines, and which glyph quads it adds to the
 * draw list. Tests change the fields of one label and ask again through preferredWidth, Layout or
 * FillDrawList, so each answer must follow the current values. Line positions are relative to the
 * rectangle's pivot, in canvas units, while draw list positions are screen pixels. A glyph takes
 * four vertices, starting with the left and right ends of one edge, and its texture is the atlas
 * of the default font.
 */
#include "platform/ui/Text.h"

#include "tests/unit/platform/ui/UiFixture.h"

using namespace by;
using namespace by::test;

namespace {

class TextTest : public UiTest {
 protected:
  Text* MakeText(const std::string& s, float w = 400, float h = 100) {
    GameObject* go = CreateUiObject("label", canvas_go);
    go->GetComponent<RectTransform>()->sizeDelta = {w, h};  // centred, pivot in the middle
    auto* t = go->AddComponent<Text>();
    t->text = s;
    t->fontSize = 20;
    return t;
  }
};

}  // namespace

TEST_F(TextTest, TheGameFontLoadsFromTheAssets) {
  auto f = Font::Default();
  ASSERT_TRUE(f) << "assets/fonts/DejaVuSans.ttf must be beside the tests";
  EXPECT_GT(f->Ascent(20), 0);
  // Descent is measured upwards from the baseline, so it is negative; the alignment checks add it
  // rather than subtract it.
  EXPECT_LT(f->Descent(20), 0);
}

TEST_F(TextTest, LineWidthGrowsWithItsCharacters) {
  Text* t = MakeText("");
  // Starts below zero so that the empty string, with a width of 0, still passes the strict
  // comparison.
  float last = -1;
  for (const char* s : {"", "i", "ii", "iii", "iii W", "iii WW"}) {
    t->text = s;
    float w = t->preferredWidth();
    EXPECT_GT(w, last) << s;
    last = w;
  }
  t->text = "WW";
  float wide = t->preferredWidth();
  t->text = "ii";
  EXPECT_GT(wide, t->preferredWidth());
  t->text = "ab\nabc";  // the widest line counts
  float two = t->preferredWidth();
  t->text = "abc";
  EXPECT_FLOAT_EQ(two, t->preferredWidth());
  t->text = "abc   ";  // trailing blanks do not
  EXPECT_FLOAT_EQ(two, t->preferredWidth());
}

TEST_F(TextTest, AlignmentPlacesTheLineInsideTheRectangle) {
  Text* t = MakeText("Hello");  // rectangle -200..200 x -50..50 around its pivot
  auto f = Font::Default();
  ASSERT_TRUE(f);
  const float asc = f->Ascent(20), desc = f->Descent(20);
  // The value modulo 3 picks left, centre or right, and divided by 3 picks top, middle or bottom;
  // 5 is the middle row at the right.
  for (int a = 0; a < 9; ++a) {
    t->alignment = static_cast<TextAnchor>(a);
    SCOPED_TRACE(a);
    const auto& lines = t->Layout();
    ASSERT_EQ(lines.size(), 1u);
    const Text::Line& l = lines[0];
    switch (a % 3) {
      case 0: EXPECT_NEAR(l.x, -200, 1e-3f); break;
      case 1: EXPECT_NEAR(l.x + l.width / 2, 0, 1e-3f); break;
      case 2: EXPECT_NEAR(l.x + l.width, 200, 1e-3f); break;
    }
    switch (a / 3) {
      case 0: EXPECT_NEAR(l.baseline + asc, 50, 1e-3f); break;
      // The line spans baseline + desc to baseline + asc, and its middle must be at 0. With asc 18
      // and desc -4 the baseline would be -7 and the span -11..11.
      case 1: EXPECT_NEAR(l.baseline, -(asc + desc) / 2, 1e-3f); break;
      case 2: EXPECT_NEAR(l.baseline + desc, -50, 1e-3f); break;
    }
  }
}

TEST_F(TextTest, LongTextWrapsAtBlanksToFitTheWidth) {
  Text* t = MakeText("one two three four five six seven", 120, 300);
  const auto& lines = t->Layout();
  ASSERT_GT(lines.size(), 2u);
  for (size_t i = 0; i < lines.size(); ++i) {
    EXPECT_LE(lines[i].width, 120.0f);
    if (i > 0) {
      EXPECT_LT(lines[i].baseline, lines[i - 1].baseline);  // lines go downwards
    }
  }
  // Without wrapping the text stays on one line even though it is wider than the rectangle.
  t->wrap = false;
  EXPECT_EQ(t->Layout().size(), 1u);
  t->text = "a\nb\n\nc";  // explicit breaks, an empty line kept
  EXPECT_EQ(t->Layout().size(), 4u);
}

TEST_F(TextTest, GlyphsAreDrawnFromTheAtlasInColourAndScaleWithTheCanvas) {
  Text* t = MakeText("a b");
  t->color = {1, 0, 0, 1};
  UiDrawList list;
  CanvasService::FillDrawList(list);
  ASSERT_EQ(list.vertices.size(), 8u);  // two glyphs; the blank has none
  EXPECT_EQ(list.cmds[0].texture, Font::Default()->atlas().get());
  EXPECT_EQ(list.vertices[0].color, Vector4(1, 0, 0, 1));
  // The first two vertices differ in x by the width of the first glyph's quad.
  const float width1 = list.vertices[1].pos.x - list.vertices[0].pos.x;
  // Twice the screen: baked twice as large, drawn twice as large.
  Screen::width = 2560;
  // Both sides double, so the scale is 2 whatever match the canvas has.
  Screen::height = 1440;
  canvas->Layout();
  CanvasService::FillDrawList(list);
  // The same list is filled again, so a count of 8 also shows that filling replaces the old
  // contents.
  ASSERT_EQ(list.vertices.size(), 8u);
  const float width2 = list.vertices[1].pos.x - list.vertices[0].pos.x;
  // The tolerance is wide because a glyph baked at twice the size need not be exactly twice as
  // wide in pixels.
  EXPECT_NEAR(width2 / width1, 2.0f, 0.25f);
  // Atlas rectangles lie inside the atlas.
  for (const UiVertex& v : list.vertices) {
    EXPECT_GE(v.uv.x, 0.0f);
    EXPECT_LE(v.uv.x, 1.0f);
  }
}

TEST_F(TextTest, TextWithoutAFontDrawsNothing) {
  Text* t = MakeText("hello");
  t->font = std::make_shared<Font>();  // never loaded
  UiDrawList list;
  CanvasService::FillDrawList(list);
  EXPECT_TRUE(list.vertices.empty());
  // An unloaded font must give a width of zero, not a failure.
  EXPECT_EQ(t->preferredWidth(), 0.0f);
}

TEST_F(TextTest, ManyGlyphSizesGrowTheAtlasWithoutLosingAnyGlyph) {
  // The text has 26 + 26 + 10 = 62 characters and no blanks, so each one must give a quad with
  // something in it.
  Text* t = MakeText("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789", 4000, 400);
  t->wrap = false;
  UiDrawList list;
  // Eight sizes, 8 to 120, ask for 62 glyphs each, 496 in all, from the one atlas.
  for (int size = 8; size <= 120; size += 16) {
    t->fontSize = size;
    CanvasService::FillDrawList(list);
    ASSERT_EQ(list.vertices.size(), 62u * 4) << size;
  }
  // Every glyph of the last fill points at real coverage in the atlas.
  const Texture2D& atlas = *Font::Default()->atlas();
  EXPECT_GT(atlas.width, 512);  // it had to grow on the way
  for (size_t q = 0; q < list.vertices.size(); q += 4) {
    // Multiplying by the present atlas size turns texture coordinates back into pixels.
    // Coordinates worked out for the atlas before it grew would land on the wrong place here.
    Vector2 lo = list.vertices[q].uv * Vector2(atlas.width, atlas.height);
    // Vertex q + 2 is the corner opposite vertex q, so the two enclose the glyph.
    Vector2 hi = list.vertices[q + 2].uv * Vector2(atlas.width, atlas.height);
    int any = 0;
    for (int y = static_cast<int>(lo.y); y < static_cast<int>(hi.y); ++y)
      for (int x = static_cast<int>(lo.x); x < static_cast<int>(hi.x); ++x) any += atlas.At(x, y)[3];
    // Coverage is read from the fourth channel; a sum of zero means an empty patch of atlas.
    EXPECT_GT(any, 0) << q / 4;
  }
}

TEST_F(TextTest, AnOutlineRimsEveryGlyphUnderTheTextAndFadesWithIt) {
  Text* t = MakeText("ab");
  t->color = {1, 1, 0.6f, 0.5f};
  UiDrawList plain;
  CanvasService::FillDrawList(plain);
  // Two glyphs of four vertices, kept as the reference for the outlined fill.
  ASSERT_EQ(plain.vertices.size(), 8u);
  t->outlineColor = {0, 0, 0, 0.8f};
  t->outlineWidth = 3;
  UiDrawList list;
  CanvasService::FillDrawList(list);
  // Eight rim copies of both glyphs first, then the glyphs themselves, unmoved, on top.
  ASSERT_EQ(list.vertices.size(), 9u * 8);
  // The outline's alpha is multiplied by the text's: 0.8 x 0.5 = 0.4. The rim takes the first 8
  // copies x 2 glyphs x 4 vertices = 64 places.
  for (size_t i = 0; i < 64; ++i) EXPECT_EQ(list.vertices[i].color, Vector4(0, 0, 0, 0.4f)) << i;
  for (size_t i = 0; i < 8; ++i) {
    EXPECT_EQ(list.vertices[64 + i].pos, plain.vertices[i].pos);
    EXPECT_EQ(list.vertices[64 + i].color, t->color);
  }
  // The rim reaches 3 units out on each side of the first glyph.
  float lo = 1e9f, hi = -1e9f;
  // Each copy holds two quads, so a step of 8 visits the first glyph of every copy.
  for (size_t q = 0; q < 64; q += 8) {
    lo = std::min(lo, list.vertices[q].pos.x);
    hi = std::max(hi, list.vertices[q + 1].pos.x);
  }
  // The canvas scale is 1 here, so 3 units of outline are 3 pixels.
  EXPECT_NEAR(lo, plain.vertices[0].pos.x - 3, 1e-3f);
  EXPECT_NEAR(hi, plain.vertices[1].pos.x + 3, 1e-3f);
}
