// Fuzz target of the font loader: any bytes are either refused with a reason or give a font
// whose metrics, kerning and glyph bitmaps can all be asked for without reading out of bounds.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz/FuzzCheck.h"
#include "platform/services/Log.h"
#include "platform/ui/Font.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  by::Log::SetEcho(false);
  by::Font font;
  std::string error;
  if (!font.LoadFromMemory(std::vector<uint8_t>(data, data + size), &error)) {
    FUZZ_CHECK(!error.empty());
    FUZZ_CHECK(!font.loaded());
    return 0;
  }
  FUZZ_CHECK(font.loaded());
  FUZZ_CHECK(std::isfinite(font.Ascent(16)) && std::isfinite(font.LineHeight(16)));
  // Codepoints the game shows, some the font may lack, and the edges of the Unicode range.
  const uint32_t cps[] = {0, ' ', 'A', 'g', 'W', 0xE9, 0x263A, 0xFFFD, 0xFFFF, 0x1F600, 0x10FFFF, 0x110000};
  uint32_t prev = 'A';
  for (uint32_t cp : cps) {
    FUZZ_CHECK(std::isfinite(font.Advance(cp, 16)));
    FUZZ_CHECK(std::isfinite(font.Kerning(prev, cp, 16)));
    const by::Font::Glyph& g = font.GetGlyph(cp, 12);
    FUZZ_CHECK(g.w >= 0 && g.h >= 0);
    prev = cp;
  }
  return 0;
}
