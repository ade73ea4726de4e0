// Game time as every behaviour reads it. Written only by Runtime::Frame; main thread.
#pragma once

#include <cstdint>

namespace by {

struct Time {
  // Scaled frame time; inside physics-step calls it is the fixed step.
  static inline float deltaTime = 0.0f;
  static inline float unscaledDeltaTime = 0.0f;
  // Game time at the start of the current frame (sum of scaled frame times).
  static inline double time = 0.0;
  static inline double unscaledTime = 0.0;
  static inline float fixedDeltaTime = 0.02f;
  // The most game time the physics steps may catch up in one frame.
  static inline float maximumDeltaTime = 0.3333f;
  static inline float timeScale = 1.0f;
  static inline int64_t frameCount = 0;
  static void Reset() {
    deltaTime = unscaledDeltaTime = 0.0f;
    time = unscaledTime = 0.0;
    fixedDeltaTime = 0.02f;
    maximumDeltaTime = 0.3333f;
    timeScale = 1.0f;
    frameCount = 0;
  }
};

}  // namespace by
