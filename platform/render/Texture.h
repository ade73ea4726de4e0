// A 2-D RGBA texture kept CPU-side (the renderer uploads it and uploads it again after a
// lost context): the block atlas, sprites, the canvas' glyph atlas. Main thread.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/render/ResourceVersion.h"

namespace by {

class Texture2D {
 public:
  int width = 0;
  int height = 0;
  std::vector<uint8_t> pixels;  // RGBA8, row 0 is the bottom row (texture origin lower-left)
  bool nearest = true;          // nearest filtering (pixel art); false = linear
  bool mipmaps = false;
  // > 0: an atlas of square tiles this many pixels wide. Its mip levels are built inside
  // each tile and stop at one texel per tile, so no level ever mixes two tiles.
  int tile_size = 0;
  std::string name;

  // Loads a PNG (top row first on disk; flipped so row 0 is the bottom). False with the reason
  // for a damaged file or one larger than kMaxSide pixels a side; the texture is then unchanged.
  bool LoadPNG(const std::string& path, std::string* error = nullptr);
  static constexpr int kMaxSide = 8192;
  void Create(int w, int h, const uint8_t* rgba = nullptr);
  // Bumped on every change the renderer must upload again (unique across textures).
  uint64_t version() const { return version_; }
  void MarkChanged() { version_ = NextResourceVersion(); }
  // The pixel at (x, y), y counted from the bottom.
  const uint8_t* At(int x, int y) const { return &pixels[(static_cast<size_t>(y) * width + x) * 4]; }

 private:
  uint64_t version_ = NextResourceVersion();
};

using TexturePtr = std::shared_ptr<Texture2D>;

}  // namespace by
