// Which block stands for each colour of an imported voxel model: the nearest block of the
// catalogue in CIELAB (where equal distances look about equally different) to the average
// colour of the block's top tile in the atlas. See-through blocks (water, leaves, windows,
// plants) and model blocks (chair, table, fence, books) never stand for a colour. A game
// maker's table of exact colours, "rrggbb block_name" a line, comes first. Main thread.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "persistence/VoxFile.h"
#include "world/BlockCatalogue.h"

namespace by {

class Texture2D;

struct Lab {
  double L = 0, a = 0, b = 0;
};
// sRGB (D65) to CIELAB.
Lab ToLab(uint8_t r, uint8_t g, uint8_t b);

struct BlockColour {
  uint8_t id = 0;
  std::string name;
  VoxColour average;
  Lab lab;
};

// Whether the block may stand for a colour (not empty, see-through or a model).
bool MapsColours(const std::string& block_name);

// The average colour of each mapping block's top tile (transparent texels left out); the
// atlas holds `uvsize` tiles a side, row 0 at the bottom.
std::vector<BlockColour> AverageTopColours(const Texture2D& atlas, int uvsize, const std::vector<std::string>& names,
                                           const std::vector<TileRow>& rows);

class VoxColourTable {
 public:
  std::vector<BlockColour> blocks;
  // 0xrrggbb -> block id, before any nearest match.
  std::map<uint32_t, uint8_t> exact;

  // Reads "rrggbb name" lines (an optional '#' before the digits); a line whose first word
  // starts with '#' and is not '#' and six hex digits ("# note", "#Exact") is a comment, and
  // so is an empty one. Later lines win. Bad lines are reported as "line N: why".
  std::vector<std::string> AddOverrides(std::string_view text, const std::vector<std::string>& names);
  // The block for a colour; 0 when the table has no block at all.
  uint8_t Map(VoxColour c) const;
};

}  // namespace by
