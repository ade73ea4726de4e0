// Pixel painters of the block atlas: colours, tileable hash noise and one function per kind of
// tile (grass, bark, cobbles, planks, leaves, plants, icons). Included by tools/gen_atlas.cpp only;
// a painter fills one 16 x 16 tile with y = 0 at the top.
#pragma once

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

namespace atlas {

// Paints 16 x 16 tiles from nothing but a seed and fixed palettes. An integer hash supplies all
// the randomness; TileNoise, Fbm and Cells build wrapping patterns from it, Pick turns a value
// into a palette colour, and each painter layers these on a Tile. The same arguments give the same
// pixels, and no state changes outside the tile. Order inside a painter matters, since later
// writes cover earlier ones and some steps shade what is already there. The functions are not
// inline, so two source files of one program cannot both include this header.
constexpr int kTile = 16;
constexpr int kTiles = 16;
constexpr int kSize = kTile * kTiles;

// ---------------------------------------------------------------- colours and noise

struct Rgba {
  float r = 0, g = 0, b = 0, a = 0;  // 0..255
};

// Alpha is separate and the top byte of rgb is ignored: 0x2f6a1e gives 47, 106, 30 with alpha 255.
Rgba Hex(uint32_t rgb, float a = 255) {
  return {float((rgb >> 16) & 255), float((rgb >> 8) & 255), float(rgb & 255), a};
}
Rgba Mix(Rgba x, Rgba y, float t) {
  return {x.r + (y.r - x.r) * t, x.g + (y.g - x.g) * t, x.b + (y.b - x.b) * t, x.a + (y.a - x.a) * t};
}
// Alpha is kept. Nothing is clamped, so a k above 1 can lift a bright channel past 255; Wool
// clamps its own result for that reason.
Rgba Shade(Rgba c, float k) { return {c.r * k, c.g * k, c.b * k, c.a}; }

// The casts to unsigned make negative coordinates valid and let the products wrap without
// undefined behaviour. Changing a constant or a shift here changes the look of all the seeded
// tiles.
uint32_t Hash(int x, int y, int seed) {
  uint32_t h = uint32_t(x) * 0x8da6b343u ^ uint32_t(y) * 0xd8163841u ^ uint32_t(seed) * 0xcb1ab31fu;
  h ^= h >> 15;
  h *= 0x2c1b3c6du;
  h ^= h >> 12;
  h *= 0x297a2d39u;
  h ^= h >> 15;
  return h;
}
// Uses 24 bits, which a float holds exactly, so the result is at least 0 and strictly below 1.
// Callers rely on that: int(Rnd(...) * 16) is 0 to 15, never 16.
float Rnd(int x, int y, int seed) { return float(Hash(x, y, seed) & 0xffffff) / float(0x1000000); }

// The % operator keeps the sign of its left side, so a second step is needed: Wrap(-1, 16) is (-1
// + 16) % 16 = 15. n must be positive.
int Wrap(int i, int n) { return ((i % n) + n) % n; }

// Value noise whose lattice wraps every `cells` cells across the tile, so tiles join seamlessly.
float TileNoise(float x, float y, int cells, int seed) {
  // Pixels to lattice units: with 4 cells the scale is 0.25, so x = 6 lands at 1.5, halfway
  // between lattice points 1 and 2.
  float s = float(cells) / kTile;
  float fx = x * s, fy = y * s;
  int ix = int(std::floor(fx)), iy = int(std::floor(fy));
  float tx = fx - ix, ty = fy - iy;
  // Smoothstep flattens the blend at both ends, so no creases show along the lattice lines; 0.25
  // becomes about 0.16.
  tx = tx * tx * (3 - 2 * tx);
  ty = ty * ty * (3 - 2 * ty);
  auto v = [&](int i, int j) { return Rnd(Wrap(i, cells), Wrap(j, cells), seed); };
  float a = v(ix, iy) + (v(ix + 1, iy) - v(ix, iy)) * tx;
  float b = v(ix, iy + 1) + (v(ix + 1, iy + 1) - v(ix, iy + 1)) * tx;
  return a + (b - a) * ty;
}
// The weights add up to 1, so the sum keeps the 0 to 1 range of a single layer. Each layer has its
// own seed, or they would share lattice values; callers needing unrelated noise step past seed +
// 2.
float Fbm(float x, float y, int seed) {
  return 0.5f * TileNoise(x, y, 2, seed) + 0.3f * TileNoise(x, y, 4, seed + 1) +
         0.2f * TileNoise(x, y, 8, seed + 2);
}

// Jittered points on a wrapping n x n grid: cobbles, pebbles, leaf clusters.
struct Cells {
  std::vector<std::array<float, 2>> pts;
  // Points are stored row by row in pixel units. With a jitter of up to 1 a point stays in its own
  // grid square: for n = 4 and 0.8 it moves at most 1.6 px from the centre of a 4 px square.
  Cells(int n, int seed, float jitter = 0.8f) {
    float step = float(kTile) / n;
    for (int j = 0; j < n; ++j)
      for (int i = 0; i < n; ++i)
        pts.push_back({(i + 0.5f + (Rnd(i, j, seed) - 0.5f) * jitter) * step,
                       (j + 0.5f + (Rnd(i, j, seed + 7) - 0.5f) * jitter) * step});
  }
  // Nearest and second-nearest distance (wrapping), and the nearest point's index.
  void Near(float x, float y, float& d1, float& d2, int& id, float& dx, float& dy) const {
    d1 = d2 = 1e9f;
    dx = dy = 0;
    id = 0;
    // Each point is also tried at its eight copies one tile away, so a pixel at the edge can find
    // a neighbour across the seam and the pattern joins.
    for (size_t k = 0; k < pts.size(); ++k) {
      for (int oy = -1; oy <= 1; ++oy)
        for (int ox = -1; ox <= 1; ++ox) {
          float ex = pts[k][0] + ox * kTile - x, ey = pts[k][1] + oy * kTile - y;
          float d = std::sqrt(ex * ex + ey * ey);
          // A new nearest point pushes the old one down to second place; skipping that would make
          // d2 too large and lose the borders painters find from d2 - d1.
          if (d < d1) {
            d2 = d1;
            d1 = d;
            id = int(k);
            // The offset runs from the point to the pixel, so dx + dy is negative on the upper
            // left of a stone or leaf, the side painters light.
            dx = -ex;
            dy = -ey;
          } else if (d < d2) {
            d2 = d;
          }
        }
    }
  }
};

using Palette = std::vector<Rgba>;
Palette Pal(std::initializer_list<uint32_t> rgb) {
  Palette p;
  for (uint32_t c : rgb) p.push_back(Hex(c));
  return p;
}
// Splits 0 to 1 into equal bands, one per colour: 0.5 of six colours gives index 3. Values outside
// are clamped to the end colours. The palette must not be empty.
Rgba Pick(const Palette& p, float t) {
  int i = int(std::floor(t * p.size()));
  return p[std::clamp(i, 0, int(p.size()) - 1)];
}

// ---------------------------------------------------------------- tiles

struct Tile {
  Rgba px[kTile][kTile];  // [y][x], y = 0 at the top
  // Wraps both coordinates, so a mark running off one edge continues at the opposite one. Painters
  // use this for x + 1 at the last column and for cracks running past the bottom.
  Rgba& at(int x, int y) { return px[Wrap(y, kTile)][Wrap(x, kTile)]; }
};

// The palettes run from dark to light, which is what lets Pick treat its value as brightness.
// GrassTop also takes entries 0 and 5 directly, so this one needs six colours.
const Palette kGrass = Pal({0x2f6a1e, 0x3b7c25, 0x48902e, 0x56a237, 0x66b442, 0x78c44e});
const Palette kDirt = Pal({0x553720, 0x664328, 0x744d2f, 0x835936, 0x93663f});
const Palette kStone = Pal({0x676767, 0x747474, 0x7f7f7f, 0x8a8a8a, 0x969696});
const Palette kOak = Pal({0x8c5e31, 0x9a6938, 0xa77440, 0xb37f49, 0xbf8b53});
const Palette kBirch = Pal({0xcdb98a, 0xd6c495, 0xdecd9f, 0xe6d6aa, 0xede0b6});

// A noisy surface: low-frequency blotches plus per-pixel grain, quantised to the palette.
void Noisy(Tile& t, const Palette& p, int seed, float grain = 0.45f) {
  for (int y = 0; y < kTile; ++y)
    for (int x = 0; x < kTile; ++x) {
      float v = (1 - grain) * Fbm(x, y, seed) + grain * Rnd(x, y, seed + 99);
      // Blended noise gathers around the middle, so 0.2 to 0.8 is stretched over the whole
      // palette: 0.5 stays 0.5, and 0.2 or less takes the darkest colour.
      t.at(x, y) = Pick(p, std::clamp((v - 0.2f) / 0.6f, 0.f, 0.999f));
    }
}

void GrassTop(Tile& t, int seed) {
  Noisy(t, kGrass, seed, 0.42f);
  for (int y = 0; y < kTile; ++y)
    for (int x = 0; x < kTile; ++x) {
      // One draw decides between the cases: 6% of pixels become bright tips, the next 5% shade,
      // and half of the next 2% a paler green.
      float r = Rnd(x, y, seed + 5);
      if (r < 0.06f) t.at(x, y) = kGrass[5];                               // blade tips in the sun
      else if (r < 0.11f) t.at(x, y) = kGrass[0];                          // shade between blades
      else if (r < 0.13f && Rnd(x, y, seed + 6) < 0.5f) t.at(x, y) = Hex(0x8ccf58);
    }
}

void Dirt(Tile& t, int seed) {
  Noisy(t, kDirt, seed, 0.55f);
  for (int k = 0; k < 9; ++k) {  // small stones and dark crumbs
    // For scattered marks the hash takes the mark's number as x and the property wanted as y, so
    // each property gets an independent draw. Two marks may land on the same pixel.
    int x = int(Rnd(k, 1, seed) * 16), y = int(Rnd(k, 2, seed) * 16);
    if (k < 5) {
      t.at(x, y) = Hex(0x9b8a76);
      if (Rnd(k, 3, seed) < 0.5f) t.at(x + 1, y) = Hex(0x857462);
    } else {
      t.at(x, y) = Hex(0x40291a);
    }
  }
}

// A side face: the dirt tile under a cap that hangs down unevenly (grass or snow).
void CappedSide(Tile& t, int seed, const Palette& cap, Rgba edge, int depth) {
  // Has to come first: the cap overwrites part of the dirt, and the shadow below darkens the dirt
  // pixel it finds.
  Dirt(t, seed);
  for (int x = 0; x < kTile; ++x) {
    // The cap is depth to depth + 2 pixels deep, or 2 more with a drip. Keep depth between 1 and
    // 11, or the edge or the shadow would wrap to the opposite side of the tile.
    int d = depth + int(Rnd(x, 0, seed + 3) * 3);
    if (Rnd(x, 1, seed + 3) < 0.15f) d += 2;  // a longer drip here and there
    for (int y = 0; y < d; ++y) {
      float v = 0.5f * Rnd(x, y, seed + 4) + 0.5f * TileNoise(x, y, 4, seed + 8);
      t.at(x, y) = Pick(cap, std::clamp(v * 1.1f - 0.05f, 0.f, 0.999f));
    }
    t.at(x, d - 1) = edge;                              // the cap's shaded lower edge
    t.at(x, d) = Shade(t.at(x, d), 0.78f);              // its shadow on the dirt
    if (Rnd(x, 2, seed + 3) < 0.4f) t.at(x, 0) = cap.back();  // sunlit rim
  }
}

void Sand(Tile& t, int seed) {
  Noisy(t, Pal({0xd2bd85, 0xdbc78f, 0xe2d09b, 0xe9d9a8, 0xf0e3b8}), seed, 0.6f);
  for (int k = 0; k < 10; ++k)
    t.at(int(Rnd(k, 1, seed) * 16), int(Rnd(k, 2, seed) * 16)) =
        k < 6 ? Hex(0xc2ab72) : Hex(0xf7efd2);
}

const Palette kSnow = Pal({0xdbe5ef, 0xe5edf5, 0xedf3f9, 0xf5f9fc, 0xfdfeff});
void SnowTop(Tile& t, int seed) {
  Noisy(t, kSnow, seed, 0.35f);
  for (int k = 0; k < 6; ++k) t.at(int(Rnd(k, 1, seed) * 16), int(Rnd(k, 2, seed) * 16)) = Hex(0xffffff);
  for (int k = 0; k < 4; ++k) t.at(int(Rnd(k, 3, seed) * 16), int(Rnd(k, 4, seed) * 16)) = Hex(0xcfdbe8);
}

void Water(Tile& t, int seed) {
  for (int y = 0; y < kTile; ++y)
    for (int x = 0; x < kTile; ++x) {
      float n = Fbm(x, y, seed);
      // Stretches the noise before mixing, so more pixels reach the pure end colours. Alpha is
      // mixed as well, and stays partly transparent.
      Rgba c = Mix(Hex(0x1f58b0, 168), Hex(0x3478cc, 176), std::clamp(n * 1.6f - 0.3f, 0.f, 1.f));
      // Wave crests: bands running across the tile, broken up by noise.
      float w = std::sin(2 * 3.14159265f * (x + 2 * y) / 16.f + 2.5f * TileNoise(x, y, 4, seed + 3));
      // The wave's phase gains one full turn across the tile and two down it, so crests meet at
      // the edges. Only the top of the sine shows: above 0.93 bright, 0.8 to 0.93 a softer flank.
      if (w > 0.93f) c = Hex(0x9ccaf2, 205);
      else if (w > 0.8f) c = Hex(0x5b98dc, 186);
      if (Rnd(x, y, seed + 9) < 0.025f) c = Hex(0xd2e8fb, 215);  // glints
      t.at(x, y) = c;
    }
}

void Bark(Tile& t, int seed, const Palette& p, bool birch) {
  for (int y = 0; y < kTile; ++y)
    for (int x = 0; x < kTile; ++x) {
      // Ridges run up the trunk: a smoothed value per column, stretched noise along it.
      auto colv = [&](int c) { return Rnd(Wrap(c, kTile), 0, seed); };
      // Averages each column with its neighbours, half the weight on itself, so ridges are wider
      // than one pixel.
      float col = 0.5f * colv(x) + 0.25f * (colv(x - 1) + colv(x + 1));
      // The weights add up to 1.05, and the 0.05 taken off in the next step brings the top back to
      // 1.
      float v = 0.5f * col + 0.3f * TileNoise(x * 2.f, y * 0.5f, 4, seed + 1) + 0.25f * Rnd(x, y, seed + 2);
      t.at(x, y) = Pick(p, std::clamp(v - 0.05f, 0.f, 0.999f));
    }
  // The else further down pairs with this test, since the braces of the loop body close off the
  // inner if.
  if (!birch)  // deep furrows broken into long strips, with a lit lip on their right
    for (int x = 0; x < kTile; ++x) {
      if (Rnd(x, 1, seed + 3) > 0.42f) continue;
      // A furrow is 5 to 13 pixels long and may run past the bottom, where it continues from the
      // top.
      int start = int(Rnd(x, 2, seed + 3) * 16), len = 5 + int(Rnd(x, 3, seed + 3) * 9);
      for (int i = 0; i < len; ++i) {
        int y = start + i;
        t.at(x, y) = Shade(p[0], 0.72f);
        // Brightens what is already there. If the next column has a furrow of its own, that is
        // painted later and covers this lip where they overlap.
        t.at(x + 1, y) = Shade(t.at(x + 1, y), 1.12f);
      }
    }
  else  // dark lenticels across the white bark
    for (int k = 0; k < 7; ++k) {
      int y = int(Rnd(k, 0, seed + 5) * 16), x = int(Rnd(k, 1, seed + 5) * 16);
      int len = 2 + int(Rnd(k, 2, seed + 5) * 4);
      for (int i = 0; i < len; ++i) t.at(x + i, y) = i == 0 || i == len - 1 ? Hex(0x57544c) : Hex(0x2d2b27);
    }
}

void Rings(Tile& t, int seed, const Palette& wood, const Palette& bark) {
  for (int y = 0; y < kTile; ++y)
    for (int x = 0; x < kTile; ++x) {
      // The centre 7.5 lies between pixels 7 and 8, which keeps the rings centred on a tile of
      // even width.
      float dx = x - 7.5f, dy = y - 7.5f;
      float r = std::sqrt(dx * dx + dy * dy) + 0.8f * TileNoise(x, y, 4, seed);
      // The sine repeats about every 3 pixels of radius; the noise added to r makes the rings
      // wobble.
      float ring = std::sin(r * 2.1f);
      Rgba c = Pick(wood, std::clamp(0.55f + 0.25f * Rnd(x, y, seed + 1) + 0.25f * ring, 0.f, 0.999f));
      if (ring > 0.75f) c = Shade(wood[0], 0.85f);
      t.at(x, y) = c;
      // Distance to the nearest border: 0 is the bark, 1 a darker line just inside it. The factor
      // 0.7 keeps the bark off the lightest colour of a five-colour palette.
      int edge = std::min({x, y, 15 - x, 15 - y});
      if (edge == 0) t.at(x, y) = Pick(bark, Rnd(x, y, seed + 2) * 0.7f);
      else if (edge == 1) t.at(x, y) = Shade(c, 0.82f);
    }
}

// Leaves: bright clusters with dark gaps, and see-through holes where clusters part.
void Leaves(Tile& t, int seed, const Palette& p) {
  Cells cells(4, seed);
  for (int y = 0; y < kTile; ++y)
    for (int x = 0; x < kTile; ++x) {
      float d1, d2, dx, dy;
      int id;
      // Adding 0.5 measures from the centre of the pixel; the points are in the same units.
      cells.Near(x + 0.5f, y + 0.5f, d1, d2, id, dx, dy);
      // Brightness falls from 1 at the cluster's point to 0 at 3.6 px, with a small gain on the
      // upper left. The 0.01 prevents a division by zero when a pixel centre lies on the point.
      float light = 1 - d1 / 3.6f + 0.12f * (-(dx + dy) / (d1 + 0.01f)) + 0.3f * (Rnd(x, y, seed + 1) - 0.5f);
      Rgba c = Pick(p, std::clamp(light, 0.f, 0.999f));
      // Where the two nearest points are almost equally far, the pixel lies on a border between
      // clusters. About 60% of such pixels are cleared, and 5% of the others; only alpha changes.
      bool gap = d2 - d1 < 0.9f || d1 > 3.3f;
      if (gap && Rnd(x, y, seed + 2) < 0.6f) c.a = 0;
      else if (Rnd(x, y, seed + 3) < 0.05f) c.a = 0;
      t.at(x, y) = c;
    }
}

void Stone(Tile& t, int seed) {
  Noisy(t, kStone, seed, 0.4f);
  for (int k = 0; k < 2; ++k) {  // hairline cracks
    int x = int(Rnd(k, 0, seed + 4) * 16), y = int(Rnd(k, 1, seed + 4) * 16);
    // A crack goes down one pixel at a time and steps right about half the time, so its pixels
    // stay connected.
    for (int s = 0; s < 5; ++s) {
      t.at(x, y) = Hex(0x5a5a5a);
      x += Rnd(k, s, seed + 5) < 0.5f ? 1 : 0;
      y += 1;
    }
  }
}

// Rounded stones in mortar, lit from the upper left.
void Cobble(Tile& t, int seed, int n, const Palette& p, Rgba mortar, float gapw) {
  Cells cells(n, seed, 0.9f);
  for (int y = 0; y < kTile; ++y)
    for (int x = 0; x < kTile; ++x) {
      float d1, d2, dx, dy;
      int id;
      cells.Near(x + 0.5f, y + 0.5f, d1, d2, id, dx, dy);
      // d2 - d1 is near 0 on the line between two stones and grows inwards, so gapw sets how wide
      // the mortar looks.
      if (d2 - d1 < gapw) {
        t.at(x, y) = Shade(mortar, 0.9f + 0.2f * Rnd(x, y, seed + 1));
        continue;
      }
      float base = Rnd(id, 0, seed + 2);
      // Dividing by the stone spacing gives large and small stones the same contrast: with n = 4,
      // an offset of (-1, -1) gives 0.5.
      float lit = -(dx + dy) / (16.f / n);
      float v = 0.35f + 0.3f * base + 0.35f * lit + 0.2f * (Rnd(x, y, seed + 3) - 0.5f);
      if (d2 - d1 < gapw + 0.8f) v -= 0.25f;  // the stone's rim falls off into the mortar
      t.at(x, y) = Pick(p, std::clamp(v, 0.f, 0.999f));
    }
}

// Courses of bricks with mortar joints. `h` course height, `w` brick width.
void Bricks(Tile& t, int seed, int h, int w, const Palette& p, Rgba mortar, bool bevel) {
  for (int y = 0; y < kTile; ++y)
    for (int x = 0; x < kTile; ++x) {
      int course = y / h, yy = y % h;
      int off = (course % 2) * (w / 2);
      // Odd courses shift by half a brick and wrap. With w = 8, the brick starting at x = 12
      // continues to x = 3 and keeps one colour, because both ends get the same number. w has to
      // divide 16 for that.
      int brick = Wrap(x + off, kTile) / w, xx = Wrap(x + off, kTile) % w;
      if (yy == h - 1 || xx == w - 1) {
        t.at(x, y) = Shade(mortar, 0.92f + 0.14f * Rnd(x, y, seed));
        continue;
      }
      float v = 0.2f + 0.5f * Rnd(brick, course, seed + 1) + 0.3f * Rnd(x, y, seed + 2);
      Rgba c = Pick(p, std::clamp(v, 0.f, 0.999f));
      if (bevel && (yy == 0 || xx == 0)) c = Shade(c, 1.12f);
      // Row h - 2 and column w - 2 are the last ones before the mortar, so these are the brick's
      // shaded edges.
      if (bevel && (yy == h - 2 || xx == w - 2)) c = Shade(c, 0.84f);
      if (!bevel && yy == 0) c = Shade(c, 1.08f);
      t.at(x, y) = c;
    }
}

// Four boards with running grain, staggered end joints and dark seams.
void Planks(Tile& t, int seed, const Palette& p, Rgba seam) {
  for (int y = 0; y < kTile; ++y)
    for (int x = 0; x < kTile; ++x) {
      int board = y / 4, yy = y % 4;
      int joint = int(Rnd(board, 0, seed) * 16);
      // Stretches the grain along the board: the full width is one lattice step, while each row
      // falls on its own lattice row, repeating every four.
      float grain = TileNoise(x * 0.25f, y * 4.f, 4, seed + 1);
      float v = 0.15f + 0.35f * Rnd(board, 1, seed) + 0.35f * grain + 0.2f * Rnd(x, y, seed + 2);
      Rgba c = Pick(p, std::clamp(v, 0.f, 0.999f));
      // x / 3 gives three neighbouring pixels the same draw, so streaks are up to 3 px long.
      if (Rnd(x / 3, y, seed + 3) < 0.12f) c = Shade(c, 0.86f);  // grain streaks
      // The seam replaces the shaded wood, and the end joint comes last but leaves the seam row
      // alone.
      if (yy == 3) c = seam;
      else if (yy == 0) c = Shade(c, 1.06f);
      if (x == joint && yy != 3) c = Shade(seam, 1.1f);
      t.at(x, y) = c;
    }
}

// Smooth furniture wood: fine long grain, no board seams.
void FurnitureWood(Tile& t, int seed, const Palette& p) {
  for (int y = 0; y < kTile; ++y)
    for (int x = 0; x < kTile; ++x) {
      float grain = std::sin(y * 1.3f + 2.2f * TileNoise(x, y, 2, seed)) * 0.5f + 0.5f;
      float v = 0.25f + 0.45f * grain + 0.25f * Rnd(x, y, seed + 1);
      t.at(x, y) = Pick(p, std::clamp(v, 0.f, 0.999f));
    }
}

void Wool(Tile& t, int seed, Rgba base) {
  for (int y = 0; y < kTile; ++y)
    for (int x = 0; x < kTile; ++x) {
      float k = 0.9f + 0.1f * Fbm(x, y, seed) + 0.08f * Rnd(x, y, seed + 1);
      // True where x and y are both even, one pixel in four.
      if ((x + (y % 2)) % 2 == 0 && y % 2 == 0) k += 0.04f;  // knit loops
      if ((x + y) % 4 == 0) k -= 0.03f;
      Rgba c = Shade(base, k);
      c.r = std::min(c.r, 255.f);
      c.g = std::min(c.g, 255.f);
      c.b = std::min(c.b, 255.f);
      t.at(x, y) = c;
    }
}

// A pane: frame of `fw` px, nearly clear glass with two diagonal glints.
void Pane(Tile& t, int x0, int y0, int x1, int y1, Rgba glass, Rgba glint) {
  for (int y = y0; y <= y1; ++y)
    for (int x = x0; x <= x1; ++x) {
      // d is constant along lines rising to the right. A 12 px pane has glints at d = 4, 5 and 7:
      // a double line, one pixel of clear glass, then a single line.
      int d = (x - x0) - (y1 - y);  // diagonal from the lower left
      int span = (x1 - x0) + 1;
      if (d == span / 3 || d == span / 3 + 1 || d == span / 3 + 3) t.at(x, y) = glint;
      else t.at(x, y) = glass;
    }
}
void Frame(Tile& t, int x0, int y0, int x1, int y1, Rgba c, Rgba lit, Rgba dark) {
  // Fills the middle too, so panes have to be painted after the frame.
  for (int y = y0; y <= y1; ++y)
    for (int x = x0; x <= x1; ++x) t.at(x, y) = c;
  for (int x = x0; x <= x1; ++x) t.at(x, y0) = lit, t.at(x, y1) = dark;
  // Runs after the top and bottom edges and so decides the corners: both left ones end lit, both
  // right ones dark.
  for (int y = y0; y <= y1; ++y) t.at(x0, y) = lit, t.at(x1, y) = dark;
}

void Window1(Tile& t) {
  Frame(t, 0, 0, 15, 15, Hex(0xe9e4da), Hex(0xffffff), Hex(0xb4ab9c));
  Pane(t, 2, 2, 13, 13, Hex(0xbfe0f2, 60), Hex(0xf2fbff, 190));
}
void Window2(Tile& t) {
  Rgba wood = Hex(0x6b4526), lit = Hex(0x8a5d36), dark = Hex(0x4a2f19);
  Frame(t, 0, 0, 15, 15, wood, lit, dark);
  // The bars take rows and columns 7 and 8, lit side first, which leaves four 6 x 6 openings
  // inside the frame for the panes below.
  for (int i = 0; i < 16; ++i) t.at(7, i) = wood, t.at(8, i) = dark, t.at(i, 7) = wood, t.at(i, 8) = dark;
  t.at(7, 7) = lit;
  Rgba glass = Hex(0xa8d3c8, 64), glint = Hex(0xeefcf6, 185);
  Pane(t, 1, 1, 6, 6, glass, glint);
  Pane(t, 9, 1, 14, 6, glass, glint);
  Pane(t, 1, 9, 6, 14, glass, glint);
  Pane(t, 9, 9, 14, 14, glass, glint);
}

// Frosted glass: a light, solid block (a cube the mesher treats as opaque must not show holes).
void FrostedGlass(Tile& t, int seed) {
  Noisy(t, Pal({0xc2dbe4, 0xcbe2ea, 0xd3e8ef, 0xdbeef4}), seed, 0.5f);
  for (int y = 1; y < 15; ++y)
    for (int x = 1; x < 15; ++x) {
      int d = x - (15 - y);
      if (d == 3 || d == 4 || d == -5) t.at(x, y) = Hex(0xf3fbfe);
    }
  for (int i = 0; i < 16; ++i)
    t.at(i, 0) = t.at(0, i) = Hex(0xeef7fa), t.at(i, 15) = t.at(15, i) = Hex(0xa7c3ce);
}

void Lamp(Tile& t) {
  for (int y = 0; y < kTile; ++y)
    for (int x = 0; x < kTile; ++x) {
      // The remainder repeats one glow in each 8 x 8 quarter. At a quarter's corner r is about
      // 0.99, and the factor 1.3 clamps it to full orange.
      float px = std::fmod(float(x), 8.f) - 3.5f, py = std::fmod(float(y), 8.f) - 3.5f;
      float r = std::sqrt(px * px + py * py) / 5.f;
      t.at(x, y) = Mix(Hex(0xfffbe0), Hex(0xf2a93b), std::clamp(r * r * 1.3f, 0.f, 1.f));
    }
  Rgba iron = Hex(0x3b3632), ironLit = Hex(0x5c554e);
  for (int i = 0; i < 16; ++i) {
    t.at(i, 0) = t.at(0, i) = ironLit;
    t.at(i, 15) = t.at(15, i) = iron;
    t.at(i, 7) = t.at(7, i) = ironLit;
    t.at(i, 8) = t.at(8, i) = iron;
  }
}

void Gravel(Tile& t, int seed) {
  Cells cells(5, seed, 1.0f);
  const Palette p = Pal({0x5d5955, 0x6f6a64, 0x807a73, 0x8f8a84, 0x9e9892, 0x7a6a5c, 0xa59483});
  for (int y = 0; y < kTile; ++y)
    for (int x = 0; x < kTile; ++x) {
      float d1, d2, dx, dy;
      int id;
      cells.Near(x + 0.5f, y + 0.5f, d1, d2, id, dx, dy);
      // All pixels nearest to one point share its id and so its colour. The hash picks from a
      // palette that is not sorted by brightness.
      Rgba c = p[Hash(id, 0, seed) % p.size()];
      if (d2 - d1 < 0.7f) c = Hex(0x4a4643);
      else if (dx + dy < -1.2f) c = Shade(c, 1.15f);
      else if (dx + dy > 1.4f) c = Shade(c, 0.82f);
      t.at(x, y) = c;
    }
}

// Stone with nuggets, one in most cells of a jittered 3 x 3 grid so they never clump.
void Ore(Tile& t, int seed, Rgba main, Rgba lit, Rgba dark) {
  Stone(t, seed);
  const char* shapes[3][3] = {{"mm.", "mmm", ".md"}, {".m.", "mmd", "md."}, {"...", "mm.", "md."}};
  for (int j = 0; j < 3; ++j)
    for (int i = 0; i < 3; ++i) {
      if (Rnd(i, j, seed + 20) < 0.3f) continue;
      // Squares are 5 px apart and the shift is 0 to 2, so a 3 px nugget ends at pixel 14 at most
      // and never wraps.
      int x0 = i * 5 + int(Rnd(i, j, seed + 21) * 3), y0 = j * 5 + int(Rnd(i, j, seed + 22) * 3);
      auto& sh = shapes[Hash(i, j, seed + 23) % 3];
      for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 3; ++x) {
          // A dot leaves the stone below as it was.
          char c = sh[y][x];
          if (c == 'm') t.at(x0 + x, y0 + y) = main;
          if (c == 'd') t.at(x0 + x, y0 + y) = dark;
        }
      for (int k = 0; k < 9; ++k)  // the nugget's first pixel catches the light
        if (sh[k / 3][k % 3] == 'm') {
          t.at(x0 + k % 3, y0 + k / 3) = lit;
          break;
        }
    }
}

