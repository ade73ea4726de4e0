// The silent backend: no device. It reads each clip's length so voices finish when the
// sound would have, keeps time by the game's unscaled clock (so fixed-step headless runs
// are repeatable), and records every play request for tests and the scripted run.
#include <map>

#include "platform/audio/AudioDetail.h"
#include "platform/audio/AudioService.h"
#include "platform/runtime/Time.h"
#include "platform/services/Log.h"

namespace by {
namespace {

using audio_detail::ClipInfo;
using audio_detail::ClipPosition;
using audio_detail::PausableClock;

class SilentBackend : public AudioBackend {
 public:
  static constexpr size_t kMaxRecords = 10000;

  const char* Name() const override { return "silent"; }
  bool Open(std::string*) override { return true; }
  void Close() override { voices_.clear(); }
  void ReserveVoices(int count) override {
    if (count > static_cast<int>(voices_.size())) voices_.resize(static_cast<size_t>(count));
  }

  bool Play(const PlayRequest& r) override {
    const double* length = ClipLength(r.path, r.clip);
    if (!length || r.voice < 0) return false;
    ReserveVoices(r.voice + 1);
    Voice& v = voices_[static_cast<size_t>(r.voice)];
    v.active = true;
    v.loop = r.loop;
    v.length = *length;
    v.started = clock_.Now(Time::unscaledTime);
    // A long scripted run keeps its recent history, not every play since start-up.
    if (records_.size() >= kMaxRecords)
      records_.erase(records_.begin(), records_.begin() + kMaxRecords / 2);
    records_.push_back({r.clip, r.source, r.volume, r.loop, Time::time, Time::frameCount});
    return true;
  }
  void Stop(int voice) override {
    if (Voice* v = At(voice)) v->active = false;
  }
  bool IsPlaying(int voice) const override {
    const Voice* v = At(voice);
    return v && v->active && (v->loop || Elapsed(*v) < v->length);
  }
  void SetVolume(int, float) override {}
  double Position(int voice) const override {
    if (!IsPlaying(voice)) return 0.0;
    const Voice& v = *At(voice);
    return ClipPosition(Elapsed(v), v.length, v.loop);
  }
  void Pause(bool paused) override { clock_.Pause(paused, Time::unscaledTime); }
  std::vector<PlayRecord>* Records() override { return &records_; }

 private:
  struct Voice {
    bool active = false;
    bool loop = false;
    double length = 0.0;
    double started = 0.0;
  };
  Voice* At(int voice) {
    return voice >= 0 && voice < static_cast<int>(voices_.size()) ? &voices_[size_t(voice)] : nullptr;
  }
  const Voice* At(int voice) const { return const_cast<SilentBackend*>(this)->At(voice); }
  double Elapsed(const Voice& v) const { return clock_.Now(Time::unscaledTime) - v.started; }

  // The clip's length in seconds, or nullptr if it cannot be read (said once per clip).
  const double* ClipLength(const std::string& path, const std::string& clip) {
    auto it = lengths_.find(path);
    if (it == lengths_.end()) {
      ClipInfo info;
      std::string why;
      bool ok = audio_detail::ReadWavInfo(path, &info, &why);
      if (!ok) Log::Write("audio clip cannot be read: " + clip + " (" + why + ")");
      it = lengths_.emplace(path, ok ? info.seconds : -1.0).first;
    }
    return it->second < 0 ? nullptr : &it->second;
  }

  std::vector<Voice> voices_;
  std::map<std::string, double> lengths_;
  std::vector<PlayRecord> records_;
  PausableClock clock_;
};

}  // namespace

std::unique_ptr<AudioBackend> MakeSilentAudioBackend() { return std::make_unique<SilentBackend>(); }

}  // namespace by
