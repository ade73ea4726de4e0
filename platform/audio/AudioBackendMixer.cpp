// The SDL2_mixer backend: one mixer channel per voice (grown as sources appear), clips
// decoded once into a chunk cache keyed by file, every channel paused in the background.
#include <SDL.h>
#include <SDL_mixer.h>

#include <cmath>
#include <map>

#include "platform/audio/AudioDetail.h"
#include "platform/audio/AudioService.h"
#include "platform/services/Log.h"

namespace by {
namespace {

using audio_detail::ClipPosition;
using audio_detail::PausableClock;

// The absolute value means nothing by itself; the clock and voice positions use differences
// between two readings.
double Seconds() {
  return static_cast<double>(SDL_GetPerformanceCounter()) /
         static_cast<double>(SDL_GetPerformanceFrequency());
}

// Maps 0..1 onto 0..MIX_MAX_VOLUME (128), so 0.5 gives 64. Negative input must be stopped here,
// because Mix_Volume takes -1 as a query and would leave the old volume in place.
int MixerVolume(float v) {
  if (!(v > 0.0f)) return 0;  // also NaN
  if (v > 1.0f) v = 1.0f;
  return static_cast<int>(std::lround(v * MIX_MAX_VOLUME));
}

// A voice number is used directly as the mixer channel number. The calls that touch a channel
// check open_ and the channel range first, so they do nothing before Open or after Close.
class MixerBackend : public AudioBackend {
 public:
  ~MixerBackend() override { Close(); }
  const char* Name() const override { return "sdl2_mixer"; }

  bool Open(std::string* error) override {
    if (open_) return true;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
      if (error) *error = SDL_GetError();
      return false;
    }
    // 1024 frames: about 23 ms of latency, short enough for a click to feel attached.
    if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
      if (error) *error = Mix_GetError();
      // Balances the SDL_InitSubSystem above, as Close will not run its cleanup while open_ is
      // false.
      SDL_QuitSubSystem(SDL_INIT_AUDIO);
      return false;
    }
    int freq = 0, channels = 0;
    Uint16 format = 0;
    // The device may settle on another format than requested, and loaded chunks are converted to
    // the actual one. 44100 Hz, 2 channels and 16 bits give 44100 * 2 * 2 = 176400 bytes per
    // second.
    Mix_QuerySpec(&freq, &format, &channels);
    bytes_per_second_ = double(freq) * channels * (SDL_AUDIO_BITSIZE(format) / 8);
    channels_ = Mix_AllocateChannels(16);
    open_ = true;
    return true;
  }

  void Close() override {
    if (!open_) return;
    // Order matters: channels halt before the chunks they read are freed, and the chunks are freed
    // while the mixer is still open.
    Mix_HaltChannel(-1);
    Mix_HaltMusic();
    for (auto& [path, chunk] : chunks_)
      if (chunk) Mix_FreeChunk(chunk);
    chunks_.clear();
    voices_.clear();
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    open_ = false;
  }

  void ReserveVoices(int count) override {
    if (!open_ || count <= channels_) return;
    // Doubling keeps reallocations rare: with 16 channels and a count of 40, want goes 16, 32, 64.
    int want = channels_ > 0 ? channels_ : 16;
    while (want < count) want *= 2;
    channels_ = Mix_AllocateChannels(want);
  }

  bool Play(const PlayRequest& r) override {
    if (!open_ || r.voice < 0) return false;
    Mix_Chunk* chunk = Chunk(r.path, r.clip);
    if (!chunk) return false;
    // Voices count from 0, so voice 16 needs 17 channels. The mixer may grant fewer than asked,
    // hence the check that follows.
    ReserveVoices(r.voice + 1);
    if (r.voice >= channels_) return false;
    // Set before playback starts, so the first samples do not sound at the channel's previous
    // volume.
    Mix_Volume(r.voice, MixerVolume(r.volume));
    // Playing on a channel that is sounding halts it first: the source starts over.
    if (Mix_PlayChannel(r.voice, chunk, r.loop ? -1 : 0) < 0) {
      Log::Write("audio play failed: " + r.clip + " (" + Mix_GetError() + ")");
      return false;
    }
    // A voice started in the background stays silent until the app comes back.
    if (paused_) Mix_Pause(r.voice);
    // This list grows on a successful play, not with the channels, so it can be shorter than
    // channels_; Position checks its size for that reason.
    if (static_cast<int>(voices_.size()) <= r.voice) voices_.resize(size_t(r.voice) + 1);
    Voice& v = voices_[size_t(r.voice)];
    v.started = clock_.Now(Seconds());
    // alen is in bytes of the device format: 352800 bytes at 176400 per second last 2 seconds.
    v.length = bytes_per_second_ > 0 ? chunk->alen / bytes_per_second_ : 0.0;
    v.loop = r.loop;
    return true;
  }

  void Stop(int voice) override {
    if (open_ && voice >= 0 && voice < channels_) Mix_HaltChannel(voice);
  }
  bool IsPlaying(int voice) const override {
    // Mix_Playing also counts paused channels, so a voice held in the background still reports as
    // playing.
    return open_ && voice >= 0 && voice < channels_ && Mix_Playing(voice) != 0;
  }
  void SetVolume(int voice, float volume) override {
    if (open_ && voice >= 0 && voice < channels_) Mix_Volume(voice, MixerVolume(volume));
  }
  double Position(int voice) const override {
    if (!IsPlaying(voice) || voice >= static_cast<int>(voices_.size())) return 0.0;
    const Voice& v = voices_[size_t(voice)];
    return ClipPosition(clock_.Now(Seconds()) - v.started, v.length, v.loop);
  }
  void Pause(bool paused) override {
    // Flag and clock are updated even when the device is closed, so a later Play knows to start
    // its channel paused.
    paused_ = paused;
    clock_.Pause(paused, Seconds());
    if (!open_) return;
    if (paused) {
      Mix_Pause(-1);
      Mix_PauseMusic();
    } else {
      Mix_Resume(-1);
      Mix_ResumeMusic();
    }
  }

 private:
  struct Voice {
    double started = 0.0;
    double length = 0.0;
    bool loop = false;
  };

  // Decoded once; a clip that fails is remembered as missing and said once.
  Mix_Chunk* Chunk(const std::string& path, const std::string& clip) {
    auto it = chunks_.find(path);
    if (it != chunks_.end()) return it->second;
    // The final 1 makes the loader close the stream itself.
    Mix_Chunk* chunk = Mix_LoadWAV_RW(SDL_RWFromFile(path.c_str(), "rb"), 1);
    if (!chunk) Log::Write("audio clip cannot be read: " + clip + " (" + Mix_GetError() + ")");
    // A null result is stored as well, so a bad file is neither reloaded nor logged again until
    // Close empties the cache.
    chunks_.emplace(path, chunk);
    return chunk;
  }

  bool open_ = false;
  bool paused_ = false;
  int channels_ = 0;
  double bytes_per_second_ = 0.0;
  // Owns the chunks; Close frees them.
  std::map<std::string, Mix_Chunk*> chunks_;
  std::vector<Voice> voices_;
  PausableClock clock_;
};

}  // namespace

std::unique_ptr<AudioBackend> MakeMixerAudioBackend() { return std::make_unique<MixerBackend>(); }

}  // namespace by
