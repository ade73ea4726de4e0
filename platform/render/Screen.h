// The size of the drawing surface in pixels and its density, set by the window (or the
// headless size) and read by the camera and the canvas. Main thread.
#pragma once

namespace by {

struct Screen {
  // What a desktop monitor has; used wherever the platform reports no density (headless
  // and offscreen runs, a display that will not say).
  static constexpr float kDefaultDpi = 96.0f;

  static inline int width = 1280;
  static inline int height = 720;
  // Pixels per inch on the glass.
  static inline float dpi = kDefaultDpi;

  // Sets the density (the window's report, or a scripted run that plays a given device); a
  // value that is not a positive number means "unknown" and restores the default.
  static void SetDpi(float value) { dpi = value > 0.0f && value < 1e5f ? value : kDefaultDpi; }

  // The size and density of a fresh start, before a window reports its own (tests).
  static void Reset() {
    width = 1280;
    height = 720;
    dpi = kDefaultDpi;
  }
};

}  // namespace by
