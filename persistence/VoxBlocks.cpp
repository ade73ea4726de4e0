/*
 * Finds a block id for an RGB colour. AverageTopColours reduces each usable block's top tile to
 * one average colour and its Lab value; AddOverrides reads hand-written colour-to-block pairs into
 * an exact table. Map tries that table first and otherwise takes the entry of `blocks` nearest in
 * Lab, so both sides of the comparison must come from ToLab.
 */
#include "persistence/VoxBlocks.h"

#include <cmath>
#include <limits>

#include "platform/render/Texture.h"
#include "persistence/Saves.h"
#include "platform/services/NumberText.h"
#include "platform/store/Files.h"

namespace by {

namespace {

double Linear(uint8_t c) {
  const double s = c / 255.0;
  return s <= 0.04045 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
}

// The two branches meet at t = (6/29)^3, about 0.00886, where both give 6/29. The straight part
// avoids the cube root's endless steepness near black.
double LabF(double t) {
  const double d = 6.0 / 29.0;
  return t > d * d * d ? std::cbrt(t) : t / (3 * d * d) + 4.0 / 29.0;
}

// The square root is left out because only the order of distances matters to Map.
double Distance2(const Lab& p, const Lab& q) {
  return (p.L - q.L) * (p.L - q.L) + (p.a - q.a) * (p.a - q.a) + (p.b - q.b) * (p.b - q.b);
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

Lab ToLab(uint8_t r, uint8_t g, uint8_t b) {
  const double R = Linear(r), G = Linear(g), B = Linear(b);
  // sRGB primaries to XYZ, then relative to the D65 white.
  const double X = (0.4124564 * R + 0.3575761 * G + 0.1804375 * B) / 0.95047;
  const double Y = 0.2126729 * R + 0.7151522 * G + 0.0721750 * B;
  const double Z = (0.0193339 * R + 0.1191920 * G + 0.9503041 * B) / 1.08883;
  const double fx = LabF(X), fy = LabF(Y), fz = LabF(Z);
  // White has fy = 1 and so L = 100; black has fy = 4/29 and so L = 0.
  return {116 * fy - 16, 500 * (fx - fy), 200 * (fy - fz)};
}

// Whole names are compared, so a new variant of a listed block needs its own entry. AddOverrides
// does not ask this function, so an override may still name a block left out here.
bool MapsColours(const std::string& n) {
  static const char* const kLeftOut[] = {"empty",   "water",   "leaves",  "leaves_2", "leaves_3", "window",
                                         "window_2", "plant_1", "plant_2", "plant_3",  "plant_4",  "chair",
                                         "table",   "fence",   "books",
                                         // The terrain's unfinished top; dirt_top is the same block.
                                         "grass"};
  if (n.empty()) return false;
  for (const char* k : kLeftOut)
    if (n == k) return false;
  return true;
}

std::vector<BlockColour> AverageTopColours(const Texture2D& atlas, int uvsize, const std::vector<std::string>& names,
                                           const std::vector<TileRow>& rows) {
  std::vector<BlockColour> out;
  // Rules out a division by zero and a tile size of 0 just below.
  if (uvsize < 1 || atlas.width < uvsize || atlas.height < uvsize || atlas.pixels.empty()) return out;
  const int tile = atlas.width / uvsize;
  // Ids must fit in a uint8_t, hence the stop at 256; names and rows are matched by index.
  for (size_t id = 0; id < names.size() && id < rows.size() && id < 256; ++id) {
    if (!MapsColours(names[id])) continue;
    const int u = rows[id][4], v = rows[id][5];  // the top face
    // A tile reaching outside the atlas drops its block instead of reading past the pixels. With
    // 16-pixel tiles, u = 3 and v = 1 cover x 48 to 63 and y 16 to 31.
    if (u < 0 || v < 0 || (u + 1) * tile > atlas.width || (v + 1) * tile > atlas.height) continue;
    double sum[3] = {0, 0, 0};
    long count = 0;
    for (int y = v * tile; y < (v + 1) * tile; ++y)
      for (int x = u * tile; x < (u + 1) * tile; ++x) {
        const uint8_t* p = atlas.At(x, y);
        // Fully transparent pixels would pull the average towards their hidden colour. Any other
        // alpha counts in full, and a tile with no visible pixel gives no entry.
        if (p[3] == 0) continue;
        for (int k = 0; k < 3; ++k) sum[k] += p[k];
        ++count;
      }
    if (count == 0) continue;
    BlockColour bc;
    bc.id = static_cast<uint8_t>(id);
    bc.name = names[id];
    auto avg = [&](int k) { return static_cast<uint8_t>(std::lround(sum[k] / static_cast<double>(count))); };
    bc.average = {avg(0), avg(1), avg(2), 255};
    bc.lab = ToLab(bc.average.r, bc.average.g, bc.average.b);
    out.push_back(bc);
  }
  return out;
}

std::vector<std::string> VoxColourTable::AddOverrides(std::string_view text, const std::vector<std::string>& names) {
  std::vector<std::string> errors;
  size_t line_no = 0;
  for (const std::string& line : Files::SplitLines(std::string(text))) {
    ++line_no;
    const auto f = SplitFields(line);
    if (f.empty()) continue;
    // "#" opens either a comment or a colour: only "#" plus exactly six hex digits goes on as a
    // colour, so "#ff8000 bricks" is an override and "# bricks" is skipped.
    if (f[0][0] == '#') {
      bool colour = f[0].size() == 7;
      for (size_t i = 1; colour && i < 7; ++i) colour = HexDigit(f[0][i]) >= 0;
      if (!colour) continue;  // a comment
    }
    const std::string where = "line " + FormatInt(static_cast<long long>(line_no)) + ": ";
    std::string_view hex = f[0];
    if (!hex.empty() && hex[0] == '#') hex.remove_prefix(1);
    uint32_t rgb = 0;
    bool ok = hex.size() == 6 && f.size() == 2;
    for (size_t i = 0; ok && i < 6; ++i) {
      const int d = HexDigit(hex[i]);
      ok = d >= 0;
      // Builds the same key as Map does from bytes: "ff8000" becomes 0xff8000, red in the high
      // byte.
      rgb = rgb * 16 + static_cast<uint32_t>(d < 0 ? 0 : d);
    }
    if (!ok) {
      errors.push_back(where + "not \"rrggbb block_name\"");
      continue;
    }
    const uint8_t id = GetBlockIndex(names, std::string(f[1]));
    // Index 0 is taken as "not found", so no override can lead to block 0.
    if (id == 0) {
      errors.push_back(where + "no block is named \"" + std::string(f[1]) + "\"");
      continue;
    }
    // A later line for the same colour replaces the earlier one.
    exact[rgb] = id;
  }
  return errors;
}

uint8_t VoxColourTable::Map(VoxColour c) const {
  const uint32_t rgb = (uint32_t(c.r) << 16) | (uint32_t(c.g) << 8) | c.b;
  if (auto it = exact.find(rgb); it != exact.end()) return it->second;
  const Lab lab = ToLab(c.r, c.g, c.b);
  // With no exact match and no blocks to compare, the answer stays 0.
  uint8_t best = 0;
  double best_d = std::numeric_limits<double>::max();
  for (const BlockColour& b : blocks) {
    const double d = Distance2(lab, b.lab);
    if (d < best_d) {  // a tie keeps the earlier block of the catalogue
      best_d = d;
      best = b.id;
    }
  }
  return best;
}

}  // namespace by
