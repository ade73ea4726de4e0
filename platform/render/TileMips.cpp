/*
 * Shrinks an RGBA texture step by step with a 2 x 2 box filter, each level computed from the one
 * before. Input that fails the size checks yields level 0 alone, so the result has at least one
 * entry.
 */
#include "platform/render/TileMips.h"

namespace by {

std::vector<MipLevel> BuildTileMips(const Texture2D& tex, int tile) {
  std::vector<MipLevel> out;
  out.push_back({tex.width, tex.height, tex.pixels});
  bool pow2 = tile > 0 && (tile & (tile - 1)) == 0;
  if (!pow2 || tex.width <= 0 || tex.height <= 0 || tex.width % tile || tex.height % tile) return out;
  if (tex.pixels.size() < static_cast<size_t>(tex.width) * tex.height * 4) return out;
  // Tiles are aligned powers of two, so every 2 x 2 block of a level lies in one tile.
  for (int t = tile; t > 1; t /= 2) {
    // src refers into out, so the push_back that may move its elements comes after the last read.
    const MipLevel& src = out.back();
    MipLevel dst;
    dst.width = src.width / 2;
    dst.height = src.height / 2;
    dst.rgba.resize(static_cast<size_t>(dst.width) * dst.height * 4);
    for (int y = 0; y < dst.height; ++y)
      for (int x = 0; x < dst.width; ++x) {
        unsigned sum[3] = {0, 0, 0}, asum = 0;
        unsigned plain[3] = {0, 0, 0};
        for (int dy = 0; dy < 2; ++dy)
          for (int dx = 0; dx < 2; ++dx) {
            const uint8_t* p = &src.rgba[(static_cast<size_t>(y * 2 + dy) * src.width + (x * 2 + dx)) * 4];
            for (int c = 0; c < 3; ++c) {
              sum[c] += p[c] * p[3];
              plain[c] += p[c];
            }
            asum += p[3];
          }
        uint8_t* d = &dst.rgba[(static_cast<size_t>(y) * dst.width + x) * 4];
        // One texel of red 200 at alpha 255 beside three clear ones gives (51000 + 127) / 255 =
        // 200. With zero total alpha the plain mean avoids a division by zero.
        for (int c = 0; c < 3; ++c)
          d[c] = static_cast<uint8_t>(asum ? (sum[c] + asum / 2) / asum : (plain[c] + 2) / 4);
        d[3] = static_cast<uint8_t>((asum + 2) / 4);
      }
    out.push_back(std::move(dst));
  }
  return out;
}

}  // namespace by
