// The audio engine service: owns the sound device through one backend (SDL2_mixer, or the
// silent one that only records), hands out voices to audio sources and pauses every voice
// while the app is in the background. Called by AudioSource and the runtime; main thread.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/runtime/Runtime.h"

namespace by {

// One play request, as the silent backend keeps it.
struct PlayRecord {
  std::string clip;    // clip name as the source gave it
  std::string source;  // name of the object the source sits on
  float volume = 1.0f;
  bool loop = false;
  double time = 0.0;   // game time of the frame it started in
  int64_t frame = 0;   // that frame's number (Time::frameCount)
};

// What a backend is asked to start.
struct PlayRequest {
  int voice = -1;
  std::string clip;  // as the source names it
  std::string path;  // the file to read, in the assets folder
  std::string source;
  float volume = 1.0f;
  bool loop = false;
};

// A sound device. Voices are small integers the service hands out; starting a voice that
// is already sounding starts it over.
class AudioBackend {
 public:
  virtual ~AudioBackend() = default;
  virtual const char* Name() const = 0;
  // Opens the device; false with a reason when there is none.
  virtual bool Open(std::string* error) = 0;
  virtual void Close() = 0;
  // Makes voices [0, count) usable.
  virtual void ReserveVoices(int count) = 0;
  // Starts the clip from its beginning; false if the clip cannot be read.
  virtual bool Play(const PlayRequest& request) = 0;
  virtual void Stop(int voice) = 0;
  // True while the voice's clip has not finished (a paused voice still counts).
  virtual bool IsPlaying(int voice) const = 0;
  virtual void SetVolume(int voice, float volume) = 0;
  // Seconds into the clip (a looping clip wraps); 0 when not playing.
  virtual double Position(int voice) const = 0;
  // Freezes (true) or continues (false) every voice, including ones started meanwhile.
  virtual void Pause(bool paused) = 0;
  // The play requests kept by a recording backend; nullptr for a real device.
  virtual std::vector<PlayRecord>* Records() { return nullptr; }
};

std::unique_ptr<AudioBackend> MakeMixerAudioBackend();
std::unique_ptr<AudioBackend> MakeSilentAudioBackend();

enum class AudioBackendKind {
  Auto,    // SDL2_mixer, or silent if the device cannot open
  Mixer,   // SDL2_mixer only; if it cannot open, nothing sounds
  Silent,  // never touches a device (headless runs, tests)
};

class AudioService : public EngineService {
 public:
  explicit AudioService(AudioBackendKind kind = AudioBackendKind::Auto);
  ~AudioService() override;

  const char* Name() const override { return "audio"; }
  // Opens the device. Never fails the start-up: without a device the game is silent.
  bool Start() override;
  void Stop() override;
  void OnPause(bool paused) override;

  // The running runtime's audio service, or nullptr.
  static AudioService* Current();

  // Voices for audio sources: one per source, kept until the source goes.
  int AcquireVoice();
  void ReleaseVoice(int voice);

  // Starts `clip` (a path below the assets folder, Paths::AssetsDir) on `voice` from its
  // beginning.
  // NOTE: opens the device on first use if the service was never started.
  bool Play(int voice, const std::string& clip, float volume, bool loop,
            const std::string& source);
  void StopVoice(int voice);
  bool IsPlaying(int voice) const;
  void SetVolume(int voice, float volume);
  double Position(int voice) const;

  bool paused() const { return paused_; }
  // The backend is ready (the silent one always is once asked).
  bool isOpen() const { return open_; }
  bool silent() const;
  const char* backendName() const;

  // The play requests the silent backend of the current service took, oldest first (the
  // most recent several thousand); empty when there is no service or it has a real device.
  static const std::vector<PlayRecord>& silentLog();
  static void ClearSilentLog();

 private:
  bool EnsureOpen();

  AudioBackendKind kind_;
  std::unique_ptr<AudioBackend> backend_;
  bool open_ = false;
  bool open_failed_ = false;
  bool paused_ = false;
  std::vector<bool> voice_used_;
};

}  // namespace by
