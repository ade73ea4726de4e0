/*
 * Decodes PNG files into in-memory RGBA pixels, giving the texture a new version on success, and
 * holds the single UI draw list that the renderer draws and clears.
 */
#include "platform/render/Texture.h"

#include <cstring>
#include <string>

#include "platform/render/UiDraw.h"

#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#include <stb_image.h>

namespace by {

bool Texture2D::LoadPNG(const std::string& path, std::string* error) {
  int w = 0, h = 0, n = 0;
  // The header first: a damaged one can claim a size whose pixels would not fit in memory.
  if (stbi_info(path.c_str(), &w, &h, &n) && (w > kMaxSide || h > kMaxSide)) {
    if (error)
      *error = "cannot read image " + path + ": " + std::to_string(w) + " x " + std::to_string(h) +
               " is larger than " + std::to_string(kMaxSide) + " a side";
    return false;
  }
  // A setting global to stb_image, so it must come before the decode; without it row 0 would be
  // the top row.
  stbi_set_flip_vertically_on_load(1);
  // The final 4 forces RGBA output, while n still receives the file's own channel count.
  unsigned char* data = stbi_load(path.c_str(), &w, &h, &n, 4);
  if (!data) {
    if (error) *error = "cannot read image " + path + ": " + (stbi_failure_reason() ? stbi_failure_reason() : "?");
    return false;
  }
  Create(w, h, data);
  stbi_image_free(data);
  name = path;
  return true;
}

void Texture2D::Create(int w, int h, const uint8_t* rgba) {
  width = w;
  height = h;
  // With null rgba the texture stays transparent black; otherwise rgba must hold w * h * 4 bytes,
  // 16 for a 2 x 2 image.
  pixels.assign(static_cast<size_t>(w) * h * 4, 0);
  if (rgba) std::memcpy(pixels.data(), rgba, pixels.size());
  MarkChanged();
}

UiDrawList& CurrentUiDrawList() {
  static UiDrawList list;
  return list;
}

}  // namespace by
