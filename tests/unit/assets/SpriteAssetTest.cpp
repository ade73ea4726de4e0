// The shipped interface sprites: present, 128 px square, and grey only so the canvas can tint
// them to any colour.
#include <gtest/gtest.h>

#include <string>

#include "platform/render/Texture.h"

using namespace by;

// Loads each listed PNG into a fresh texture and walks its pixels, counting those with some alpha
// and, among them, those whose red, green and blue bytes differ. A sprite passes when the first
// count is above zero and the second is zero.
TEST(SpriteAssetTest, EverySpriteIsASquareOfGreyOnClearGround) {
  const char* sprites[] = {"button",   "panel",    "btn_round",    "btn_forward", "btn_backward",
                           "btn_left", "btn_right", "btn_up",      "btn_down",    "btn_jump",
                           "btn_run",  "btn_fly",  "btn_switch",   "btn_add",     "btn_delete",
                           "btn_rotate", "btn_inventory", "btn_menu", "crosshair",
                           // held down (or switched on)
                           "btn_forward_pressed", "btn_backward_pressed", "btn_left_pressed",
                           "btn_right_pressed", "btn_up_pressed", "btn_down_pressed", "btn_jump_pressed",
                           "btn_run_pressed", "btn_fly_pressed"};
  for (const char* name : sprites) {
    SCOPED_TRACE(name);
    Texture2D t;
    std::string error;
    // The path is relative, so the test must run from the directory that holds assets. A failed
    // load ends the whole test here, as later checks need the pixels.
    ASSERT_TRUE(t.LoadPNG(std::string("assets/sprites/") + name + ".png", &error)) << error;
    EXPECT_EQ(t.width, 128);
    EXPECT_EQ(t.height, 128);
    int coloured = 0, drawn = 0;
    for (int y = 0; y < t.height; ++y)
      for (int x = 0; x < t.width; ++x) {
        const uint8_t* p = t.At(x, y);
        // Colour under zero alpha is never seen, so it may be anything.
        if (p[3] == 0) continue;
        ++drawn;
        if (p[0] != p[1] || p[1] != p[2]) ++coloured;
      }
    EXPECT_EQ(coloured, 0) << "a tinted sprite must be grey";
    EXPECT_GT(drawn, 0);
    EXPECT_EQ(t.At(0, 0)[3], 0) << "corners stay clear so rounded shapes show round";
  }
}
