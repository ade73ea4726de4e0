// The sound manager in the real scenes: the source list across scene loads, the effects
// switch silencing Play, the stored switches, the music switch stopping and restarting the
// loop, and the sounds wired to the game's controls.
#include <gtest/gtest.h>

#include "platform/audio/AudioSource.h"
#include "tests/scene/meta/MetaSceneFixture.h"
#include "ui/SoundManager.h"
#include "world/GlobalVars.h"

using namespace by;
using namespace by::test;

TEST_F(MetaSceneTest, TheSourceListFollowsTheSceneAndSkipsSourcesThatWent) {
  SoundManager::Play("snd_coin");  // before any manager: nothing, and no crash
  EXPECT_TRUE(Played().empty());

  Load("menu");
  ASSERT_FALSE(SoundManager::sounds.empty());
  AudioSource* menu_coin = Named("snd_coin")->GetComponent<AudioSource>();
  EXPECT_EQ(SoundManager::sounds.front().get()->gameObject()->name, "snd_click") << "collection order";

  // The game-over scene's manager starts a frame after the load: until then the list holds
  // the menu's sources, which are gone, and a request plays nothing instead of touching them.
  ASSERT_TRUE(RT().LoadSceneNow("gameover"));
  const size_t before = PlayedCount();
  SoundManager::Play("snd_coin");
  EXPECT_EQ(PlayedCount(), before);
  Frame();
  SoundManager::Play("snd_coin");
  ASSERT_EQ(PlayedCount(), before + 1);
  for (const Ref<AudioSource>& r : SoundManager::sounds) EXPECT_NE(r.get(), menu_coin);

  // A source inactive at the manager's start-up is never collected, even once active.
  GameObject* coin = Named("snd_coin");
  coin->SetActive(false);
  RT().Find("Sound")->GetComponent<SoundManager>()->Start();
  coin->SetActive(true);
  SoundManager::Play("snd_coin");
  EXPECT_EQ(PlayedCount(), before + 1);
}

TEST_F(MetaSceneTest, EffectsOffSilencePlayButNotMusicAndTheSwitchesAreSavedAtOnce) {
  Load("menu");
  ASSERT_TRUE(GlobalVars::sounds);
  ASSERT_TRUE(GlobalVars::music);
  EXPECT_EQ(Played(), std::vector<std::string>{"snd_music"}) << "the menu starts its loop";

  Tap("btn_sound");
  EXPECT_FALSE(GlobalVars::sounds);
  EXPECT_EQ(Named("btn_sound")->GetComponent<Image>()->sprite.name, "sound_off");
  size_t n = PlayedCount();
  SoundManager::Play("snd_coin");
  Tap("btn_video");  // its click is silent too
  EXPECT_EQ(PlayedCount(), n);
  SoundManager::StartMusic("snd_music");
  EXPECT_EQ(PlayedCount(), n + 1) << "music has its own switch";
  EXPECT_EQ(StoredOnDisk("soundoff"), 0) << "written as 0 and saved";

  // Any stored value means off at the next start-up; no key means on.
  ResetGameStatics();
  PlayerPrefs::SetString("musicoff", "yes");
  PlayerPrefs::DeleteKey("soundoff");
  Load("gameover");
  EXPECT_TRUE(GlobalVars::sounds);
  EXPECT_FALSE(GlobalVars::music);
}

TEST_F(MetaSceneTest, TheMusicSwitchStopsTheLoopAndStartsItAgain) {
  Load("menu");
  ASSERT_TRUE(SoundManager::IsPlaying("snd_music"));
  Tap("btn_music");
  EXPECT_FALSE(GlobalVars::music);
  EXPECT_FALSE(SoundManager::IsPlaying("snd_music"));
  EXPECT_EQ(Named("btn_music")->GetComponent<Image>()->sprite.name, "music_off");
  EXPECT_EQ(StoredOnDisk("musicoff"), 0);
  Tap("btn_music");
  EXPECT_TRUE(SoundManager::IsPlaying("snd_music"));
  EXPECT_EQ(StoredOnDisk("musicoff"), -1) << "the key is removed and saved";

  // The pure switch (the named action alone) changes only the flag, image and key.
  Call("Sound", "ToggleMusic");
  EXPECT_TRUE(SoundManager::IsPlaying("snd_music"));
}

TEST_F(MetaSceneTest, TheGameScenesControlsSoundWhereAPlayerExpects) {
  Load("game");
  Tap("btn_new_world");
  Frames(120);  // the world comes, the player drops onto it
  const size_t from = PlayedCount();
  Tap("btn_add");
  Tap("btn_delete");
  Tap("btn_rotate");
  std::vector<std::string> got = Played(from);
  EXPECT_EQ(got, (std::vector<std::string>{"snd_add_block", "snd_delete_block", "snd_rotate_block"}));
  EXPECT_EQ(CountOf(Played(), "snd_music"), 1u);
  EXPECT_EQ(CountOf(Played(), "snd_land"), 1u) << "the drop onto the new world lands once";
}
