// The audio service: backend choice, voices, and the background pause.
#include "platform/audio/AudioService.h"

#include "platform/services/Log.h"
#include "platform/store/Files.h"

namespace by {
namespace {

// Auto starts with the mixer too; its fallback to silence happens in EnsureOpen.
std::unique_ptr<AudioBackend> MakeBackend(AudioBackendKind kind) {
  return kind == AudioBackendKind::Silent ? MakeSilentAudioBackend() : MakeMixerAudioBackend();
}

}  // namespace

AudioService::AudioService(AudioBackendKind kind) : kind_(kind), backend_(MakeBackend(kind)) {}

AudioService::~AudioService() { Stop(); }

// Reports success even when no device opens, so a missing sound card does not count as a failed
// start.
bool AudioService::Start() {
  EnsureOpen();
  return true;
}

// Called from Start and again from every Play that has a voice and a clip, so after Stop the next
// such Play reopens the backend. A failure outside Auto is remembered, which prevents a retry and
// a log line per sound.
bool AudioService::EnsureOpen() {
  if (open_) return true;
  if (open_failed_) return false;
  std::string why;
  if (backend_->Open(&why)) {
    open_ = true;
  } else if (kind_ == AudioBackendKind::Auto) {
    Log::Write("audio device unavailable, playing silently: " + why);
    backend_ = MakeSilentAudioBackend();
    open_ = backend_->Open(&why);
  } else {
    Log::Write("audio device unavailable: " + why);
    open_failed_ = true;
    return false;
  }
  if (open_) {
    // Voices handed out and a pause set while the backend was closed are passed on now; until this
    // point they existed just in this class.
    backend_->ReserveVoices(static_cast<int>(voice_used_.size()));
    if (paused_) backend_->Pause(true);
  }
  return open_;
}

void AudioService::Stop() {
  // Voice ownership is kept, so numbers held by sources remain valid if the backend opens again.
  if (!open_) return;
  backend_->Close();
  open_ = false;
}

void AudioService::OnPause(bool paused) {
  if (paused == paused_) return;
  paused_ = paused;
  if (open_) backend_->Pause(paused);
}

AudioService* AudioService::Current() { return Runtime::Get().GetService<AudioService>(); }

// Returns the lowest free number: with 0, 1 and 2 taken and 1 released, the next call gives 1.
// This keeps the backend's voice count near the peak in simultaneous use.
int AudioService::AcquireVoice() {
  for (size_t i = 0; i < voice_used_.size(); ++i) {
    if (!voice_used_[i]) {
      voice_used_[i] = true;
      return static_cast<int>(i);
    }
  }
  voice_used_.push_back(true);
  int voice = static_cast<int>(voice_used_.size()) - 1;
  if (open_) backend_->ReserveVoices(voice + 1);
  return voice;
}

void AudioService::ReleaseVoice(int voice) {
  if (voice < 0 || voice >= static_cast<int>(voice_used_.size())) return;
  // Silenced before the number is freed, so its next owner does not inherit a running sound.
  if (open_) backend_->Stop(voice);
  voice_used_[static_cast<size_t>(voice)] = false;
}

bool AudioService::Play(int voice, const std::string& clip, float volume, bool loop,
                        const std::string& source) {
  if (voice < 0 || clip.empty() || !EnsureOpen()) return false;
  PlayRequest r;
  r.voice = voice;
  r.clip = clip;
  // The backend opens and caches by path; the clip name serves its log lines and records.
  r.path = Assets::Path(clip);
  r.source = source;
  r.volume = volume;
  r.loop = loop;
  return backend_->Play(r);
}

void AudioService::StopVoice(int voice) {
  if (open_) backend_->Stop(voice);
}
bool AudioService::IsPlaying(int voice) const { return open_ && backend_->IsPlaying(voice); }
void AudioService::SetVolume(int voice, float volume) {
  if (open_) backend_->SetVolume(voice, volume);
}
double AudioService::Position(int voice) const { return open_ ? backend_->Position(voice) : 0.0; }

// Asks the current backend, not kind_, so it turns true after Auto has fallen back.
bool AudioService::silent() const { return backend_->Records() != nullptr; }
const char* AudioService::backendName() const { return backend_->Name(); }

// The reference is to the backend's live list, which later plays extend and trim; copy it to keep
// a snapshot. The static empty list covers having no service or no records.
const std::vector<PlayRecord>& AudioService::silentLog() {
  static const std::vector<PlayRecord> none;
  AudioService* s = Current();
  const std::vector<PlayRecord>* r = s ? s->backend_->Records() : nullptr;
  return r ? *r : none;
}

void AudioService::ClearSilentLog() {
  AudioService* s = Current();
  if (auto* r = s ? s->backend_->Records() : nullptr) r->clear();
}

}  // namespace by
