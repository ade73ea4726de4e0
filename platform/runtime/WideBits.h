// The CPU-specific bit tricks of the chunk mesher, each with a portable twin: 128-bit
// masks (one bit per cell of a column), four-float vectors and their unaligned stores, the
// run-start scan of a byte column and the lowest and highest bytes of a buffer, lane by
// lane. Every target builds the portable versions; the fast ones are used where the
// compiler and CPU have them, and the unit tests check that both give the same answers.
// Pure functions, any thread.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__) && !defined(BY_WIDE_PORTABLE)
#include <emmintrin.h>
#elif defined(__ARM_NEON) && !defined(BY_WIDE_PORTABLE)
#include <arm_neon.h>
#endif

namespace by::wide {

// BY_WIDE_PORTABLE set forces the portable versions everywhere.

// ---- portable: plain C++ on any target ------------------------------------------------

namespace portable {

// 128 bits as two 64-bit halves.
struct Bits {
  uint64_t lo = 0, hi = 0;
  constexpr Bits() = default;
  constexpr Bits(uint64_t v) : lo(v) {}  // NOLINT: widens like an integer
  constexpr Bits(uint64_t h, uint64_t l) : lo(l), hi(h) {}
  constexpr explicit operator bool() const { return (lo | hi) != 0; }
  constexpr explicit operator uint64_t() const { return lo; }
  friend constexpr Bits operator&(Bits a, Bits b) { return {a.hi & b.hi, a.lo & b.lo}; }
  friend constexpr Bits operator|(Bits a, Bits b) { return {a.hi | b.hi, a.lo | b.lo}; }
  friend constexpr Bits operator^(Bits a, Bits b) { return {a.hi ^ b.hi, a.lo ^ b.lo}; }
  friend constexpr Bits operator~(Bits a) { return {~a.hi, ~a.lo}; }
  friend constexpr bool operator==(Bits a, Bits b) { return a.lo == b.lo && a.hi == b.hi; }
  // Shifts by 0..127, as for a 128-bit integer.
  friend constexpr Bits operator<<(Bits a, int n) {
    if (n == 0) return a;
    if (n >= 64) return {a.lo << (n - 64), 0};
    return {(a.hi << n) | (a.lo >> (64 - n)), a.lo << n};
  }
  friend constexpr Bits operator>>(Bits a, int n) {
    if (n == 0) return a;
    if (n >= 64) return {0, a.hi >> (n - 64)};
    return {a.hi >> n, (a.lo >> n) | (a.hi << (64 - n))};
  }
  constexpr Bits& operator&=(Bits b) { return *this = *this & b; }
  constexpr Bits& operator|=(Bits b) { return *this = *this | b; }
};
inline constexpr uint64_t Lo(Bits b) { return b.lo; }
inline constexpr uint64_t Hi(Bits b) { return b.hi; }
inline constexpr Bits Join(uint64_t hi, uint64_t lo) { return {hi, lo}; }
// b without its lowest set bit.
inline constexpr Bits DropLowest(Bits b) { return b.lo ? Bits(b.hi, b.lo & (b.lo - 1)) : Bits(b.hi & (b.hi - 1), 0); }

// Four floats, added and multiplied lane by lane.
struct F4 {
  float v[4];
  constexpr float operator[](int i) const { return v[i]; }
  friend constexpr F4 operator+(const F4& a, const F4& b) {
    return {{a.v[0] + b.v[0], a.v[1] + b.v[1], a.v[2] + b.v[2], a.v[3] + b.v[3]}};
  }
  friend constexpr F4 operator*(const F4& a, const F4& b) {
    return {{a.v[0] * b.v[0], a.v[1] * b.v[1], a.v[2] * b.v[2], a.v[3] * b.v[3]}};
  }
  constexpr F4& operator+=(const F4& b) { return *this = *this + b; }
};
inline constexpr F4 MakeF4(float a, float b, float c, float d) { return {{a, b, c, d}}; }
// Stores at any float alignment.
inline void Store(float* dst, const F4& v) { std::memcpy(dst, v.v, sizeof v.v); }
inline void Store4(int* dst, int a, int b, int c, int d) {
  const int v[4] = {a, b, c, d};
  std::memcpy(dst, v, sizeof v);
}
inline void Store2(int* dst, int a, int b) {
  const int v[2] = {a, b};
  std::memcpy(dst, v, sizeof v);
}

// Bit y of s[y / 64] set where byte y of a column differs from byte y - 1 (byte 0 compared
// with col[-1]), for bytes [0, n rounded up to 8), n <= 128. Eight bytes at a time: the
// top bit of each byte of t says "differs", and the multiply gathers those eight bits.
inline void RunStartsRaw(const uint8_t* col, int n, uint64_t s[2]) {
  s[0] = s[1] = 0;
  for (int i = 0; i * 8 < n; ++i) {
    uint64_t a, b;
    std::memcpy(&a, col + 8 * i, 8);
    std::memcpy(&b, col + 8 * i - 1, 8);
    const uint64_t d = a ^ b;
    const uint64_t t = (((d & 0x7f7f7f7f7f7f7f7full) + 0x7f7f7f7f7f7f7f7full) | d) & 0x8080808080808080ull;
    s[i >> 3] |= ((t >> 7) * 0x0102040810204080ull) >> 56 << (8 * (i & 7));
  }
}

// The lowest and the highest value of each of the 16 byte lanes over n blocks of 16 bytes
// at p (lo all 255 and hi all 0 when n is 0).
inline void ByteMinMax16(const uint8_t* p, size_t n, uint8_t lo[16], uint8_t hi[16]) {
  for (int k = 0; k < 16; ++k) lo[k] = 255, hi[k] = 0;
  for (size_t i = 0; i < n; ++i)
    for (int k = 0; k < 16; ++k) {
      const uint8_t v = p[16 * i + k];
      lo[k] = v < lo[k] ? v : lo[k];
      hi[k] = v > hi[k] ? v : hi[k];
    }
}

}  // namespace portable

// ---- native: the compiler's 128-bit integers and vector types, SSE2 or NEON -----------

namespace native {

#if defined(__SIZEOF_INT128__) && !defined(BY_WIDE_PORTABLE)
#define BY_WIDE_NATIVE_BITS 1
__extension__ typedef unsigned __int128 Bits;
inline constexpr uint64_t Lo(Bits b) { return static_cast<uint64_t>(b); }
inline constexpr uint64_t Hi(Bits b) { return static_cast<uint64_t>(b >> 64); }
inline constexpr Bits Join(uint64_t hi, uint64_t lo) { return (Bits(hi) << 64) | lo; }
inline constexpr Bits DropLowest(Bits b) { return b & (b - 1); }
#endif

#if defined(__GNUC__) && !defined(BY_WIDE_PORTABLE)
#define BY_WIDE_NATIVE_F4 1
// Four-lane vectors (SSE on desktop, NEON on phones). The unaligned twins are for stores
// into the mesh buffers: typed stores (not memcpy) let the compiler keep a writer's
// counters in registers, since a float store cannot change a size or a pointer.
typedef float F4 __attribute__((vector_size(16)));
typedef float F4U __attribute__((vector_size(16), aligned(4)));
typedef int I4U __attribute__((vector_size(16), aligned(4)));
typedef int I2U __attribute__((vector_size(8), aligned(4)));
inline F4 MakeF4(float a, float b, float c, float d) { return F4{a, b, c, d}; }
__attribute__((always_inline)) inline void Store(float* dst, const F4& v) { *reinterpret_cast<F4U*>(dst) = v; }
__attribute__((always_inline)) inline void Store4(int* dst, int a, int b, int c, int d) {
  *reinterpret_cast<I4U*>(dst) = I4U{a, b, c, d};
}
__attribute__((always_inline)) inline void Store2(int* dst, int a, int b) { *reinterpret_cast<I2U*>(dst) = I2U{a, b}; }
#endif

#if defined(__SSE2__) && !defined(BY_WIDE_PORTABLE)
#define BY_WIDE_NATIVE_RUNS 1
// As portable::RunStartsRaw, sixteen bytes at a time: bytes [0, n rounded up to 16).
inline void RunStartsRaw(const uint8_t* col, int n, uint64_t s[2]) {
  s[0] = s[1] = 0;
  for (int i = 0; i * 16 < n; ++i) {
    const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(col + 16 * i));
    const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(col + 16 * i - 1));
    const unsigned same = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(a, b)));
    s[i >> 2] |= static_cast<uint64_t>(~same & 0xffffu) << (16 * (i & 3));
  }
}
// As portable::ByteMinMax16, two blocks at a time into two pairs of running values.
#define BY_WIDE_NATIVE_MINMAX 1
inline void ByteMinMax16(const uint8_t* p, size_t n, uint8_t lo[16], uint8_t hi[16]) {
  __m128i lo0 = _mm_set1_epi8(-1), lo1 = lo0, hi0 = _mm_setzero_si128(), hi1 = hi0;
  size_t i = 0;
  for (; i + 2 <= n; i += 2) {
    const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16 * i));
    const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16 * i + 16));
    lo0 = _mm_min_epu8(lo0, a), hi0 = _mm_max_epu8(hi0, a);
    lo1 = _mm_min_epu8(lo1, b), hi1 = _mm_max_epu8(hi1, b);
  }
  if (i < n) {
    const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16 * i));
    lo0 = _mm_min_epu8(lo0, a), hi0 = _mm_max_epu8(hi0, a);
  }
  _mm_storeu_si128(reinterpret_cast<__m128i*>(lo), _mm_min_epu8(lo0, lo1));
  _mm_storeu_si128(reinterpret_cast<__m128i*>(hi), _mm_max_epu8(hi0, hi1));
}
#elif defined(__ARM_NEON) && !defined(BY_WIDE_PORTABLE)
#define BY_WIDE_NATIVE_RUNS 1
// The same with NEON (arm64, and ARMv7 phones): each byte equal to the one below keeps its
// bit of {1, 2, ..., 128}, in both halves, and three pairwise adds gather the halves into
// the two bytes of a 16-bit mask.
inline void RunStartsRaw(const uint8_t* col, int n, uint64_t s[2]) {
  static const uint8_t kLaneBits[16] = {1, 2, 4, 8, 16, 32, 64, 128, 1, 2, 4, 8, 16, 32, 64, 128};
  const uint8x16_t bits = vld1q_u8(kLaneBits);
  s[0] = s[1] = 0;
  for (int i = 0; i * 16 < n; ++i) {
    const uint8x16_t eq = vceqq_u8(vld1q_u8(col + 16 * i), vld1q_u8(col + 16 * i - 1));
    const uint8x16_t m = vandq_u8(eq, bits);
    uint8x8_t p = vpadd_u8(vget_low_u8(m), vget_high_u8(m));
    p = vpadd_u8(p, p);
    p = vpadd_u8(p, p);
    const unsigned same = vget_lane_u16(vreinterpret_u16_u8(p), 0);
    s[i >> 2] |= static_cast<uint64_t>(~same & 0xffffu) << (16 * (i & 3));
  }
}
#define BY_WIDE_NATIVE_MINMAX 1
inline void ByteMinMax16(const uint8_t* p, size_t n, uint8_t lo[16], uint8_t hi[16]) {
  uint8x16_t l = vdupq_n_u8(255), h = vdupq_n_u8(0);
  for (size_t i = 0; i < n; ++i) {
    const uint8x16_t a = vld1q_u8(p + 16 * i);
    l = vminq_u8(l, a), h = vmaxq_u8(h, a);
  }
  vst1q_u8(lo, l);
  vst1q_u8(hi, h);
}
#endif

}  // namespace native

