// Clip format reading for the audio backends.
#include "platform/audio/AudioDetail.h"

#include <SDL.h>

#include <cstring>
#include <vector>

namespace by::audio_detail {
namespace {

// Little-endian whatever the host: bytes 44 AC 00 00 (hex) give 44100. Widening before the shift
// keeps the top byte out of the sign bit.
uint32_t U32(const uint8_t* p) {
  return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}
uint16_t U16(const uint8_t* p) { return uint16_t(p[0] | p[1] << 8); }

}  // namespace

// Walks the chunks until the sample data is found. On failure *info is left untouched.
bool ParseWavInfo(const uint8_t* data, size_t size, ClipInfo* info, std::string* error) {
  auto fail = [error](const char* why) {
    if (error) *error = why;
    return false;
  };
  // The size test comes first, so empty input is rejected before a byte is read.
  if (size < 12 || std::memcmp(data, "RIFF", 4) != 0 || std::memcmp(data + 8, "WAVE", 4) != 0)
    return fail("not a RIFF/WAVE file");
  ClipInfo out;
  bool have_fmt = false;
  size_t at = 12;
  while (at + 8 <= size) {
    const uint8_t* chunk = data + at;
    uint32_t len = U32(chunk + 4);
    size_t body = at + 8;
    if (std::memcmp(chunk, "fmt ", 4) == 0) {
      // The fields read below lie within these 16 bytes, so both the declared length and the real
      // file must cover them.
      if (len < 16 || body + 16 > size) return fail("short format chunk");
      uint16_t format = U16(data + body);
      out.channels = U16(data + body + 2);
      out.sample_rate = static_cast<int>(U32(data + body + 4));
      out.bits = U16(data + body + 14);
      // 1 = integer PCM, 3 = float PCM, 0xFFFE = extensible (PCM inside).
      if (format != 1 && format != 3 && format != 0xFFFE) return fail("not PCM");
      if (out.channels <= 0 || out.sample_rate <= 0 || out.bits <= 0 || out.bits % 8 != 0)
        return fail("bad format values");
      have_fmt = true;
    } else if (std::memcmp(chunk, "data", 4) == 0) {
      if (!have_fmt) return fail("data before format");
      // A truncated file plays what it holds.
      uint64_t avail = size - body;
      uint64_t bytes = len < avail ? len : avail;
      // Cannot be zero, since the format check demands at least one channel and 8 bits. For 16-bit
      // stereo it is 4, so 176400 bytes make 44100 frames, one second at 44100 Hz; a partial last
      // frame is dropped.
      uint64_t frame_bytes = uint64_t(out.channels) * uint64_t(out.bits / 8);
      out.frames = static_cast<int64_t>(bytes / frame_bytes);
      out.seconds = static_cast<double>(out.frames) / out.sample_rate;
      out.data_offset = body;
      *info = out;
      return true;
    }
    // Chunks are padded to an even length.
    uint64_t next = uint64_t(body) + len + (len & 1u);
    // The sum is 64-bit, so a huge length cannot wrap around and send the walk backwards. A 5-byte
    // chunk with its body at 20 leads to 26.
    if (next > size) break;
    at = static_cast<size_t>(next);
  }
  return fail(have_fmt ? "no data chunk" : "no format chunk");
}

bool ReadWavInfo(const std::string& path, ClipInfo* info, std::string* error) {
  SDL_RWops* rw = SDL_RWFromFile(path.c_str(), "rb");
  if (!rw) {
    if (error) *error = "cannot open";
    return false;
  }
  std::vector<uint8_t> bytes;
  Sint64 size = SDL_RWsize(rw);
  // An unknown or zero size leaves the buffer empty, which the parser then refuses as not being a
  // WAVE file.
  if (size > 0) {
    bytes.resize(static_cast<size_t>(size));
    size_t got = SDL_RWread(rw, bytes.data(), 1, bytes.size());
    // Trims to what was really read, so a short read is parsed as a truncated file.
    bytes.resize(got);
  }
  SDL_RWclose(rw);
  return ParseWavInfo(bytes.data(), bytes.size(), info, error);
}

}  // namespace by::audio_detail
