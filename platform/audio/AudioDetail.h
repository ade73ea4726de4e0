// Helpers shared by the audio backends (and their tests), not for game code: reading a clip
// file's format and length, and the clock that stands still while the app is paused.
// Main thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace by::audio_detail {

struct ClipInfo {
  int sample_rate = 0;
  int channels = 0;
  int bits = 0;
  int64_t frames = 0;
  double seconds = 0.0;
  size_t data_offset = 0;  // where the samples start in the file
};

// Reads a RIFF/WAVE file's format and data length (through SDL's file streams, so the
// same code reads a phone's packaged assets). False with a reason if it is not a PCM WAV.
bool ReadWavInfo(const std::string& path, ClipInfo* info, std::string* error);
// The same for bytes already in memory.
bool ParseWavInfo(const uint8_t* data, size_t size, ClipInfo* info, std::string* error);

// Seconds of audible time: follows a raw clock but holds still while paused, so a voice's
// position does not advance in the background.
class PausableClock {
 public:
  double Now(double raw) const { return paused_ ? paused_at_ : raw - held_; }
  void Pause(bool paused, double raw) {
    if (paused == paused_) return;
    if (paused)
      paused_at_ = raw - held_;
    else
      held_ = raw - paused_at_;
    paused_ = paused;
  }

 private:
  bool paused_ = false;
  double paused_at_ = 0.0;
  double held_ = 0.0;  // raw time spent paused so far
};

// Where in a clip of `length` seconds a voice is after `elapsed` seconds.
inline double ClipPosition(double elapsed, double length, bool loop) {
  if (elapsed < 0) return 0;
  if (!loop || length <= 0) return elapsed < length ? elapsed : length;
  double turns = static_cast<double>(static_cast<int64_t>(elapsed / length));
  return elapsed - turns * length;
}

}  // namespace by::audio_detail