void Bookshelf(Tile& t, int seed) {
  Planks(t, seed, kOak, Hex(0x5e3d1f));
  const Palette covers = Pal({0x8e2b26, 0x2d4f8a, 0x2f6b3a, 0x7a5222, 0x5a2d6e, 0xb08a2c, 0x2e6e72});
  for (int shelf = 0; shelf < 2; ++shelf) {
    int top = shelf == 0 ? 2 : 9, bottom = shelf == 0 ? 6 : 13;
    for (int y = top; y <= bottom; ++y)
      for (int x = 1; x < 15; ++x) t.at(x, y) = Hex(0x2a1a0e);  // the dark back of the shelf
    int x = 1, k = 0;
    while (x < 15) {
      // Widths are 1 to 3 px; the next line trims the last book so it stops before the right side
      // board at x = 15.
      int w = 1 + int(Rnd(k, shelf, seed) * 2.6f);
      w = std::min(w, 15 - x);
      int gap = Rnd(k, shelf + 5, seed) < 0.3f ? 1 : 0;
      Rgba c = covers[Hash(k, shelf, seed) % covers.size()];
      if (Rnd(k, shelf + 9, seed) < 0.12f) {  // an empty slot now and then
        // Both counters must move: the draws depend on k, so without a new k the same slot would
        // come up empty again and again.
        x += 1;
        ++k;
        continue;
      }
      for (int i = 0; i < w; ++i)
        for (int y = top + gap; y <= bottom; ++y) {
          // The left column of a spine is lit and the right one dark; a book one pixel wide is
          // only lit.
          Rgba b = i == 0 ? Shade(c, 1.18f) : (i == w - 1 && w > 1 ? Shade(c, 0.8f) : c);
          if (y == top + gap + 1) b = Mix(b, Hex(0xe0c878), 0.55f);  // the label band
          t.at(x + i, y) = b;
        }
      x += w;
      ++k;
    }
  }
  for (int i = 0; i < 16; ++i) t.at(i, 0) = t.at(i, 15) = Hex(0x5e3d1f), t.at(0, i) = t.at(15, i) = Hex(0x6e4826);
}

