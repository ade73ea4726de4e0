// Atlas mip levels stay inside their tiles, whatever the level.
#include <gtest/gtest.h>

#include "platform/render/TileMips.h"

namespace by {
namespace {

// A 4 x 2 atlas of 8-pixel tiles; tile (tx, ty) has a colour of its own, with a checker of
// clear pixels in tile (1, 0).
Texture2D Atlas() {
  Texture2D t;
  t.Create(32, 16);
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 32; ++x) {
      int tx = x / 8, ty = y / 8;
      uint8_t* p = &t.pixels[(static_cast<size_t>(y) * 32 + x) * 4];
      p[0] = static_cast<uint8_t>(40 * tx + 10);
      p[1] = static_cast<uint8_t>(100 * ty + 20);
      p[2] = 200;
      p[3] = 255;
      if (tx == 1 && ty == 0 && (x + y) % 2) {
        p[0] = p[1] = p[2] = 0;  // clear and black: must not darken the tile's colour
        p[3] = 0;
      }
    }
  return t;
}

TEST(TileMipsTest, EveryLevelKeepsEachTileToItself) {
  Texture2D atlas = Atlas();
  std::vector<MipLevel> levels = BuildTileMips(atlas, 8);
  ASSERT_EQ(levels.size(), 4u);  // 8, 4, 2 and 1 texels per tile
  for (size_t l = 0; l < levels.size(); ++l) {
    const MipLevel& m = levels[l];
    int tile = 8 >> l;
    ASSERT_EQ(m.width, 32 >> l);
    ASSERT_EQ(m.height, 16 >> l);
    for (int y = 0; y < m.height; ++y)
      for (int x = 0; x < m.width; ++x) {
        int tx = x / tile, ty = y / tile;
        const uint8_t* p = &m.rgba[(static_cast<size_t>(y) * m.width + x) * 4];
        if (tx == 1 && ty == 0 && l == 0) continue;  // the checker itself
        SCOPED_TRACE(testing::Message() << "level " << l << " texel " << x << "," << y);
        EXPECT_EQ(p[0], 40 * tx + 10);
        EXPECT_EQ(p[1], 100 * ty + 20);
        EXPECT_EQ(p[2], 200);
        EXPECT_EQ(p[3], tx == 1 && ty == 0 ? 128 : 255);
      }
  }
}

TEST(TileMipsTest, TilesThatDoNotFitGiveOnlyTheTexture) {
  Texture2D atlas = Atlas();
  for (int tile : {0, 6, 7, 64}) {
    std::vector<MipLevel> levels = BuildTileMips(atlas, tile);
    ASSERT_EQ(levels.size(), 1u) << tile;
    EXPECT_EQ(levels[0].rgba, atlas.pixels);
  }
}

}  // namespace
}  // namespace by
