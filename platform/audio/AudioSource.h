// An audio source on a scene object: one clip, played from its start on the object's own
// voice of the audio service. Sound managers and scene controls call Play; main thread.
#pragma once

#include <string>

#include "platform/runtime/Object.h"

namespace by {

class AudioSource : public BehaviourOf<AudioSource> {
  BY_BEHAVIOUR(AudioSource)
 public:
  // Path below the assets folder, e.g. "sounds/click.wav".
  std::string clip;
  float volume = 1.0f;  // 0..1; a change applies to the sound already playing
  bool loop = false;
  bool playOnAwake = false;

  // Plays the clip from its beginning; a source that is already playing starts over.
  // Without an audio service, on an inactive object or a disabled source, or with a clip
  // that cannot be read, nothing sounds.
  void Play();
  void Stop();
  bool isPlaying() const;
  // Seconds into the clip; 0 when not playing.
  double time() const;

  void Awake() override;
  void Update() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  // Run-time state: a copy of the source gets its own voice, not this one.
  struct VoiceState {
    int voice = -1;
    float applied_volume = 1.0f;
    VoiceState() = default;
    VoiceState(const VoiceState&) {}
    VoiceState& operator=(const VoiceState&) { return *this; }
  };
  VoiceState state_;
};

}  // namespace by
