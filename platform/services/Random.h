// The one uniform random source of the game (headings, sayings, the world seed). Seeded from the
// system at start-up; tests and the scripted run's --random-seed call InitState for a
// repeatable run. Main thread.
#pragma once

#include <cstdint>

namespace by {

class Random {
 public:
  // Same seed, same sequence of draws.
  static void InitState(int seed);
  // A whole number in [min, max); min when max <= min.
  static int Range(int min, int max);
  // A float in [min, max], both ends included (also when max < min: then in [max, min]).
  static float Range(float min, float max);
  // A float in [0, 1], both ends included.
  static float value();

  // The generator's state, so a caller can draw without disturbing the sequence.
  struct State {
    uint32_t s[4];
  };
  static State state();
  static void SetState(const State& s);

 private:
  static uint32_t Next();
};

}  // namespace by
