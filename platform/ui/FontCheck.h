// Checks TrueType font bytes before stb_truetype reads them. The library trusts every offset
// and count in the file, so a font cut short or damaged makes it read past the buffer; this
// walks every table and glyph it will touch and refuses what does not fit. Internal to
// platform/ui (Font.cpp and the font fuzz target); any thread, no state.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace by::detail {

struct FontTables {
  int num_glyphs = 0;        // glyph ids from 0 to num_glyphs - 1 are safe to ask for
  bool use_kern = false;     // the 'kern' table is whole (false: no kerning from it)
  bool use_gpos = false;     // the 'GPOS' pair adjustments are whole (false: ignored)
};

// True if `data` is a single TrueType-outline font whose tables, glyphs and character map
// all lie inside the bytes. Repairs the character map's binary-search fields in place (they
// are derived values that the library trusts blindly). False with the reason otherwise.
bool CheckFontData(std::vector<uint8_t>& data, FontTables& out, std::string* why);

}  // namespace by::detail
