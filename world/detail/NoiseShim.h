// Stand-ins for the engine's Perlin noise and random source, with the same signatures, so
// the world builds before platform/services/Noise.h and Random.h exist. To switch: include
// those headers in world/Chunk.cpp and drop this file. World code only; any thread.
#pragma once

#include <array>
#include <cmath>
#include <cstdint>

namespace by::shim {

namespace detail {
inline const std::array<uint8_t, 512>& Perm() {
  static const std::array<uint8_t, 512> p = [] {
    std::array<uint8_t, 512> t{};
    std::array<uint8_t, 256> base{};
    for (int i = 0; i < 256; ++i) base[i] = static_cast<uint8_t>(i);
    uint32_t s = 0x2545F491u;
    for (int i = 255; i > 0; --i) {  // fixed shuffle: the same noise on every run
      s ^= s << 13;
      s ^= s >> 17;
      s ^= s << 5;
      int j = static_cast<int>(s % static_cast<uint32_t>(i + 1));
      std::swap(base[i], base[j]);
    }
    for (int i = 0; i < 512; ++i) t[i] = base[i & 255];
    return t;
  }();
  return p;
}
inline float FloorF(float v) {
  float t = static_cast<float>(static_cast<int64_t>(v));
  return t > v ? t - 1.0f : t;
}
inline float Fade(float t) { return t * t * t * (t * (t * 6 - 15) + 10); }
inline float Grad(int h, float x, float y) {
  switch (h & 7) {
    case 0: return x + y;
    case 1: return -x + y;
    case 2: return x - y;
    case 3: return -x - y;
    case 4: return x;
    case 5: return -x;
    case 6: return y;
    default: return -y;
  }
}
}  // namespace detail

// Two-dimensional gradient noise, deterministic, about 0..1, period 256.
inline float PerlinNoise(float x, float y) {
  const auto& p = detail::Perm();
  if (!(std::fabs(x) < 1e15f) || !(std::fabs(y) < 1e15f)) return 0.5f;
  float fx = detail::FloorF(x), fy = detail::FloorF(y);
  int xi = static_cast<int>(static_cast<int64_t>(fx) & 255);
  int yi = static_cast<int>(static_cast<int64_t>(fy) & 255);
  float xf = x - fx, yf = y - fy;
  float u = detail::Fade(xf), v = detail::Fade(yf);
  int aa = p[p[xi] + yi], ab = p[p[xi] + yi + 1];
  int ba = p[p[xi + 1] + yi], bb = p[p[xi + 1] + yi + 1];
  float x1 = detail::Grad(aa, xf, yf) + u * (detail::Grad(ba, xf - 1, yf) - detail::Grad(aa, xf, yf));
  float x2 = detail::Grad(ab, xf, yf - 1) +
             u * (detail::Grad(bb, xf - 1, yf - 1) - detail::Grad(ab, xf, yf - 1));
  float n = x1 + v * (x2 - x1);  // about -1..1
  return n * 0.5f + 0.5f;
}

// A seedable uniform source: Range(int) in [min, max), Range(float) in [min, max].
struct Random {
  static inline uint64_t state = 0x853c49e6748fea9bull;
  static void InitState(int seed) { state = static_cast<uint64_t>(static_cast<uint32_t>(seed)) * 0x9E3779B97F4A7C15ull + 1; }
  static uint32_t Next() {
    state = state * 6364136223846793005ull + 1442695040888963407ull;
    uint32_t x = static_cast<uint32_t>(((state >> 18) ^ state) >> 27);
    uint32_t rot = static_cast<uint32_t>(state >> 59);
    return (x >> rot) | (x << ((32 - rot) & 31));
  }
  static int Range(int min, int max) {
    if (max <= min) return min;
    return min + static_cast<int>(Next() % static_cast<uint32_t>(max - min));
  }
  static float value() { return static_cast<float>(Next()) / 4294967295.0f; }
  static float Range(float min, float max) { return min + (max - min) * value(); }
};

}  // namespace by::shim
