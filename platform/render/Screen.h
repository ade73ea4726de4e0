// The size of the drawing surface in pixels, set by the window (or the headless size) and
// read by the camera and the canvas; and the density the system reports for it. Main thread.
#pragma once

namespace by {

struct Screen {
  static inline int width = 1280;
  static inline int height = 720;
  static inline float dpi = 96.0f;

  // Densities a real screen can report (dots per inch).
  static constexpr float kMinDpi = 1.0f;
  static constexpr float kMaxDpi = 10000.0f;
  // Sets the reported density; false (and no change) outside [kMinDpi, kMaxDpi] or NaN.
  static bool SetDpi(float d) {
    if (!(d >= kMinDpi && d <= kMaxDpi)) return false;
    dpi = d;
    return true;
  }
  // The size and density a fresh start has before a window reports its own (tests).
  static void Reset() {
    width = 1280;
    height = 720;
    dpi = 96.0f;
  }
};

}  // namespace by
