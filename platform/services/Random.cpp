#include "platform/services/Random.h"

#include <chrono>
#include <random>

namespace by {
namespace {

// xorshift128: small, fast and good enough for gameplay draws.
Random::State SeedState(uint32_t seed) {
  // Spread the seed over four words with splitmix-style mixing so that nearby seeds give
  // unrelated sequences and the state is never all zero.
  Random::State st{};
  uint64_t x = seed;
  for (uint32_t& w : st.s) {
    x += 0x9E3779B97F4A7C15ull;
    uint64_t z = x;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    w = static_cast<uint32_t>(z ^ (z >> 31));
  }
  if ((st.s[0] | st.s[1] | st.s[2] | st.s[3]) == 0) st.s[0] = 1;
  return st;
}

Random::State& G() {
  static Random::State st = [] {
    std::random_device rd;
    uint32_t seed = rd() ^ static_cast<uint32_t>(
        std::chrono::steady_clock::now().time_since_epoch().count());
    return SeedState(seed);
  }();
  return st;
}

}  // namespace

uint32_t Random::Next() {
  State& st = G();
  uint32_t t = st.s[0] ^ (st.s[0] << 11);
  st.s[0] = st.s[1];
  st.s[1] = st.s[2];
  st.s[2] = st.s[3];
  st.s[3] = st.s[3] ^ (st.s[3] >> 19) ^ t ^ (t >> 8);
  return st.s[3];
}

void Random::InitState(int seed) { G() = SeedState(static_cast<uint32_t>(seed)); }

int Random::Range(int min, int max) {
  if (max <= min) return min;
  // The span can be up to 2^32 - 1; a 32x32 -> 64-bit multiply maps a draw onto it evenly
  // enough without a modulo.
  uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(max) - static_cast<int64_t>(min));
  uint64_t offset = (static_cast<uint64_t>(Next()) * span) >> 32;
  return static_cast<int>(static_cast<int64_t>(min) + static_cast<int64_t>(offset));
}

float Random::value() {
  // 23 bits over 2^23 - 1 steps: both 0 and 1 are reachable.
  return static_cast<float>(Next() >> 9) * (1.0f / 8388607.0f);
}

float Random::Range(float min, float max) {
  float t = value();
  // This blend gives exactly min at t = 0 and exactly max at t = 1.
  float v = min * (1.0f - t) + max * t;
  float lo = min < max ? min : max, hi = min < max ? max : min;
  return v < lo ? lo : (v > hi ? hi : v);
}

Random::State Random::state() { return G(); }
void Random::SetState(const State& s) { G() = s; }

}  // namespace by