void Sandstone(Tile& t, int seed, bool top) {
  const Palette p = Pal({0xc9ad72, 0xd2b77c, 0xdac186, 0xe1ca91});
  Noisy(t, p, seed, 0.35f);
  if (top) {
    for (int i = 0; i < 16; ++i) t.at(i, 0) = t.at(0, i) = Hex(0xe8d4a0), t.at(i, 15) = t.at(15, i) = Hex(0xb39660);
    return;
  }
  for (int x = 0; x < kTile; ++x) {
    // A value from 0.7 up picks the two lightest of the four colours, giving a pale band at the
    // top.
    for (int y = 0; y < 3; ++y) t.at(x, y) = Pick(p, 0.7f + 0.3f * Rnd(x, y, seed + 1));
    t.at(x, 3) = Hex(0xb39660);
    t.at(x, 9) = Shade(t.at(x, 9), 0.9f);
    for (int y = 12; y < 16; ++y) t.at(x, y) = Shade(t.at(x, y), 0.9f);
    // Comes after the bottom rows are darkened, or the line would be darkened with them.
    t.at(x, 12) = Hex(0xb39660);
  }
}

// Overlapping shingles: rows of 4 px, each shingle lit at its top and shadowed below.
void RoofTiles(Tile& t, int seed) {
  const Palette p = Pal({0x8f3a22, 0xa3452a, 0xb35131, 0xc25e3a, 0xd06c45});
  Rgba shadow = Hex(0x5e2414);
  for (int y = 0; y < kTile; ++y)
    for (int x = 0; x < kTile; ++x) {
      int row = y / 4, yy = y % 4;
      // Odd rows shift by 2 px, half a shingle, and the wrap keeps a split shingle in one piece
      // across the edge.
      int xs = Wrap(x + (row % 2) * 2, kTile), shingle = xs / 4, xx = xs % 4;
      float v = 0.75f - 0.17f * yy + 0.25f * Rnd(shingle, row, seed) + 0.12f * Rnd(x, y, seed + 1);
      Rgba c = Pick(p, std::clamp(v, 0.f, 0.999f));
      if (yy == 3 || (yy == 2 && (xx == 0 || xx == 3))) c = shadow;  // rounded lower edge
      else if (xx == 3) c = Shade(c, 0.85f);
      t.at(x, y) = c;
    }
}

