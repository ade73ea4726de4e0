// The block catalogue's reader: turns the UV table text (one "tiles;name" line per block)
// into block names and tile rows, and looks block ids up by name. Called by GameCore at its
// creation and by tools and tests; pure functions, main thread.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace by {

// One block's tiles: (u, v) for the faces -z, +z, top, bottom, +x, -x, in that order.
using TileRow = std::array<int, 12>;

// A block id is a byte, so the catalogue holds at most this many entries.
inline constexpr int MAX_BLOCKS = 256;

// Appends every valid line of `text` to `names` and `rows` (which stay aligned: row i
// belongs to name i) and logs "read blocks: " with the name count. A line that is not
// valid (a tile part of neither 12 nor 2 integers, a piece that is not an integer, no
// name, or a block past the 256th) takes no id at all: it logs "UV parse error" and a
// second line naming the file line, so the ids of the lines after it stay aligned.
// Lines end at LF, CRLF or CR; none of them is part of a name.
void ParseUVTables(const std::string& text, std::vector<std::string>& names,
                   std::vector<TileRow>& rows);

// Whether the shipped table at `relative` (under the assets folder) can be read and names at
// least one block; false with the reason (missing, a folder, unreadable, no valid line). Logs
// nothing: the game checks this at start, before any world is built on an empty catalogue.
bool CheckBlockTable(const std::string& relative, std::string* error);

// Id of the first entry named exactly `str`, 0 if none (a linear scan, as the catalogue is
// small and never indexed).
uint8_t GetBlockIndex(const std::vector<std::string>& names, const std::string& str);

// A block given as its id (plain decimal) or its exact name, as actions and scripts name
// blocks. False with a reason when the catalogue has no such id ("256" never wraps to 0) or
// no such name.
bool ReadBlock(const std::vector<std::string>& names, const std::string& word, uint8_t& id,
               std::string* why);

}  // namespace by
