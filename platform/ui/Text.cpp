/*
 * Turns a UTF-8 string into positioned lines and glyph rectangles, and emits those as textured
 * quads. Drawing goes through Populate, which compares the current inputs with those stored by the
 * last LayoutIn and lays out again only when one differs. Layout runs the same LayoutIn
 * unconditionally. The preferred sizes are measured separately and leave the stored lines and
 * quads untouched.
 */
#include "platform/ui/Text.h"

#include <algorithm>
#include <cmath>

namespace by {

namespace {

// UTF-8 to codepoints; a malformed byte becomes U+FFFD so bad text still shows something.
void DecodeUtf8(const std::string& s, std::vector<uint32_t>& out) {
  out.clear();
  size_t i = 0, n = s.size();
  while (i < n) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    uint32_t cp = 0xFFFD;
    // The lead byte gives the sequence length; 0 marks a byte that cannot start one, such as a
    // stray continuation byte.
    int len = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 0;
    if (len == 0 || i + static_cast<size_t>(len) > n) {
      ++i;
    } else {
      cp = len == 1 ? c : len == 2 ? (c & 0x1Fu) : len == 3 ? (c & 0x0Fu) : (c & 0x07u);
      bool ok = true;
      for (int k = 1; k < len; ++k) {
        unsigned char cc = static_cast<unsigned char>(s[i + static_cast<size_t>(k)]);
        if ((cc >> 6) != 0x2) ok = false;
        // Each continuation byte adds six bits: C3 A9 starts as 3, then (3 << 6) | 0x29 gives
        // 0xE9.
        cp = (cp << 6) | (cc & 0x3Fu);
      }
      if (!ok) {
        cp = 0xFFFD;
        // Only the lead byte is skipped, so a valid character right after a broken sequence is
        // still decoded.
        ++i;
      } else {
        i += static_cast<size_t>(len);
      }
    }
    out.push_back(cp);
  }
}

// Column and Row rely on TextAnchor listing its values row by row, three to a row: LowerCenter is
// 7, so column 1 and row 2.
int Column(TextAnchor a) { return static_cast<int>(a) % 3; }  // 0 left, 1 centre, 2 right
int Row(TextAnchor a) { return static_cast<int>(a) / 3; }     // 0 upper, 1 middle, 2 lower

}  // namespace

Text::Text() {
  color = Vector4(0.196f, 0.196f, 0.196f, 1.0f);
  raycastTarget = false;
}

// The default font is stored in the public member, so it stays set from then on. A font that is
// not loaded yields nullptr, and callers then measure 0 or draw nothing.
Font* Text::UseFont() {
  if (!font) font = Font::Default();
  return font && font->loaded() ? font.get() : nullptr;
}

void Text::LayoutIn(const Rect& r, int pixel_size) {
  Font* f = UseFont();
  DecodeUtf8(text, codepoints_);
  lines_.clear();
  quads_.clear();
  laid_text_ = text;
  laid_rect_ = r;
  laid_font_size_ = fontSize;
  laid_pixel_size_ = pixel_size;
  laid_alignment_ = alignment;
  laid_spacing_ = lineSpacing;
  laid_wrap_ = wrap;
  laid_font_ = f;
  // Read before any glyph is fetched below, so a generation change during this layout shows up as
  // a mismatch in Populate.
  laid_generation_ = f ? f->generation() : 0;
  if (!f || codepoints_.empty()) return;

  const float size = static_cast<float>(fontSize);
  const std::vector<uint32_t>& cps = codepoints_;
  const size_t n = cps.size();
  auto advance = [&](size_t j, size_t line_start) {
    float a = f->Advance(cps[j], size);
    if (j > line_start) a += f->Kerning(cps[j - 1], cps[j], size);
    return a;
  };
  auto measure = [&](size_t from, size_t to) {
    while (to > from && cps[to - 1] == ' ') --to;  // trailing blanks do not count
    float w = 0.0f;
    for (size_t j = from; j < to; ++j) w += advance(j, from);
    return w;
  };

  // Break into lines: at '\n', and (when wrapping) at the last blank before the width runs
  // out; a word longer than the width breaks where it runs out.
  const bool wrapping = wrap && r.width > 0.0f;
  size_t i = 0;
  for (;;) {
    // The next value n + 1 means the text ran out. A final '\n' gives next == n instead, which
    // makes one more pass and adds an empty last line.
    size_t start = i, end = n, next = n + 1;
    size_t last_blank = n;
    float w = 0.0f;
    for (size_t j = start; j < n; ++j) {
      if (cps[j] == '\n') {
        end = j;
        next = j + 1;
        break;
      }
      float a = advance(j, start);
      // Requiring j > start puts at least one codepoint on a line, so a very narrow rectangle
      // cannot stall the loop. With advances of 10, no kerning and width 35, "ab cd" reaches 40 at
      // 'c' and breaks at the blank.
      if (wrapping && cps[j] != ' ' && j > start && w + a > r.width + 1e-3f) {
        if (last_blank != n) {
          end = last_blank;
          next = last_blank + 1;
        } else {
          end = j;
          next = j;
        }
        break;
      }
      if (cps[j] == ' ') last_blank = j;
      w += a;
    }
    Line line;
    line.first = start;
    line.count = end - start;
    // Measured afresh because w may include trailing blanks, which would shift centred and
    // right-aligned lines.
    line.width = measure(start, end);
    lines_.push_back(line);
    if (next > n) break;
    i = next;
  }

  const float lh = f->LineHeight(size) * lineSpacing;
  const float asc = f->Ascent(size), desc = f->Descent(size);
  // The loop above pushes at least one line, so size() - 1 cannot wrap. With line height 20,
  // ascent 12 and descent -4, two lines make 36; centred on 0, their baselines are 6 and -14.
  const float block = static_cast<float>(lines_.size() - 1) * lh + (asc - desc);
  const int row = Row(alignment), col = Column(alignment);
  const float top = row == 0 ? r.yMax() : row == 1 ? r.center().y + block * 0.5f : r.yMin() + block;
  // Font size 14 baked at 28 pixels gives 0.5, so a glyph 20 pixels wide covers 10 units.
  const float per_px = size / static_cast<float>(pixel_size);  // units per baked pixel
  for (size_t k = 0; k < lines_.size(); ++k) {
    Line& l = lines_[k];
    l.baseline = top - asc - static_cast<float>(k) * lh;
    l.x = col == 0 ? r.xMin() : col == 1 ? r.center().x - l.width * 0.5f : r.xMax() - l.width;
    float pen = l.x;
    for (size_t j = l.first; j < l.first + l.count; ++j) {
      pen += (j > l.first ? f->Kerning(cps[j - 1], cps[j], size) : 0.0f);
      const Font::Glyph& g = f->GetGlyph(cps[j], pixel_size);
      // A glyph without area gets no quad but still moves the pen.
      if (g.w > 0 && g.h > 0)
        quads_.push_back({Rect(pen + g.left * per_px, l.baseline + g.bottom * per_px, g.w * per_px,
                               g.h * per_px),
                          &g});
      pen += f->Advance(cps[j], size);
    }
  }
}

