#include "platform/runtime/WideBits.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <vector>

namespace by::wide {
namespace {

// A column as terrain and edits make it: a few runs of a handful of ids, with the odd
// single cell between them, sometimes noisy all the way up.
std::vector<uint8_t> RandomColumn(std::mt19937& rng, int n) {
  std::vector<uint8_t> col(static_cast<size_t>(n));
  const bool noisy = rng() % 8 == 0;
  for (int y = 0; y < n;) {
    const int run = noisy ? 1 : 1 + static_cast<int>(rng() % 40);
    const uint8_t id = static_cast<uint8_t>(rng() % 5 == 0 ? rng() % 256 : rng() % 4);
    for (int i = 0; i < run && y < n; ++i) col[static_cast<size_t>(y++)] = id;
  }
  return col;
}

// The plain answer: cell 0 and every cell unlike the one below it.
void ReferenceRunStarts(const uint8_t* col, int n, uint64_t s[2]) {
  s[0] = s[1] = 0;
  for (int y = 0; y < n; ++y)
    if (y == 0 || col[y] != col[y - 1]) s[y >> 6] |= uint64_t(1) << (y & 63);
}

TEST(WideBitsTest, RunStartsAgreeOnRandomColumns) {
  std::mt19937 rng(7);
  for (int round = 0; round < 4000; ++round) {
    const int n = 1 + static_cast<int>(rng() % 128);
    const std::vector<uint8_t> col = RandomColumn(rng, n);
    // Wide reads go one cell below and up to sixteen past the top: fill those with
    // garbage, which must not show in the result.
    std::vector<uint8_t> buf(16 + 128 + 16);
    for (uint8_t& b : buf) b = static_cast<uint8_t>(rng());
    std::memcpy(buf.data() + 16, col.data(), col.size());
    const uint8_t* p = buf.data() + 16;

    uint64_t want[2], got[2];
    ReferenceRunStarts(col.data(), n, want);
    RunStarts<portable::RunStartsRaw>(p, n, got);
    ASSERT_EQ(want[0], got[0]) << "portable, n " << n << " round " << round;
    ASSERT_EQ(want[1], got[1]) << "portable, n " << n << " round " << round;
    RunStarts(p, n, got);  // whichever this build uses
    ASSERT_EQ(want[0], got[0]) << "in use, n " << n << " round " << round;
    ASSERT_EQ(want[1], got[1]) << "in use, n " << n << " round " << round;
  }
}

uint64_t Random64(std::mt19937_64& rng) {
  // Sparse, dense and plain random masks: the halves' edges are where faults hide.
  switch (rng() % 4) {
    case 0: return rng() & rng() & rng();
    case 1: return rng() | rng() | rng();
    case 2: return rng() % 2 ? 0 : ~uint64_t(0);
    default: return rng();
  }
}

// The portable mask against the compiler's 128-bit integer, on every operation the mesher
// uses (or, where there is no such integer, against two halves worked out by hand).
TEST(WideBitsTest, PortableMasksMatchWideIntegers) {
  std::mt19937_64 rng(11);
  for (int round = 0; round < 2000; ++round) {
    const uint64_t ah = Random64(rng), al = Random64(rng), bh = Random64(rng), bl = Random64(rng);
    const portable::Bits a(ah, al), b(bh, bl);
    const int n = static_cast<int>(rng() % 128);
#if defined(BY_WIDE_NATIVE_BITS)
    const native::Bits na = native::Join(ah, al), nb = native::Join(bh, bl);
    auto same = [](portable::Bits p, native::Bits q) { return p.lo == native::Lo(q) && p.hi == native::Hi(q); };
    ASSERT_TRUE(same(a << n, na << n)) << n;
    ASSERT_TRUE(same(a >> n, na >> n)) << n;
    ASSERT_TRUE(same(a & b, na & nb));
    ASSERT_TRUE(same(a | b, na | nb));
    ASSERT_TRUE(same(a ^ b, na ^ nb));
    ASSERT_TRUE(same(~a, ~na));
    ASSERT_TRUE(same(LowBits<portable::Bits>(n), LowBits<native::Bits>(n))) << n;
    ASSERT_TRUE(same(LowBits<portable::Bits>(128), LowBits<native::Bits>(128)));
    ASSERT_EQ(Any(a), Any(na));
    if (Any(a)) {
      ASSERT_TRUE(same(portable::DropLowest(a), native::DropLowest(na)));
      ASSERT_EQ(LowestBit(a), LowestBit(na));
      ASSERT_EQ(HighestBit(a), HighestBit(na));
    }
#else
    const portable::Bits one(1);
    ASSERT_EQ((one << n).lo, n < 64 ? uint64_t(1) << n : 0) << n;
    ASSERT_EQ((one << n).hi, n >= 64 ? uint64_t(1) << (n - 64) : 0) << n;
    ASSERT_EQ(((one << n) >> n).lo, 1u) << n;
    ASSERT_EQ((a & b).hi, ah & bh);
    ASSERT_EQ((a | b).lo, al | bl);
#endif
    // Bit by bit, the scans and the low masks say what they mean.
    if (Any(a)) {
      int lowest = -1, highest = -1;
      for (int i = 0; i < 128; ++i)
        if (Any(a & (portable::Bits(1) << i))) {
          if (lowest < 0) lowest = i;
          highest = i;
        }
      ASSERT_EQ(LowestBit(a), lowest);
      ASSERT_EQ(HighestBit(a), highest);
      ASSERT_FALSE(Any(portable::DropLowest(a) & (portable::Bits(1) << lowest)));
    }
    const portable::Bits low = LowBits<portable::Bits>(n);
    ASSERT_EQ(n == 0 ? -1 : HighestBit(low), n - 1);
    ASSERT_EQ(n == 0 ? 0 : LowestBit(low), 0);
  }
}

TEST(WideBitsTest, VectorStoresMatchPortableStores) {
  std::mt19937 rng(3);
  std::uniform_real_distribution<float> d(-300.0f, 300.0f);
  for (int round = 0; round < 200; ++round) {
    float in[8];
    for (float& f : in) f = d(rng);
    const portable::F4 pa = portable::MakeF4(in[0], in[1], in[2], in[3]);
    const portable::F4 pb = portable::MakeF4(in[4], in[5], in[6], in[7]);
    portable::F4 ps = pa;
    ps += pb * pa;
    // Stores land at any float offset and touch only their own floats.
    float want[7] = {}, got[7] = {};
    portable::Store(want + 1, ps);
    int iwant[7] = {}, igot[7] = {};
    portable::Store4(iwant + 1, 1, 2, 3, 4);
    portable::Store2(iwant + 5, 5, 6);
    EXPECT_EQ(want[0], 0.0f);
    EXPECT_EQ(want[5], 0.0f);
    for (int i = 0; i < 4; ++i) EXPECT_FLOAT_EQ(want[1 + i], in[i] + in[4 + i] * in[i]);
    for (int i = 0; i < 7; ++i) EXPECT_EQ(iwant[i], i);
    const F4 a = MakeF4(in[0], in[1], in[2], in[3]), b = MakeF4(in[4], in[5], in[6], in[7]);
    F4 s = a;
    s += b * a;
    Store(got + 1, s);
    Store4(igot + 1, 1, 2, 3, 4);
    Store2(igot + 5, 5, 6);
    EXPECT_EQ(0, std::memcmp(want, got, sizeof want));
    EXPECT_EQ(0, std::memcmp(iwant, igot, sizeof iwant));
    EXPECT_EQ(s[2], ps[2]);
  }
}

TEST(WideBitsTest, ByteBoundsMatchAPlainScanForEveryLength) {
  // Odd and even block counts (the wide version takes two at a time), none, and values at
  // both ends of the byte range in any lane.
  std::mt19937 rng(5);
  std::vector<uint8_t> buf(16 * 40);
  for (size_t n = 0; n <= 40; ++n) {
    for (uint8_t& b : buf) b = static_cast<uint8_t>(rng() % 4 == 0 ? (rng() % 2 ? 0 : 255) : rng());
    uint8_t want_lo[16], want_hi[16], got_lo[16], got_hi[16];
    for (int k = 0; k < 16; ++k) {
      want_lo[k] = 255, want_hi[k] = 0;
      for (size_t i = 0; i < n; ++i) {
        want_lo[k] = std::min(want_lo[k], buf[16 * i + k]);
        want_hi[k] = std::max(want_hi[k], buf[16 * i + k]);
      }
    }
    portable::ByteMinMax16(buf.data(), n, got_lo, got_hi);
    EXPECT_EQ(0, std::memcmp(want_lo, got_lo, 16)) << "portable, n " << n;
    EXPECT_EQ(0, std::memcmp(want_hi, got_hi, 16)) << "portable, n " << n;
    ByteMinMax16(buf.data(), n, got_lo, got_hi);  // whichever this build uses
    EXPECT_EQ(0, std::memcmp(want_lo, got_lo, 16)) << "in use, n " << n;
    EXPECT_EQ(0, std::memcmp(want_hi, got_hi, 16)) << "in use, n " << n;
  }
}

}  // namespace
}  // namespace by::wide