void Marble(Tile& t, int seed) {
  Noisy(t, Pal({0xe2e0db, 0xe8e6e1, 0xeeece8, 0xf4f3ef}), seed, 0.3f);
  for (int y = 0; y < kTile; ++y)
    for (int x = 0; x < kTile; ++x) {
      // Noise passes through 0.5 along thin winding lines, and the distance from 0.5 marks them: a
      // grey core with a paler border. Adding half of y to x slants the veins.
      float v = std::abs(Fbm(x + 0.5f * y, y, seed + 3) - 0.5f);
      if (v < 0.03f) t.at(x, y) = Hex(0x9a9a9e);
      else if (v < 0.06f) t.at(x, y) = Hex(0xc4c4c8);
    }
}

void Ice(Tile& t, int seed) {
  Noisy(t, Pal({0x8ab8e6, 0x95c1eb, 0xa0c9ef, 0xabd1f3, 0xbad9f6}), seed, 0.3f);
  for (int k = 0; k < 2; ++k) {  // long pale cracks wandering across the tile
    float x = Rnd(k, 0, seed + 4) * 16, y = 0, dir = Rnd(k, 1, seed + 4) < 0.5f ? 0.6f : -0.6f;
    for (int s = 0; s < 16; ++s) {
      t.at(int(x), int(y)) = Hex(0xe4f2fd);
      if (Rnd(k, s, seed + 5) < 0.2f) dir = -dir;
      // The drift is 0.6 px per row, so a crack leans to one side until a 20% draw turns it round.
      x += dir;
      y += 1;
    }
  }
  for (int k = 0; k < 5; ++k) t.at(int(Rnd(k, 2, seed) * 16), int(Rnd(k, 3, seed) * 16)) = Hex(0xf4faff);
}