const std::vector<Text::Line>& Text::Layout() {
  auto* rt = RectTransform::Of(gameObject());
  Rect r = rt ? rt->rect() : Rect();
  float s = rt ? std::fabs(rt->ScreenXform().s.y) : 1.0f;
  LayoutIn(r, std::max(1, static_cast<int>(std::lround(static_cast<float>(fontSize) * s))));
  return lines_;
}

float Text::preferredWidth() {
  Font* f = UseFont();
  if (!f) return 0.0f;
  std::vector<uint32_t> cps;
  DecodeUtf8(text, cps);
  float best = 0.0f, w = 0.0f;
  const float size = static_cast<float>(fontSize);
  size_t start = 0;
  // Runs one past the end so that the last line, which has no '\n' after it, is measured too.
  for (size_t j = 0; j <= cps.size(); ++j) {
    if (j == cps.size() || cps[j] == '\n') {
      size_t to = j;
      while (to > start && cps[to - 1] == ' ') --to;
      w = 0.0f;
      for (size_t k = start; k < to; ++k)
        w += f->Advance(cps[k], size) + (k > start ? f->Kerning(cps[k - 1], cps[k], size) : 0.0f);
      best = std::max(best, w);
      start = j + 1;
    }
  }
  return best;
}

float Text::preferredHeight() {
  Font* f = UseFont();
  if (!f || text.empty()) return 0.0f;
  const float size = static_cast<float>(fontSize);
  // Counting bytes is enough, since '\n' never occurs inside a multi-byte UTF-8 sequence.
  size_t lines = 1 + static_cast<size_t>(std::count(text.begin(), text.end(), '\n'));
  return static_cast<float>(lines - 1) * f->LineHeight(size) * lineSpacing + (f->Ascent(size) - f->Descent(size));
}

void Text::Populate(UiDrawList& list, const UiXform& x, const Rect& r) {
  if (text.empty() || x.s.y == 0.0f) return;
  // The screen scale is part of the baked size, so rescaling the element triggers a new layout
  // with glyphs of matching resolution.
  const int ps = std::max(1, static_cast<int>(std::lround(static_cast<float>(fontSize) * std::fabs(x.s.y))));
  Font* f = UseFont();
  if (!f) return;
  if (laid_text_ != text || !(laid_rect_ == r) || laid_font_size_ != fontSize || laid_pixel_size_ != ps ||
      laid_alignment_ != alignment || laid_spacing_ != lineSpacing || laid_wrap_ != wrap || laid_font_ != f ||
      laid_generation_ != f->generation()) {
    LayoutIn(r, ps);
    // Baking new glyphs may have grown the atlas: lay out again so every rectangle is current.
    if (laid_generation_ != f->generation()) LayoutIn(r, ps);
  }
  const Vector4 c = DrawColor();
  const Texture2D* tex = f->atlas().get();
  if (outlineColor.a > 0.0f && outlineWidth > 0.0f) {
    // Eight copies around each glyph, under the text: a rim even on thin strokes.
    Vector4 oc = outlineColor * tint;
    oc.a *= c.a;
    // 0.7071 keeps the diagonal copies at the same distance as the straight ones: width 2 gives
    // 1.414 on each axis.
    const float w = outlineWidth, d = outlineWidth * 0.7071f;
    const Vector2 around[8] = {{w, 0}, {-w, 0}, {0, w}, {0, -w}, {d, d}, {-d, d}, {d, -d}, {-d, -d}};
    for (const Vector2& o : around)
      for (const Quad& q : quads_) {
        Rect moved(q.local.x + o.x, q.local.y + o.y, q.local.width, q.local.height);
        AddRectQuad(list, tex, x, moved, f->GlyphUV(*q.glyph), oc);
      }
  }
  // Drawn after the rims of all glyphs, so no rim covers a neighbouring letter.
  for (const Quad& q : quads_) AddRectQuad(list, tex, x, q.local, f->GlyphUV(*q.glyph), c);
}

}  // namespace by
