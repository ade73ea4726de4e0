// The shipped sounds: readable by the audio backends, in the format the mixer expects,
// audible but never clipped, free of clicks at their ends, and a music loop without a seam.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/audio/AudioDetail.h"
#include "platform/audio/AudioService.h"
#include "platform/audio/AudioSource.h"
#include "platform/store/Files.h"
#include "tests/unit/platform/audio/ScopedAudioDriver.h"

using namespace by;

namespace {

// The header facts and the decoded samples are kept together, so tests can check the format and
// the waveform from one Load.
struct Clip {
  audio_detail::ClipInfo info;
  std::vector<float> samples;  // -1..1
};

bool Load(const std::string& path, Clip* clip, std::string* error) {
  std::ifstream f(path, std::ios::binary);
  std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
  if (!audio_detail::ParseWavInfo(bytes.data(), bytes.size(), &clip->info, error)) return false;
  // The loop below reads two bytes for each frame, which is right only for one channel of 16 bits;
  // other formats are refused rather than misread.
  if (clip->info.bits != 16 || clip->info.channels != 1) {
    *error = "not 16-bit mono";
    return false;
  }
  for (int64_t i = 0; i < clip->info.frames; ++i) {
    int16_t v;
    // Copied byte by byte, since the data offset need not be aligned for an int16_t. Dividing by
    // 32768 maps -32768 to exactly -1 and 32767 to just under 1.
    std::memcpy(&v, bytes.data() + clip->info.data_offset + size_t(i) * 2, 2);
    clip->samples.push_back(v / 32768.0f);
  }
  return true;
}

// The largest distance from zero on either side, so a deep trough counts like a high crest; 0 for
// no samples.
float Peak(const std::vector<float>& s) {
  float p = 0;
  for (float v : s) p = std::max(p, std::fabs(v));
  return p;
}

}  // namespace

TEST(SoundAssetTest, EffectsAreShortAudibleUnclippedAndStartAndEndInSilence) {
  struct Case {
    const char* name;
    double max_seconds;
  } cases[] = {{"click", 0.15},  {"add_block", 0.4}, {"delete_block", 0.5}, {"rotate_block", 0.4},
               {"jump", 0.4},    {"land", 0.4},      {"pickup", 0.6},       {"error", 0.6},
               {"coins", 0.8},   {"hiscore", 1.5}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Clip clip;
    std::string error;
    ASSERT_TRUE(Load(Assets::Path(std::string("sounds/") + c.name + ".wav"), &clip, &error)) << error;
    EXPECT_EQ(clip.info.sample_rate, 44100);
    EXPECT_GT(clip.info.seconds, 0.03);
    EXPECT_LE(clip.info.seconds, c.max_seconds) << "an effect that lingers muddies the next one";
    float peak = Peak(clip.samples);
    EXPECT_GT(peak, 0.25f);
    EXPECT_LT(peak, 0.9f) << "headroom for several sounds at once";
    // 0.01 is about 327 of the 32768 sample steps, so the ends may be nearly silent instead of
    // exactly zero.
    EXPECT_LT(std::fabs(clip.samples.front()), 0.01f) << "a hard start clicks";
    EXPECT_LT(std::fabs(clip.samples.back()), 0.01f) << "a hard stop clicks";
  }
}

TEST(SoundAssetTest, MusicIsAQuietSeamlessLoopOfSmallSize) {
  Clip music;
  std::string error;
  ASSERT_TRUE(Load(Assets::Path("sounds/music.wav"), &music, &error)) << error;
  EXPECT_EQ(music.info.sample_rate, 22050);
  EXPECT_GE(music.info.seconds, 20.0);
  EXPECT_LE(music.info.seconds, 30.0);
  EXPECT_LT(Peak(music.samples), 0.6f) << "background level";
  // Across the loop point the wave moves no more than it does between neighbours anywhere
  // else: no jump, so no click once a lap.
  const auto& s = music.samples;
  std::vector<float> steps;
  for (size_t i = 1; i < s.size(); ++i) steps.push_back(std::fabs(s[i] - s[i - 1]));
  std::sort(steps.begin(), steps.end());
  // The 99th percentile rather than the maximum, so a few sharp attacks in the music cannot loosen
  // the limit for the seam. Multiplying before dividing keeps the index exact enough: 440999 steps
  // give index 436589.
  float typical_large = steps[steps.size() * 99 / 100];
  EXPECT_LE(std::fabs(s.front() - s.back()), typical_large);
  // And the level holds from end to start: the last and first second are about as loud.
  auto rms = [&s](size_t from, size_t n) {
    double e = 0;
    for (size_t i = from; i < from + n; ++i) e += double(s[i]) * s[i];
    return std::sqrt(e / double(n));
  };
  const size_t second = 22050;
  double head = rms(0, second), tail = rms(s.size() - second, second);
  EXPECT_GT(head, 0.03);
  // Allows the first second to be between 0.65 and 1.35 times as loud as the last.
  EXPECT_NEAR(head / tail, 1.0, 0.35);

  uintmax_t total = 0;
  // Counts every file in the folder, not just the music. At 22050 samples of 2 bytes a second, 30
  // s of music alone takes about 1.3 MB of the 3 MiB.
  for (const auto& e : std::filesystem::directory_iterator(Assets::Path("sounds"))) total += e.file_size();
  EXPECT_LT(total, 3u * 1024 * 1024);
}

TEST(SoundAssetTest, EveryShippedSoundPlaysThroughBothBackends) {
  ScopedAudioDriver quiet("dummy");
  for (AudioBackendKind kind : {AudioBackendKind::Silent, AudioBackendKind::Mixer}) {
    // Each backend starts from a reset runtime, so the service and sources of the previous round
    // are not carried into the next.
    Runtime::Reset();
    auto* audio = RT().AddService<AudioService>(kind);
    RT().StartServices();
    // Without any audio device the test is skipped, not failed, since that says nothing about the
    // shipped files.
    if (!audio->isOpen()) GTEST_SKIP() << "no audio device, not even SDL's dummy one";
    for (const auto& e : std::filesystem::directory_iterator(Assets::Path("sounds"))) {
      if (e.path().extension() != ".wav") continue;
      std::string clip = "sounds/" + e.path().filename().string();
      SCOPED_TRACE(clip + " on " + audio->backendName());
      // Sources are not removed between clips, and as they loop, later clips start while earlier
      // ones are still playing.
      auto* src = RT().CreateObject("snd")->AddComponent<AudioSource>();
      src->clip = clip;
      src->loop = true;  // so it is still going when asked, whatever the device does meanwhile
      src->Play();
      EXPECT_TRUE(src->isPlaying());
    }
  }
  Runtime::Reset();
}
