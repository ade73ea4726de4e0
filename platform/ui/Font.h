// A TrueType font and its glyph atlas: metrics for text layout and glyph bitmaps baked on
// demand (per pixel size) into one texture the canvas draws from. Loaded with stb_truetype
// from assets/fonts/DejaVuSans.ttf by default. Main thread.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/render/Texture.h"
#include "platform/ui/Rect.h"

namespace by {

class Font {
 public:
  Font();
  ~Font();
  Font(const Font&) = delete;
  Font& operator=(const Font&) = delete;

  // The game's font, loaded once from DefaultPath(); nullptr (and one log line) if it
  // cannot be read.
  static std::shared_ptr<Font> Default();
  // Where Default() looks first; tests and tools may point it elsewhere. Drops the loaded
  // default so the next Default() loads from there.
  static void SetDefaultPath(const std::string& path);

  bool Load(const std::string& path, std::string* error = nullptr);
  bool LoadFromMemory(std::vector<uint8_t> data, std::string* error = nullptr);
  bool loaded() const { return loaded_; }

  // Metrics for text whose em is `size` units high; all in those units.
  float Ascent(float size) const;
  float Descent(float size) const;  // negative: below the baseline
  float LineHeight(float size) const;
  float Advance(uint32_t codepoint, float size) const;
  float Kerning(uint32_t left, uint32_t right, float size) const;

  struct Glyph {
    int x = 0, y = 0, w = 0, h = 0;  // pixel rectangle in the atlas (origin lower-left)
    float left = 0.0f;               // bitmap's left edge from the pen, baked pixels
    float bottom = 0.0f;             // bitmap's bottom edge above the baseline, baked pixels
  };
  // The glyph baked for an em of `pixel_size` pixels (baked at once if new).
  const Glyph& GetGlyph(uint32_t codepoint, int pixel_size);
  // Texture rectangle of a glyph, in fractions of the current atlas.
  Rect GlyphUV(const Glyph& g) const;
  const TexturePtr& atlas() const { return atlas_; }
  // Bumped whenever the atlas is grown or cleared: texture rectangles taken before are stale.
  uint64_t generation() const { return generation_; }

 private:
  struct Impl;
  bool Place(int w, int h, int& x, int& y);
  void Grow();
  std::unique_ptr<Impl> impl_;
  bool loaded_ = false;
  TexturePtr atlas_;
  uint64_t generation_ = 1;
  int shelf_x_ = 1, shelf_y_ = 1, shelf_h_ = 0;  // packing cursor
  std::unordered_map<uint64_t, Glyph> glyphs_;   // (pixel size << 32 | codepoint)
  mutable std::unordered_map<uint32_t, int> advances_;  // font units
};

}  // namespace by
