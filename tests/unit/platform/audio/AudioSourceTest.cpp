/*
 * Tests the audio source component through whole frames of the runtime, mostly on the silent
 * backend, whose record and clock make every play and position checkable without sound. The
 * fixture writes short WAV clips into a folder of its own and points the assets directory there. A
 * test first adds a service, then creates sources, plays them and steps frames. The last test runs
 * the same component on SDL_mixer and reads the channels back through its own calls.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <SDL_mixer.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/audio/AudioService.h"
#include "platform/audio/AudioSource.h"
#include "platform/services/Log.h"
#include "platform/store/Files.h"
#include "tests/unit/platform/audio/ScopedAudioDriver.h"

using namespace by;

namespace {

// A 16-bit mono WAV of `seconds` of a quiet tone.
void WriteWav(const std::filesystem::path& path, double seconds, int rate = 8000) {
  // One 16-bit mono sample is 2 bytes, so half a second at 8000 Hz is 4000 frames and 8000 bytes.
  const uint32_t frames = static_cast<uint32_t>(seconds * rate);
  const uint32_t data = frames * 2;
  std::ofstream f(path, std::ios::binary);
  auto u32 = [&f](uint32_t v) { f.write(reinterpret_cast<const char*>(&v), 4); };
  auto u16 = [&f](uint16_t v) { f.write(reinterpret_cast<const char*>(&v), 2); };
  f.write("RIFF", 4);
  // The RIFF size leaves out its own first 8 bytes: 4 for WAVE, 24 for the format chunk and 8 for
  // the data header make 36, plus the samples.
  u32(36 + data);
  f.write("WAVEfmt ", 8);
  u32(16);
  u16(1);
  u16(1);
  u32(static_cast<uint32_t>(rate));
  u32(static_cast<uint32_t>(rate) * 2);
  u16(2);
  u16(16);
  f.write("data", 4);
  u32(data);
  // A square wave of 20 samples up and 20 down, 200 Hz at the default rate, at a small fraction of
  // the 16-bit range.
  for (uint32_t i = 0; i < frames; ++i) u16(static_cast<uint16_t>((i % 40 < 20) ? 800 : -800));
}

// A fresh runtime with an audio service and clips of known length in their own folder.
class AudioSourceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Runtime::Reset();
    Log::Clear();
    // The process id and the fixture's address keep test processes running side by side out of
    // each other's folders.
    dir_ = std::filesystem::temp_directory_path() /
           ("by_audio_" + std::to_string(::getpid()) + "_" + std::to_string(reinterpret_cast<uintptr_t>(this)));
    std::filesystem::create_directories(dir_ / "sounds");
    WriteWav(dir_ / "sounds/one.wav", 1.0);
    WriteWav(dir_ / "sounds/half.wav", 0.5);
    // The assets directory is global, so the old value is kept for TearDown to put back.
    saved_dir_ = Paths::AssetsDir();
    Paths::SetAssetsDir(dir_.string());
  }
  void TearDown() override {
    Runtime::Reset();  // closes the device before the clips go
    Paths::SetAssetsDir(saved_dir_);
    std::filesystem::remove_all(dir_);
  }
  // Adds the silent service and starts it. Call it before playing a source: without a service Play
  // does nothing.
  AudioService* Silent() {
    auto* s = RT().AddService<AudioService>(AudioBackendKind::Silent);
    EXPECT_TRUE(RT().StartServices());
    return s;
  }
  // The object's name is what the silent record reports as the source. The fields are set after
  // AddComponent, so a test of playOnAwake goes through a template instead.
  AudioSource* Source(const std::string& object, const std::string& clip, float volume = 1.0f,
                      bool loop = false) {
    auto* src = RT().CreateObject(object)->AddComponent<AudioSource>();
    src->clip = clip;
    src->volume = volume;
    src->loop = loop;
    return src;
  }
  // Adding 0.5 rounds to the nearest frame count. As a float 0.05 is slightly too large, so 0.6 /
  // dt falls just under 12 and plain truncation would run 11 frames.
  static void Run(double seconds, float dt = 0.05f) {
    for (int i = 0; i < static_cast<int>(seconds / dt + 0.5); ++i) RT().Frame(dt);
  }

  std::filesystem::path dir_;
  std::string saved_dir_;
};

}  // namespace

TEST_F(AudioSourceTest, SilentBackendRecordsEachPlayWithClipSourceVolumeTimeAndFrame) {
  AudioService* audio = Silent();
  EXPECT_TRUE(audio->silent());
  AudioSource* click = Source("snd_click", "sounds/half.wav", 0.4f);
  AudioSource* music = Source("snd_music", "sounds/one.wav", 0.25f, true);
  Run(0.5);
  // Taken right before Play, because a record carries the number of the frame in which the call
  // was made.
  const int64_t first = Time::frameCount;
  click->Play();
  Run(0.5);
  const int64_t second = Time::frameCount;
  ASSERT_GT(second, first);
  // Both plays fall in one frame, so their records share time and frame and only the call order
  // separates them.
  music->Play();
  click->Play();

  const auto& log = AudioService::silentLog();
  ASSERT_EQ(log.size(), 3u);
  struct Want {
    const char* clip;
    const char* source;
    float volume;
    bool loop;
    double time;
    int64_t frame;
  } want[] = {{"sounds/half.wav", "snd_click", 0.4f, false, 0.5, first},
              {"sounds/one.wav", "snd_music", 0.25f, true, 1.0, second},
              {"sounds/half.wav", "snd_click", 0.4f, false, 1.0, second}};
  for (size_t i = 0; i < log.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(log[i].clip, want[i].clip);
    EXPECT_EQ(log[i].source, want[i].source);
    EXPECT_FLOAT_EQ(log[i].volume, want[i].volume);
    EXPECT_EQ(log[i].loop, want[i].loop);
    // The time is a sum of float steps, so it is compared with a tolerance; the frame number is
    // exact.
    EXPECT_NEAR(log[i].time, want[i].time, 1e-4);
    EXPECT_EQ(log[i].frame, want[i].frame);
  }
  AudioService::ClearSilentLog();
  EXPECT_TRUE(AudioService::silentLog().empty());
}

TEST_F(AudioSourceTest, PlayingSourceStartsOverFromTheBeginning) {
  Silent();
  AudioSource* s = Source("snd", "sounds/one.wav");
  s->Play();
  Run(0.6);
  EXPECT_TRUE(s->isPlaying());
  EXPECT_NEAR(s->time(), 0.6, 1e-3);
  s->Play();
  EXPECT_TRUE(s->isPlaying());
  EXPECT_NEAR(s->time(), 0.0, 1e-6);
  EXPECT_EQ(AudioService::silentLog().size(), 2u) << "one record per Play";
  // The restarted clip runs its whole second again: it would have ended 0.4 s from here.
  Run(0.8);
  EXPECT_TRUE(s->isPlaying());
  EXPECT_NEAR(s->time(), 0.8, 1e-3);
  // Now 1.2 s after the restart, past the 1 s clip. A source that has ended reads exactly 0, not
  // its length.
  Run(0.4);
  EXPECT_FALSE(s->isPlaying());
  EXPECT_EQ(s->time(), 0.0);
}

TEST_F(AudioSourceTest, ClipsEndAfterTheirLengthUnlessLooping) {
  Silent();
  struct Case {
    const char* clip;
    bool loop;
    double after;
    bool playing;
    double position;
  } cases[] = {
      {"sounds/half.wav", false, 0.4, true, 0.4},
      {"sounds/half.wav", false, 0.6, false, 0.0},
      {"sounds/half.wav", true, 1.2, true, 0.2},  // wrapped twice
      {"sounds/one.wav", true, 2.5, true, 0.5},
  };
  // Positions follow from the remainder: 1.2 s into a 0.5 s loop is 0.2. The objects of earlier
  // cases stay in the scene, so Stop at the end keeps a looping one from playing on.
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.clip) + (c.loop ? " looped" : "") + " after " + std::to_string(c.after));
    AudioSource* s = Source("snd", c.clip, 1.0f, c.loop);
    s->Play();
    Run(c.after);
    EXPECT_EQ(s->isPlaying(), c.playing);
    EXPECT_NEAR(s->time(), c.position, 1e-3);
    s->Stop();
    EXPECT_FALSE(s->isPlaying());
  }
}

TEST_F(AudioSourceTest, SeveralSourcesPlayAtOnceEachOnItsOwnVoice) {
  Silent();
  // The first source comes from a template and the second is copied from that live source, so both
  // ways of copying are covered.
  GameObject* tmpl = RT().CreateTemplate("snd_coin");
  tmpl->AddComponent<AudioSource>()->clip = "sounds/one.wav";
  AudioSource* a = Instantiate(tmpl)->GetComponent<AudioSource>();
  AudioSource* c = Source("snd_other", "sounds/half.wav");
  a->Play();
  Run(0.2);
  // A copy of a source that is playing gets a voice of its own, not the original's.
  AudioSource* b = Instantiate(a->gameObject())->GetComponent<AudioSource>();
  EXPECT_FALSE(b->isPlaying());
  b->Play();
  c->Play();
  Run(0.2);
  EXPECT_TRUE(a->isPlaying() && b->isPlaying() && c->isPlaying());
  // The original started 0.2 s before its copy and keeps that lead, so the copy's Play did not
  // restart it.
  EXPECT_NEAR(a->time(), 0.4, 1e-3);
  EXPECT_NEAR(b->time(), 0.2, 1e-3);
  b->Stop();
  EXPECT_TRUE(a->isPlaying());
  EXPECT_FALSE(b->isPlaying());
  EXPECT_TRUE(c->isPlaying());
}

TEST_F(AudioSourceTest, BackgroundPausesEveryVoiceAndComingBackResumes) {
  AudioService* audio = Silent();
  AudioSource* effect = Source("snd", "sounds/one.wav");
  AudioSource* music = Source("snd_music", "sounds/half.wav", 0.3f, true);
  effect->Play();
  music->Play();
  Run(0.3);
  RT().Pause(true);
  EXPECT_TRUE(audio->paused());
  // Frames still run while paused, and far longer than either clip, so any time that leaked
  // through would end the effect or move the loop.
  Run(5.0);  // a long stay in the background
  EXPECT_TRUE(effect->isPlaying()) << "a paused sound has not finished";
  EXPECT_NEAR(effect->time(), 0.3, 1e-3);
  EXPECT_NEAR(music->time(), 0.3, 1e-3);
  // A sound asked for while in the background waits too.
  AudioSource* late = Source("snd_late", "sounds/half.wav");
  late->Play();
  Run(1.0);
  EXPECT_NEAR(late->time(), 0.0, 1e-6);
  RT().Pause(false);
  EXPECT_FALSE(audio->paused());
  Run(0.2);
  EXPECT_NEAR(effect->time(), 0.5, 1e-3);
  // The total sits right on the wrap point: a sum slightly below 0.5 would read as about 0.5 and
  // fail, so take care when changing the steps or the clip length.
  EXPECT_NEAR(music->time(), 0.0, 1e-3);  // 0.5 s of a 0.5 s loop
  EXPECT_NEAR(late->time(), 0.2, 1e-3);
}

TEST_F(AudioSourceTest, SwitchedOffOrDestroyedSourcesFallSilentAndFreeTheirVoice) {
  AudioService* audio = Silent();
  AudioSource* off = Source("snd_off", "sounds/one.wav");
  AudioSource* gone = Source("snd_gone", "sounds/one.wav");
  off->Play();
  gone->Play();
  off->gameObject()->SetActive(false);
  EXPECT_FALSE(off->isPlaying());
  off->Play();
  EXPECT_FALSE(off->isPlaying()) << "an inactive object's source does not start";
  // The object is active again before the component is disabled, so the next refusal can only come
  // from `enabled`.
  off->gameObject()->SetActive(true);
  off->enabled = false;
  off->Play();
  EXPECT_FALSE(off->isPlaying()) << "nor does a disabled source";
  off->enabled = true;
  Destroy(gone->gameObject());
  // A frame passes between Destroy and the count; `gone` must not be touched from here on.
  RT().Frame(0.05f);
  // Counts sounding voices among the first eight numbers. A number never handed out reports not
  // playing, so looking past the voices in use is harmless.
  auto sounding = [audio] {
    int n = 0;
    for (int v = 0; v < 8; ++v) n += audio->IsPlaying(v) ? 1 : 0;
    return n;
  };
  EXPECT_EQ(sounding(), 0) << "a destroyed source's sound ends with it";
  // The freed voice goes to the next source, and only its own sound plays there.
  AudioSource* next = Source("snd_next", "sounds/half.wav");
  EXPECT_FALSE(next->isPlaying());
  next->Play();
  EXPECT_EQ(sounding(), 1);
  // Voice 0 stays with `off`, which was set up first and still exists; voice 1 belonged to the
  // destroyed source and is the one reused.
  EXPECT_TRUE(audio->IsPlaying(1));
}

TEST_F(AudioSourceTest, UnreadableClipsPlayNothingAndAreReportedOnce) {
  Silent();
  // The temporary stream closes at the end of the statement, so the text is on disk before the
  // clip is read.
  std::ofstream(dir_ / "sounds/bad.wav") << "not a sound";
  struct Case {
    const char* clip;
    const char* line;
  } cases[] = {
      {"sounds/nothing.wav", "audio clip cannot be read: sounds/nothing.wav (cannot open)"},
      {"sounds/bad.wav", "audio clip cannot be read: sounds/bad.wav (not a RIFF/WAVE file)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.clip);
    AudioSource* s = Source("snd", c.clip);
    s->Play();
    s->Play();
    EXPECT_FALSE(s->isPlaying());
    int said = 0;
    // Counts exact matches of the line instead of the log's size, so other messages do not disturb
    // the check.
    for (const auto& l : Log::Lines()) said += l == c.line ? 1 : 0;
    EXPECT_EQ(said, 1);
  }
  EXPECT_TRUE(AudioService::silentLog().empty());
  // An empty clip name is a source not set up yet: quietly nothing.
  Source("snd_empty", "")->Play();
  EXPECT_TRUE(AudioService::silentLog().empty());
}

TEST_F(AudioSourceTest, PlayOnAwakeStartsAtCreationAndWithoutAServiceNothingSounds) {
  Silent();
  GameObject* tmpl = RT().CreateTemplate("snd_ambient");
  auto* t = tmpl->AddComponent<AudioSource>();
  t->clip = "sounds/one.wav";
  t->playOnAwake = true;
  EXPECT_TRUE(AudioService::silentLog().empty()) << "templates never play";
  AudioSource* copy = Instantiate(tmpl)->GetComponent<AudioSource>();
  // The copy sounds as soon as it is made, with no Play call and no frame in between.
  EXPECT_TRUE(copy->isPlaying());
  EXPECT_EQ(AudioService::silentLog().size(), 1u);

  // Objects go with the runtime, so the pointers above are dead after this.
  Runtime::Reset();  // no audio service at all
  AudioSource* lone = Source("snd", "sounds/one.wav");
  lone->Play();
  EXPECT_FALSE(lone->isPlaying());
  EXPECT_EQ(lone->time(), 0.0);
  // The log is static and held one record before the reset, so this also shows that the reset
  // emptied it.
  EXPECT_TRUE(AudioService::silentLog().empty());
}

// The real mixer on SDL's dummy driver: no sound card needed, but the same channel code
// the game runs.
TEST_F(AudioSourceTest, MixerBackendRestartsPausesAndFollowsVolumeOnItsChannels) {
  // Chooses SDL's driver before the service opens its device, and so has to come first.
  ScopedAudioDriver quiet("dummy");
  auto* audio = RT().AddService<AudioService>(AudioBackendKind::Mixer);
  RT().StartServices();
  if (!audio->isOpen()) GTEST_SKIP() << "no audio device, not even SDL's dummy one";
  // The mixer plays in real time, unlike the silent clock, so these sources loop: a clip running
  // out midway would upset the channel counts.
  AudioSource* a = Source("snd_a", "sounds/one.wav", 0.5f, true);
  AudioSource* b = Source("snd_b", "sounds/half.wav", 1.0f, true);
  a->Play();
  ASSERT_TRUE(a->isPlaying());
  EXPECT_STREQ(audio->backendName(), "sdl2_mixer");
  b->Play();
  EXPECT_TRUE(a->isPlaying() && b->isPlaying());
  EXPECT_EQ(Mix_Playing(-1), 2) << "one channel per source";
  // A volume of -1 only reads the channel's level. Half of SDL_mixer's 128 is 64, and the quarter
  // set below gives 32.
  EXPECT_EQ(Mix_Volume(0, -1), MIX_MAX_VOLUME / 2);
  a->volume = 0.25f;
  // Assigning the field does not reach the channel by itself; the frame carries it over.
  RT().Frame(0.02f);
  EXPECT_EQ(Mix_Volume(0, -1), MIX_MAX_VOLUME / 4) << "a volume change reaches the sound";
  a->Play();  // starts over on the same channel, not a third one
  EXPECT_EQ(Mix_Playing(-1), 2);

  RT().Pause(true);
  // With -1 SDL_mixer counts over all channels, so both sources must be on hold.
  EXPECT_EQ(Mix_Paused(-1), 2);
  AudioSource* c = Source("snd_c", "sounds/half.wav", 1.0f, true);
  c->Play();
  EXPECT_EQ(Mix_Paused(-1), 3) << "started in the background, it waits";
  RT().Pause(false);
  EXPECT_EQ(Mix_Paused(-1), 0);
  EXPECT_EQ(Mix_Playing(-1), 3);

  a->Stop();
  EXPECT_FALSE(a->isPlaying());
  EXPECT_TRUE(b->isPlaying());
}