// ---- plants and icons: pixel drawings on a transparent tile

void Put(Tile& t, int x, int y, Rgba c) {
  // Clips where Tile::at would wrap, so a petal or blade past the edge is dropped and does not
  // turn up on the other side. The old pixel is replaced, not blended.
  if (x >= 0 && x < kTile && y >= 0 && y < kTile) t.px[y][x] = c;
}
// A stem from the ground up to `top`, swaying by `lean` px over its height.
void Stem(Tile& t, int x, int top, float lean, Rgba c) {
  // Multiplying by lean first keeps the division in floating point; (15 - y) / (16 - top) alone is
  // an integer division giving 0. For the stem at x = 5 with top 6 and lean -1, the tip moves by
  // -0.9, rounded to x = 4.
  for (int y = 15; y >= top; --y) Put(t, x + int(std::round(lean * (15 - y) / (16 - top))), y, c);
}
void Blossom(Tile& t, int cx, int cy, Rgba petal, Rgba dark, Rgba centre) {
  // The stamp is 4 x 4 with (cx, cy) at its second column and row. Plants draw stems first, so the
  // flower covers the tip.
  const char* shape[] = {".PP.", "PPPP", "PcPP", ".DD."};
  for (int j = 0; j < 4; ++j)
    for (int i = 0; i < 4; ++i) {
      char s = shape[j][i];
      if (s == 'P') Put(t, cx + i - 1, cy + j - 1, petal);
      if (s == 'D') Put(t, cx + i - 1, cy + j - 1, dark);
      if (s == 'c') Put(t, cx + i - 1, cy + j - 1, centre);
    }
}
void Leaf(Tile& t, int x, int y, int dir, Rgba c, Rgba lit) {
  // dir is -1 for a leaf to the left and 1 for the right; the leaf starts beside the stem and
  // rises by one pixel.
  Put(t, x + dir, y, c);
  Put(t, x + 2 * dir, y - 1, lit);
  Put(t, x + dir, y - 1, c);
}

