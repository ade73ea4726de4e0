#include "platform/services/Noise.h"

#include <array>
#include <cmath>
#include <cstdint>

// The same seed must give the same terrain on every device: no fused multiply-adds, whose
// rounding differs from separate steps. (GCC in ISO mode already keeps them apart.)
#if defined(__clang__)
#pragma STDC FP_CONTRACT OFF
#endif

namespace by {
namespace {

// A fixed shuffle of 0..255, doubled so that perm[i + 1] never needs a wrap. Made at compile
// time from a constant seed: the terrain of a world seed is the same on every build and device.
constexpr std::array<uint8_t, 512> MakePermutation() {
  std::array<uint8_t, 512> p{};
  for (int i = 0; i < 256; ++i) p[i] = static_cast<uint8_t>(i);
  uint32_t s = 0x2545F491u;
  for (int i = 255; i > 0; --i) {
    s = s * 1664525u + 1013904223u;
    int j = static_cast<int>((s >> 8) % static_cast<uint32_t>(i + 1));
    uint8_t t = p[i];
    p[i] = p[j];
    p[j] = t;
  }
  for (int i = 0; i < 256; ++i) p[256 + i] = p[i];
  return p;
}
constexpr std::array<uint8_t, 512> kPerm = MakePermutation();

// Eight unit gradients, 45 degrees apart. With unit gradients the 2-D noise stays within
// +-sqrt(1/2), which the final mapping turns into [0, 1].
constexpr float kD = 0.70710678f;
constexpr float kGradX[8] = {1, kD, 0, -kD, -1, -kD, 0, kD};
constexpr float kGradY[8] = {0, kD, 1, kD, 0, -kD, -1, -kD};

inline float Grad(uint8_t h, float x, float y) { return kGradX[h & 7] * x + kGradY[h & 7] * y; }
inline float Fade(float t) { return t * t * t * (t * (t * 6 - 15) + 10); }
inline float Lerp(float a, float b, float t) { return a + t * (b - a); }

// Whole part (toward -inf) and fraction of one coordinate. Huge values are first reduced by
// the period, which is exact for floats that large (they are whole numbers).
inline void Split(float v, int& cell, float& frac) {
  if (!(std::fabs(v) < 1.0e9f)) v = std::isfinite(v) ? std::fmod(v, 256.0f) : 0.0f;
  int i = static_cast<int>(v);
  if (v < static_cast<float>(i)) --i;
  cell = i & 255;
  frac = v - static_cast<float>(i);
}

}  // namespace

float PerlinNoise(float x, float y) {
  int xi, yi;
  float xf, yf;
  Split(x, xi, xf);
  Split(y, yi, yf);
  uint8_t a = kPerm[xi], b = kPerm[xi + 1];
  uint8_t aa = kPerm[a + yi], ab = kPerm[a + yi + 1];
  uint8_t ba = kPerm[b + yi], bb = kPerm[b + yi + 1];
  float u = Fade(xf), v = Fade(yf);
  float n = Lerp(Lerp(Grad(aa, xf, yf), Grad(ba, xf - 1, yf), u),
                 Lerp(Grad(ab, xf, yf - 1), Grad(bb, xf - 1, yf - 1), u), v);
  return 0.5f + n * kD;
}

}  // namespace by
