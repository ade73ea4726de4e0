// Fuzz target of the sound clip reader (the RIFF/WAVE header): any bytes either give a format
// whose samples lie inside the file, or fail with a reason and leave the info untouched.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz/FuzzCheck.h"
#include "platform/audio/AudioDetail.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using by::audio_detail::ClipInfo;
  ClipInfo info;
  info.sample_rate = -5;
  std::string error;
  if (!by::audio_detail::ParseWavInfo(data, size, &info, &error)) {
    FUZZ_CHECK(!error.empty());
    FUZZ_CHECK(info.sample_rate == -5 && info.frames == 0 && info.data_offset == 0);
    return 0;
  }
  FUZZ_CHECK(info.sample_rate > 0 && info.channels > 0 && info.bits > 0 && info.bits % 8 == 0);
  FUZZ_CHECK(info.data_offset <= size && info.frames >= 0);
  const uint64_t frame_bytes = uint64_t(info.channels) * uint64_t(info.bits / 8);
  FUZZ_CHECK(uint64_t(info.frames) * frame_bytes <= size - info.data_offset);
  FUZZ_CHECK(std::isfinite(info.seconds) && info.seconds >= 0.0);
  return 0;
}
