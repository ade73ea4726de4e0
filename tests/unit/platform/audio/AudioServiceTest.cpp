/*
 * Exercises the audio service directly by voice number, without sources. It covers the fallback
 * when no device opens, the handing out and reuse of voices, and the bounded record kept by the
 * silent backend. Each test resets the runtime before adding its service and again at its end, so
 * no service carries over.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/audio/AudioService.h"
#include "platform/services/Log.h"
#include "tests/unit/platform/audio/ScopedAudioDriver.h"

using namespace by;

TEST(AudioServiceTest, WithoutADeviceTheGameStartsAndPlaysSilently) {
  struct Case {
    AudioBackendKind kind;
    bool silent_after;
    bool usable;
  } cases[] = {{AudioBackendKind::Auto, true, true}, {AudioBackendKind::Mixer, false, false}};
  // Auto falls back to the silent backend and stays usable; Mixer does not fall back and stays
  // closed. Starting the services succeeds either way.
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.kind));
    Runtime::Reset();
    Log::Clear();
    // Must be in place before StartServices, which is where the device is tried.
    ScopedAudioDriver none("no_such_driver");
    auto* audio = RT().AddService<AudioService>(c.kind);
    EXPECT_TRUE(RT().StartServices()) << "a missing sound card never stops the game";
    EXPECT_EQ(audio->silent(), c.silent_after);
    EXPECT_EQ(audio->isOpen(), c.usable);
    ASSERT_EQ(Log::Lines().size(), 1u);
    // rfind from position 0 is a prefix test, so the rest of the line may vary.
    EXPECT_EQ(Log::Lines()[0].rfind("audio device unavailable", 0), 0u) << Log::Lines()[0];
    // Asking again does not retry the device or repeat the line.
    int v = audio->AcquireVoice();
    audio->Play(v, "sounds/click.wav", 1, false, "snd");
    audio->Play(v, "sounds/click.wav", 1, false, "snd");
    EXPECT_EQ(Log::Lines().size(), 1u);
  }
  Runtime::Reset();
}

TEST(AudioServiceTest, VoicesAreHandedOutOncePerSourceAndReused) {
  Runtime::Reset();
  auto* audio = RT().AddService<AudioService>(AudioBackendKind::Silent);
  int a = audio->AcquireVoice(), b = audio->AcquireVoice(), c = audio->AcquireVoice();
  EXPECT_EQ(a, 0);
  EXPECT_EQ(b, 1);
  EXPECT_EQ(c, 2);
  // If the second release listed voice 1 again, the two calls below would both return 1 instead of
  // 1 and 3.
  audio->ReleaseVoice(b);
  audio->ReleaseVoice(b);   // twice is harmless
  audio->ReleaseVoice(99);  // and so is a voice never handed out
  EXPECT_EQ(audio->AcquireVoice(), 1);
  EXPECT_EQ(audio->AcquireVoice(), 3);
  // Voice numbers that were never handed out play nothing.
  EXPECT_FALSE(audio->Play(-1, "sounds/click.wav", 1, false, "snd"));
  EXPECT_FALSE(audio->IsPlaying(-1));
  EXPECT_FALSE(audio->IsPlaying(1000));
  Runtime::Reset();
}

TEST(AudioServiceTest, TheSilentRecordKeepsRecentPlaysOfALongRun) {
  Runtime::Reset();
  auto* audio = RT().AddService<AudioService>(AudioBackendKind::Silent);
  int v = audio->AcquireVoice();
  // Makes 10001 plays, one over the cap, each with its number as the source name so the survivors
  // can be told apart.
  for (int i = 0; i <= 10000; ++i) ASSERT_TRUE(audio->Play(v, "sounds/click.wav", 1, false, std::to_string(i)));
  const auto& log = AudioService::silentLog();
  EXPECT_LE(log.size(), 10000u);
  EXPECT_GE(log.size(), 5000u);
  EXPECT_EQ(log.back().source, "10000");
  // Checks that no gap was left: with 5001 records kept, the front must be number 5000. The bounds
  // above let a trim drop up to about half the record at once.
  EXPECT_EQ(std::stoi(log.front().source), 10001 - static_cast<int>(log.size())) << "oldest dropped first";
  Runtime::Reset();
}
