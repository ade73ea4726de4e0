/*
 * Checks the audio helpers that work without a device: reading a clip's length from WAV bytes, a
 * clock that can be held, and the position inside a clip for an elapsed time. The byte builder
 * appends in call order, so a case can put chunks in the wrong order, cut them short or give them
 * a false length. Times are passed in as numbers, so nothing here waits.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/audio/AudioDetail.h"

using namespace by;
using namespace by::audio_detail;

namespace {

// Builds RIFF/WAVE bytes chunk by chunk.
struct Wav {
  std::vector<uint8_t> b;
  Wav& Raw(const void* p, size_t n) {
    auto* c = static_cast<const uint8_t*>(p);
    b.insert(b.end(), c, c + n);
    return *this;
  }
  // Copies the number as it lies in memory, which gives RIFF's little-endian order only on a
  // little-endian host.
  Wav& U32(uint32_t v) { return Raw(&v, 4); }
  Wav& U16(uint16_t v) { return Raw(&v, 2); }
  // The RIFF size stays 0, so the accepted cases also show that the parser does not rely on it.
  Wav& Header() { return Raw("RIFF", 4).U32(0).Raw("WAVE", 4); }
  // Writes the 16-byte format body with a derived byte rate and frame size: stereo 16-bit at 8000
  // Hz gives 32000 bytes a second and 4 bytes a frame.
  Wav& Fmt(uint16_t format, uint16_t channels, uint32_t rate, uint16_t bits) {
    Raw("fmt ", 4).U32(16).U16(format).U16(channels).U32(rate);
    return U32(rate * channels * bits / 8).U16(uint16_t(channels * bits / 8)).U16(bits);
  }
  // `declared` goes into the header and `actual` zero bytes follow. They differ for cut-off data,
  // and for a pad byte, which the caller must count: LIST declares 3 and holds 4.
  Wav& Chunk(const char* id, uint32_t declared, uint32_t actual) {
    Raw(id, 4).U32(declared);
    b.insert(b.end(), actual, 0);
    return *this;
  }
};

}  // namespace

TEST(AudioDetailTest, WavHeadersGiveLengthAndBadFilesAreRefusedWithAReason) {
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
    bool ok;
    double seconds;
    const char* error;
  } cases[] = {
      {"mono 16-bit", Wav().Header().Fmt(1, 1, 8000, 16).Chunk("data", 16000, 16000).b, true, 1.0, ""},
      {"stereo 16-bit", Wav().Header().Fmt(1, 2, 8000, 16).Chunk("data", 16000, 16000).b, true, 0.5, ""},
      {"extra chunk of odd length before data is skipped with its pad byte",
       Wav().Header().Fmt(1, 1, 1000, 8).Chunk("LIST", 3, 4).Chunk("data", 250, 250).b, true, 0.25, ""},
      {"extensible format", Wav().Header().Fmt(0xFFFE, 1, 4000, 16).Chunk("data", 800, 800).b, true, 0.1, ""},
      {"truncated data plays what is there",
       Wav().Header().Fmt(1, 1, 1000, 16).Chunk("data", 2000, 500).b, true, 0.25, ""},
      {"empty", {}, false, 0, "not a RIFF/WAVE file"},
      {"text", std::vector<uint8_t>(40, 'x'), false, 0, "not a RIFF/WAVE file"},
      {"compressed", Wav().Header().Fmt(2, 1, 8000, 4).Chunk("data", 10, 10).b, false, 0, "not PCM"},
      {"zero channels", Wav().Header().Fmt(1, 0, 8000, 16).Chunk("data", 10, 10).b, false, 0,
       "bad format values"},
      {"no data", Wav().Header().Fmt(1, 1, 8000, 16).b, false, 0, "no data chunk"},
      {"data first", Wav().Header().Chunk("data", 4, 4).Fmt(1, 1, 8000, 16).b, false, 0,
       "data before format"},
      {"chunk length past the end", Wav().Header().Chunk("junk", 0xFFFFFFF0u, 8).b, false, 0,
       "no format chunk"},
      {"format chunk cut short", Wav().Header().Raw("fmt ", 4).U32(16).U16(1).b, false, 0,
       "short format chunk"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ClipInfo info;
    std::string error;
    // Length is data bytes over byte rate: 16000 / 32000 gives 0.5 s in stereo. Truncated data
    // counts the 500 bytes present, not the 2000 declared, so 500 / 2000 gives 0.25 s.
    EXPECT_EQ(ParseWavInfo(c.bytes.data(), c.bytes.size(), &info, &error), c.ok);
    if (c.ok)
      EXPECT_NEAR(info.seconds, c.seconds, 1e-9);
    else
      EXPECT_EQ(error, c.error);
  }
}

// The hold from 10 to 30 takes 20 s off later readings, so 31 reads 11 and 41 reads 21.
TEST(AudioDetailTest, PausableClockHoldsStillWhilePausedAndLoopsWrap) {
  PausableClock clock;
  EXPECT_DOUBLE_EQ(clock.Now(10.0), 10.0);
  clock.Pause(true, 10.0);
  clock.Pause(true, 12.0);  // a second pause does not move the hold point
  EXPECT_DOUBLE_EQ(clock.Now(30.0), 10.0);
  clock.Pause(false, 30.0);
  EXPECT_DOUBLE_EQ(clock.Now(31.0), 11.0);
  clock.Pause(false, 40.0);  // nor does a second resume
  EXPECT_DOUBLE_EQ(clock.Now(41.0), 21.0);

  struct Case {
    double elapsed, length;
    bool loop;
    double want;
  } cases[] = {{0.3, 1.0, false, 0.3}, {1.5, 1.0, false, 1.0}, {2.25, 1.0, true, 0.25},
               {-1.0, 1.0, true, 0.0}, {5.0, 0.0, true, 0.0}};
  // Without looping the position stops at the length; with it 2.25 wraps to 0.25. A negative
  // elapsed time or a zero length gives 0.
  for (const Case& c : cases) EXPECT_NEAR(ClipPosition(c.elapsed, c.length, c.loop), c.want, 1e-9);
}
