// The size of the drawing surface in pixels, set by the window (or the headless size) and
// read by the camera and the canvas. Main thread.
#pragma once

namespace by {

struct Screen {
  static inline int width = 1280;
  static inline int height = 720;
  static inline float dpi = 96.0f;
};

}  // namespace by
