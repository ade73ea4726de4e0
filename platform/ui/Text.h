// A text element: a string laid out in its rectangle (lines, word wrap, alignment) with the
// game font's glyph atlas. The canvas calls Populate in draw order; behaviours set `text`
// and `color`. Main thread.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/ui/Font.h"
#include "platform/ui/Graphic.h"

namespace by {

enum class TextAnchor {
  UpperLeft, UpperCenter, UpperRight,
  MiddleLeft, MiddleCenter, MiddleRight,
  LowerLeft, LowerCenter, LowerRight,
};

class Text : public GraphicOf<Text> {
  BY_BEHAVIOUR(Text)
 public:
  Text();

  std::string text;  // UTF-8; '\n' breaks lines
  int fontSize = 14; // em height in canvas units
  TextAnchor alignment = TextAnchor::UpperLeft;
  float lineSpacing = 1.0f;
  bool wrap = true;            // break lines at blanks to fit the rectangle's width
  std::shared_ptr<Font> font;  // none: Font::Default()
  // A rim around every glyph, so text reads over a bright or busy ground (snow, sand, sky).
  // Its alpha is multiplied by the text's, so a fading text fades with its rim. Alpha 0: none.
  Vector4 outlineColor{0.0f};
  float outlineWidth = 2.0f;  // canvas units

  struct Line {
    float x = 0.0f;         // left edge, in the element's units relative to its pivot
    float baseline = 0.0f;
    float width = 0.0f;
    size_t first = 0, count = 0;  // range of codepoints of the text
  };
  // Lays the text out in `r` (the element's own rectangle by default) and returns the lines.
  const std::vector<Line>& Layout();
  // Width of the widest line and height of all lines, without wrapping.
  float preferredWidth();
  float preferredHeight();

  void Populate(UiDrawList& list, const UiXform& x, const Rect& r) override;

 private:
  struct Quad {
    Rect local;
    const Font::Glyph* glyph;
  };
  Font* UseFont();
  void LayoutIn(const Rect& r, int pixel_size);
  std::vector<uint32_t> codepoints_;
  std::vector<Line> lines_;
  std::vector<Quad> quads_;
  // What the cached layout was made from.
  std::string laid_text_;
  Rect laid_rect_;
  int laid_font_size_ = -1, laid_pixel_size_ = -1;
  TextAnchor laid_alignment_ = TextAnchor::UpperLeft;
  float laid_spacing_ = 0.0f;
  bool laid_wrap_ = true;
  const Font* laid_font_ = nullptr;
  uint64_t laid_generation_ = 0;
};

}  // namespace by
