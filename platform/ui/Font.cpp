#include "platform/ui/Font.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/services/Log.h"
#include "platform/store/Files.h"
#include "platform/ui/FontCheck.h"

#define STB_TRUETYPE_IMPLEMENTATION
#include <stb_truetype.h>

namespace by {

namespace {

constexpr int kInitialAtlas = 512;
constexpr int kMaxAtlas = 2048;
constexpr int kPad = 1;  // blank pixels between glyphs so linear filtering does not bleed

std::string& DefaultPathSetting() {
  static std::string p;
  return p;
}

std::shared_ptr<Font>& DefaultFont() {
  static std::shared_ptr<Font> f;
  return f;
}

bool& DefaultTried() {
  static bool tried = false;
  return tried;
}

// Whole file through SDL's streams, so the same call reads the phone's packaged assets.
bool ReadAll(const std::string& path, std::vector<uint8_t>& out) {
  SDL_RWops* rw = SDL_RWFromFile(path.c_str(), "rb");
  if (!rw) return false;
  Sint64 n = SDL_RWsize(rw);
  bool ok = n > 0;
  if (ok) {
    out.resize(static_cast<size_t>(n));
    ok = SDL_RWread(rw, out.data(), 1, out.size()) == out.size();
  }
  SDL_RWclose(rw);
  return ok;
}

}  // namespace

struct Font::Impl {
  std::vector<uint8_t> data;
  stbtt_fontinfo info{};
  int ascent = 0, descent = 0, line_gap = 0;
  int num_glyphs = 0;
  // The glyph of a codepoint; 0 (the font's missing-glyph box) for anything the character map
  // gives that the font does not hold, so no glyph call reads past its tables.
  int GlyphOf(uint32_t cp) const {
    if (cp > 0x10FFFF) return 0;
    int g = stbtt_FindGlyphIndex(&info, static_cast<int>(cp));
    return g > 0 && g < num_glyphs ? g : 0;
  }
};

Font::Font() : impl_(std::make_unique<Impl>()) {}
Font::~Font() = default;

std::shared_ptr<Font> Font::Default() {
  if (DefaultFont() || DefaultTried()) return DefaultFont();
  DefaultTried() = true;
  std::vector<std::string> paths;
  if (!DefaultPathSetting().empty()) paths.push_back(DefaultPathSetting());
  paths.push_back(Assets::Path("fonts/DejaVuSans.ttf"));  // the shipped font, like every asset
  paths.push_back("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");
  for (const std::string& p : paths) {
    auto f = std::make_shared<Font>();
    std::string err;
    if (f->Load(p, &err)) {
      DefaultFont() = f;
      return f;
    }
    // A font that is there but damaged is worth a line; a missing one is just the next try.
    if (err.rfind("cannot read", 0) != 0) Log::Write("font " + p + ": " + err);
  }
  Log::Write("font not found: " + paths.front());
  return nullptr;
}

void Font::SetDefaultPath(const std::string& path) {
  DefaultPathSetting() = path;
  DefaultFont().reset();
  DefaultTried() = false;
}

bool Font::Load(const std::string& path, std::string* error) {
  std::vector<uint8_t> data;
  if (!ReadAll(path, data)) {
    if (error) *error = "cannot read font " + path;
    return false;
  }
  return LoadFromMemory(std::move(data), error);
}

bool Font::LoadFromMemory(std::vector<uint8_t> data, std::string* error) {
  impl_->data = std::move(data);
  loaded_ = false;
  // The library reads offsets from the file unchecked: every table it will use is checked
  // first, so a damaged or cut-short font is refused here instead of read out of bounds.
  detail::FontTables tables;
  std::string why;
  if (!detail::CheckFontData(impl_->data, tables, &why)) {
    if (error) *error = "not a usable TrueType font: " + why;
    return false;
  }
  const unsigned char* d = impl_->data.data();
  if (!stbtt_InitFont(&impl_->info, d, 0)) {
    if (error) *error = "not a TrueType font";
    return false;
  }
  impl_->num_glyphs = tables.num_glyphs;
  if (!tables.use_kern) impl_->info.kern = 0;  // damaged kerning tables are ignored, not read
  if (!tables.use_gpos) impl_->info.gpos = 0;
  stbtt_GetFontVMetrics(&impl_->info, &impl_->ascent, &impl_->descent, &impl_->line_gap);
  loaded_ = true;
  atlas_ = std::make_shared<Texture2D>();
  atlas_->Create(kInitialAtlas, kInitialAtlas);
  atlas_->nearest = false;
  atlas_->name = "glyph atlas";
  glyphs_.clear();
  advances_.clear();
  shelf_x_ = shelf_y_ = kPad;
  shelf_h_ = 0;
  ++generation_;
  return true;
}

float Font::Ascent(float size) const {
  return loaded_ ? impl_->ascent * stbtt_ScaleForMappingEmToPixels(&impl_->info, size) : 0.0f;
}

float Font::Descent(float size) const {
  return loaded_ ? impl_->descent * stbtt_ScaleForMappingEmToPixels(&impl_->info, size) : 0.0f;
}

float Font::LineHeight(float size) const {
  if (!loaded_) return 0.0f;
  return (impl_->ascent - impl_->descent + impl_->line_gap) * stbtt_ScaleForMappingEmToPixels(&impl_->info, size);
}

float Font::Advance(uint32_t cp, float size) const {
  if (!loaded_) return 0.0f;
  auto it = advances_.find(cp);
  if (it == advances_.end()) {
    int adv = 0, lsb = 0;
    stbtt_GetGlyphHMetrics(&impl_->info, impl_->GlyphOf(cp), &adv, &lsb);
    it = advances_.emplace(cp, adv).first;
  }
  return it->second * stbtt_ScaleForMappingEmToPixels(&impl_->info, size);
}

float Font::Kerning(uint32_t left, uint32_t right, float size) const {
  if (!loaded_) return 0.0f;
  return stbtt_GetGlyphKernAdvance(&impl_->info, impl_->GlyphOf(left), impl_->GlyphOf(right)) *
         stbtt_ScaleForMappingEmToPixels(&impl_->info, size);
}

bool Font::Place(int w, int h, int& x, int& y) {
  int aw = atlas_->width, ah = atlas_->height;
  if (w + 2 * kPad > aw) return false;
  if (shelf_x_ + w + kPad > aw) {  // next shelf
    shelf_y_ += shelf_h_ + kPad;
    shelf_x_ = kPad;
    shelf_h_ = 0;
  }
  if (shelf_y_ + h + kPad > ah) return false;
  x = shelf_x_;
  y = shelf_y_;
  shelf_x_ += w + kPad;
  shelf_h_ = std::max(shelf_h_, h);
  return true;
}

void Font::Grow() {
  int ow = atlas_->width, oh = atlas_->height;
  if (ow >= kMaxAtlas) {
    // Full at the largest size: start over; texts lay out again from the new generation.
    std::fill(atlas_->pixels.begin(), atlas_->pixels.end(), 0);
    glyphs_.clear();
    shelf_x_ = shelf_y_ = kPad;
    shelf_h_ = 0;
  } else {
    // Twice as wide and high; the old glyphs keep their pixel places.
    std::vector<uint8_t> old = std::move(atlas_->pixels);
    atlas_->Create(ow * 2, oh * 2);
    for (int row = 0; row < oh; ++row)
      std::memcpy(&atlas_->pixels[static_cast<size_t>(row) * ow * 2 * 4], &old[static_cast<size_t>(row) * ow * 4],
                  static_cast<size_t>(ow) * 4);
    // Packing continues below the old area's last shelf, across the new width.
    shelf_y_ += shelf_h_ + kPad;
    shelf_x_ = kPad;
    shelf_h_ = 0;
  }
  atlas_->MarkChanged();
  ++generation_;
}

const Font::Glyph& Font::GetGlyph(uint32_t cp, int pixel_size) {
  static const Glyph kNone{};
  if (!loaded_) return kNone;
  pixel_size = std::clamp(pixel_size, 1, 512);
  uint64_t key = (static_cast<uint64_t>(pixel_size) << 32) | cp;
  auto it = glyphs_.find(key);
  if (it != glyphs_.end()) return it->second;

  float scale = stbtt_ScaleForMappingEmToPixels(&impl_->info, static_cast<float>(pixel_size));
  int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  const int glyph = impl_->GlyphOf(cp);
  stbtt_GetGlyphBitmapBox(&impl_->info, glyph, scale, scale, &x0, &y0, &x1, &y1);
  Glyph g;
  g.w = std::max(0, x1 - x0);
  g.h = std::max(0, y1 - y0);
  g.left = static_cast<float>(x0);
  g.bottom = static_cast<float>(-y1);  // stb measures y downwards from the baseline
  if (g.w + 2 * kPad > kMaxAtlas || g.h + 2 * kPad > kMaxAtlas) {
    // Larger than the largest atlas (a damaged font's box, or an absurd size): kept as a blank
    // glyph, so it is not tried again and never wipes the atlas making room for itself.
    g.w = g.h = 0;
  }
  if (g.w > 0 && g.h > 0) {
    int px = 0, py = 0;
    for (int tries = 0; !Place(g.w, g.h, px, py); ++tries) {
      if (tries > 4) return kNone;  // larger than the largest atlas
      Grow();
    }
    std::vector<unsigned char> bmp(static_cast<size_t>(g.w) * g.h);
    stbtt_MakeGlyphBitmap(&impl_->info, bmp.data(), g.w, g.h, g.w, scale, scale, glyph);
    // stb's rows go top-down; the atlas' row 0 is the bottom.
    for (int row = 0; row < g.h; ++row) {
      const unsigned char* src = &bmp[static_cast<size_t>(g.h - 1 - row) * g.w];
      uint8_t* dst = &atlas_->pixels[(static_cast<size_t>(py + row) * atlas_->width + px) * 4];
      for (int col = 0; col < g.w; ++col) {
        dst[col * 4 + 0] = 255;
        dst[col * 4 + 1] = 255;
        dst[col * 4 + 2] = 255;
        dst[col * 4 + 3] = src[col];
      }
    }
    g.x = px;
    g.y = py;
    atlas_->MarkChanged();
  }
  return glyphs_.emplace(key, g).first->second;
}

Rect Font::GlyphUV(const Glyph& g) const {
  float w = static_cast<float>(atlas_->width), h = static_cast<float>(atlas_->height);
  return {g.x / w, g.y / h, g.w / w, g.h / h};
}

}  // namespace by
