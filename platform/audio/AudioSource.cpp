// Audio source: asks the audio service for a voice on first play and gives it back when
// the object goes.
#include "platform/audio/AudioSource.h"

#include "platform/audio/AudioService.h"

namespace by {

void AudioSource::Awake() {
  if (playOnAwake) Play();
}

void AudioSource::Play() {
  AudioService* audio = AudioService::Current();
  // A switched-off source stays silent: nothing would stop it once it started.
  if (!audio || !isActiveAndEnabled()) return;
  if (state_.voice < 0) state_.voice = audio->AcquireVoice();
  state_.applied_volume = volume;
  audio->Play(state_.voice, clip, volume, loop, gameObject() ? gameObject()->name : std::string());
}

void AudioSource::Stop() {
  if (state_.voice < 0) return;
  if (AudioService* audio = AudioService::Current()) audio->StopVoice(state_.voice);
}

bool AudioSource::isPlaying() const {
  if (state_.voice < 0) return false;
  AudioService* audio = AudioService::Current();
  return audio && audio->IsPlaying(state_.voice);
}

double AudioSource::time() const {
  if (state_.voice < 0) return 0.0;
  AudioService* audio = AudioService::Current();
  return audio ? audio->Position(state_.voice) : 0.0;
}

void AudioSource::Update() {
  if (state_.voice < 0 || volume == state_.applied_volume) return;
  state_.applied_volume = volume;
  if (AudioService* audio = AudioService::Current()) audio->SetVolume(state_.voice, volume);
}

// A source on an object that is switched off falls silent, as it would in a real room.
void AudioSource::OnDisable() { Stop(); }

void AudioSource::OnDestroy() {
  if (state_.voice < 0) return;
  if (AudioService* audio = AudioService::Current()) audio->ReleaseVoice(state_.voice);
  state_.voice = -1;
}

}  // namespace by