// ---- the versions this build uses -----------------------------------------------------

#if defined(BY_WIDE_NATIVE_BITS)
using native::Bits;
using native::DropLowest;
using native::Hi;
using native::Join;
using native::Lo;
#else
using portable::Bits;
using portable::DropLowest;
using portable::Hi;
using portable::Join;
using portable::Lo;
#endif

#if defined(BY_WIDE_NATIVE_F4)
using native::F4;
using native::MakeF4;
using native::Store;
using native::Store2;
using native::Store4;
#else
using portable::F4;
using portable::MakeF4;
using portable::Store;
using portable::Store2;
using portable::Store4;
#endif

#if defined(BY_WIDE_NATIVE_MINMAX)
using native::ByteMinMax16;
#else
using portable::ByteMinMax16;
#endif

#if defined(BY_WIDE_NATIVE_RUNS)
using native::RunStartsRaw;
inline constexpr int RUN_STEP = 16;
#else
using portable::RunStartsRaw;
inline constexpr int RUN_STEP = 8;
#endif

// ---- helpers on either kind of mask ---------------------------------------------------

template <class B>
constexpr bool Any(B b) {
  return (Lo(b) | Hi(b)) != 0;
}
// Index of the lowest (highest) set bit; b must not be zero.
template <class B>
constexpr int LowestBit(B b) {
  const uint64_t lo = Lo(b);
  return lo ? std::countr_zero(lo) : 64 + std::countr_zero(Hi(b));
}
template <class B>
constexpr int HighestBit(B b) {
  const uint64_t hi = Hi(b);
  return hi ? 127 - std::countl_zero(hi) : 63 - std::countl_zero(Lo(b));
}
// The n lowest bits set (0 <= n <= 128).
template <class B>
constexpr B LowBits(int n) {
  if (n <= 0) return B(0);
  if (n >= 128) return ~B(0);
  if (n >= 64) return (B((uint64_t(1) << (n - 64)) - 1) << 64) | B(~uint64_t(0));
  return B((uint64_t(1) << n) - 1);
}

// Bit y of s[y / 64] set where cell y of a column starts a run of equal bytes (cell 0
// always does), for the first n cells (0 < n <= 128); the bits past n are clear. Reads
// col[-1] up to col[n rounded up to RUN_STEP, less one].
template <void (*Raw)(const uint8_t*, int, uint64_t*) = RunStartsRaw>
inline void RunStarts(const uint8_t* col, int n, uint64_t s[2]) {
  Raw(col, n, s);
  s[0] |= 1;
  if (n < 64) {
    s[0] &= (uint64_t(1) << n) - 1;
    s[1] = 0;
  } else if (n < 128) {
    s[1] &= (uint64_t(1) << (n - 64)) - 1;
  }
}

}  // namespace by::wide