void Poppies(Tile& t) {
  Rgba stem = Hex(0x3c7a24), lit = Hex(0x5fa23a);
  Stem(t, 5, 6, -1.f, stem);
  Stem(t, 10, 3, 1.f, stem);
  Leaf(t, 5, 12, -1, stem, lit);
  Leaf(t, 10, 11, 1, stem, lit);
  Leaf(t, 10, 8, -1, stem, lit);
  Blossom(t, 4, 4, Hex(0xd8322a), Hex(0x962019), Hex(0x2a1a12));
  Blossom(t, 10, 1, Hex(0xe8473a), Hex(0xa5251c), Hex(0x2a1a12));
}
void Dandelions(Tile& t) {
  Rgba stem = Hex(0x4a8a2a), lit = Hex(0x6fb243);
  Stem(t, 4, 7, 0.f, stem);
  Stem(t, 8, 4, 1.f, stem);
  Stem(t, 12, 8, -1.f, stem);
  Leaf(t, 8, 14, -1, stem, lit);
  Leaf(t, 8, 13, 1, stem, lit);
  Leaf(t, 12, 14, 1, stem, lit);
  Blossom(t, 4, 5, Hex(0xf6cf2e), Hex(0xc99a18), Hex(0xfff08a));
  Blossom(t, 9, 2, Hex(0xf9d93c), Hex(0xcfa01a), Hex(0xfff6a8));
  Blossom(t, 11, 6, Hex(0xf2c12a), Hex(0xc08d14), Hex(0xffe680));
}
// Blades fanning out from a clump, the outer ones shorter and bent further.
void Tuft(Tile& t, int seed) {
  for (int k = 0; k < 8; ++k) {
    float base = 2.f + 12.f * (k + 0.3f + 0.4f * Rnd(k, 0, seed)) / 8.f;
    float out = (base - 8.f) / 5.f;  // -1 at the left edge of the clump, +1 at the right
    // A blade in the middle can reach row 2 to 5, while one at the edge of the clump starts at row
    // 7 or lower.
    int top = 2 + int(std::abs(out) * 5 + Rnd(k, 1, seed) * 4);
    float lean = out * 4.f + (Rnd(k, 2, seed) - 0.5f) * 2.f;
    Rgba c = Pick(kGrass, 0.35f + 0.65f * Rnd(k, 3, seed));
    for (int y = 15; y >= top; --y) {
      float f = float(15 - y) / (16 - top);
      Rgba px = y <= top + 1 ? Shade(c, 1.18f) : (y > 12 ? Shade(c, 0.78f) : c);
      // Squaring f keeps the foot of the blade upright and puts most of the bend near the tip.
      Put(t, int(std::round(base + lean * f * f)), y, px);
    }
  }
}
void Cornflowers(Tile& t) {
  Rgba stem = Hex(0x3f7a30), lit = Hex(0x62a24a);
  Stem(t, 3, 5, 1.f, stem);
  Stem(t, 7, 8, 0.f, stem);
  Stem(t, 12, 4, -1.f, stem);
  Leaf(t, 7, 13, 1, stem, lit);
  Leaf(t, 3, 12, -1, stem, lit);
  Blossom(t, 4, 3, Hex(0x4f6ee0), Hex(0x33479c), Hex(0xd6def8));
  Blossom(t, 7, 6, Hex(0x8a58d6), Hex(0x5c3996), Hex(0xf0e0ff));
  Blossom(t, 11, 2, Hex(0x5a7cf0), Hex(0x3a50a8), Hex(0xdfe6ff));
}

