// Mip levels of a tile atlas built inside each tile: every texel of every level covers
// pixels of one tile only, and the chain stops at one texel per tile. Sampling a texture
// coordinate inside a tile then never picks up a neighbour, at any distance. Used by the
// GLES3 backend when it uploads an atlas; pure CPU code, any thread.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/render/Texture.h"

namespace by {

struct MipLevel {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> rgba;  // row 0 at the bottom
};

// Level 0 is the texture itself. Returns just level 0 when `tile` is not a power of two or
// does not divide the texture's sides. Colour is averaged weighted by alpha, so the colour
// of fully transparent texels never darkens a leaf's edge.
std::vector<MipLevel> BuildTileMips(const Texture2D& tex, int tile);

}  // namespace by