// Icon pictures: one char per pixel; the legend maps chars to colours, '.' is clear.
void Picture(Tile& t, const std::array<const char*, 16>& rows, const std::map<char, Rgba>& legend) {
  for (const char* r : rows)
    if (std::string(r).size() != kTile) {
      std::fprintf(stderr, "picture row \"%s\" is not %d wide\n", r, kTile);
      std::exit(1);
    }
  for (int y = 0; y < kTile; ++y)
    for (int x = 0; x < kTile; ++x) {
      auto it = legend.find(rows[y][x]);
      // Characters without a legend entry leave the pixel as it was; a mistyped letter therefore
      // shows as a gap and gives no error.
      if (it != legend.end()) t.px[y][x] = it->second;
    }
}
// A capital letter is the lighter shade of its small one: r and R, b and B, g and G.
const std::map<char, Rgba> kWoodLegend = {
    {'o', Hex(0x3a2412)}, {'w', Hex(0x9a6a3a)}, {'l', Hex(0xc08f58)}, {'d', Hex(0x6e4826)},
    {'r', Hex(0xa8322c)}, {'R', Hex(0xd0514a)}, {'b', Hex(0x2f5a9e)}, {'B', Hex(0x5282cf)},
    {'g', Hex(0x2f7440)}, {'G', Hex(0x4fa262)}, {'p', Hex(0xf1e8d2)}, {'q', Hex(0xcfc3a6)}};

}  // namespace atlas
