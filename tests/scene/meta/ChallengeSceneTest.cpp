// Score, high score, game over, level buttons and the timed challenges on the real scenes.
#include <gtest/gtest.h>

#include "editing/AddDelCubes.h"
#include "meta/Challenge.h"
#include "meta/GameOver.h"
#include "meta/ManageScore.h"
#include "meta/Shop.h"
#include "platform/runtime/Time.h"
#include "tests/scene/meta/MetaSceneFixture.h"
#include "ui/ManageUI.h"
#include "world/GameCore.h"

using namespace by;
using namespace by::test;

namespace {

class ChallengeSceneTest : public MetaSceneTest {
 protected:
  ChallengeDirector* Director() { return FindObjectOfType<ChallengeDirector>(); }
  // Level n of the game scene, the clock started.
  void Play(int n) {
    ChallengeDirector::level = n;
    Load("game");
    ASSERT_TRUE(Director()->playing());
    Tap("pnl_tap");
    Frames(30);  // the centre chunk comes
  }
  // Places a block in each of `n` new cells of the flat centre.
  void Place(int n, int row = 0) {
    for (int i = 0; i < n; ++i) Call("Game", "AddCubeAt", std::to_string(i % 5) + " 30 " + std::to_string(row + i / 5));
    Frame();
  }
  static int PopUps(const std::string& name) {
    int c = 0;
    for (GameObject* g : RT().AllObjects()) c += g->name == name && !g->isTemplate();
    return c;
  }
};

}  // namespace

TEST_F(ChallengeSceneTest, TheHighScorePassSoundsOncePerGameAndOnlyGameOverStoresIt) {
  PlayerPrefs::SetInt("hiscore", 3);
  ASSERT_TRUE(PlayerPrefs::Save());
  Play(1);
  EXPECT_EQ(TextOf("txt_hiscore"), "3");
  for (int i = 0; i < 3; ++i) Call("Score", "AddScore");
  EXPECT_EQ(CountOf(Played(), "snd_hiscorepass"), 0u);
  Call("Score", "AddScore");
  EXPECT_EQ(TextOf("txt_hiscore"), "4");
  Call("Score", "AddScore");
  EXPECT_EQ(TextOf("txt_hiscore"), "5");
  EXPECT_EQ(CountOf(Played(), "snd_hiscorepass"), 1u);
  EXPECT_EQ(ManageScore::hiscore, 3) << "kept as loaded until the game-over scene";
  EXPECT_EQ(StoredOnDisk("hiscore"), 3);

  Load("gameover");
  EXPECT_EQ(TextOf("txt_final_score"), "5");
  EXPECT_NE(Named("img_new_hiscore"), nullptr);
  EXPECT_EQ(StoredOnDisk("hiscore"), 5);

  // The next game passes the new high score only past 5, and sounds again.
  Play(1);
  for (int i = 0; i < 6; ++i) Call("Score", "AddScore");
  EXPECT_EQ(CountOf(Played(), "snd_hiscorepass"), 2u);
  Play(1);
  Call("Score", "AddScore");
  Load("gameover");
  EXPECT_EQ(Named("img_new_hiscore"), nullptr) << "not passed: the mark hides";
  EXPECT_EQ(StoredOnDisk("hiscore"), 5) << "the game of 6 was left without its game-over screen";
}

TEST_F(ChallengeSceneTest, GameOverLoadsTheScoreSceneThreeSecondsOfGameTimeLaterNotWhileTheClockIsHeld) {
  ChallengeDirector::level = 0;
  Load("game");
  Call("GameOver", "SetGameOver", "false");
  EXPECT_EQ(TextOf("txt_gameover"), "better luck next time!");
  EXPECT_NE(Failure("GameOver", "SetGameOver", "maybe"), "");

  Time::timeScale = 0.0f;  // the clock held: no time passes
  Frames(600);
  EXPECT_EQ(RT().activeSceneName(), "game");
  Time::timeScale = 1.0f;
  Frames(179);
  EXPECT_EQ(RT().activeSceneName(), "game");
  Frames(2);
  EXPECT_EQ(RT().activeSceneName(), "gameover");
}

TEST_F(ChallengeSceneTest, LevelButtonsOpenByTheirKeysAndShowTheirStars) {
  PlayerPrefs::SetInt("level2", 0);
  PlayerPrefs::SetInt("level3", 2);
  PlayerPrefs::SetInt("level4", 7);  // more stars than three: all three show
  Load("menu");
  struct Case {
    int level;
    bool open;
    bool stars[3];
  } cases[] = {{1, true, {false, false, false}},
               {2, true, {false, false, false}},
               {3, true, {true, true, false}},
               {4, true, {true, true, true}},
               {5, false, {false, false, false}}};
  for (const Case& c : cases) {
    const std::string n = std::to_string(c.level);
    SCOPED_TRACE("level " + n);
    EXPECT_EQ(Interactable("Level (" + n + ")"), c.open);
    EXPECT_EQ(TextOf("txt_level_" + n), n);
    for (int k = 0; k < 3; ++k)
      EXPECT_EQ(Named("star_" + n + "_" + std::to_string(k + 1)) != nullptr, c.stars[k]) << "star " << k + 1;
  }
  // A button built without its stars, or named without a number, starts without a crash.
  GameObject* bare = RT().CreateObject("Level (3)");
  bare->AddComponent<Button>();
  bare->AddComponent<BtnLevel>();
  GameObject* odd = RT().CreateObject("Level");
  odd->AddComponent<Button>();
  RT().CreateObject("star", odd);
  odd->AddComponent<BtnLevel>();
  Frame();
  EXPECT_TRUE(bare->GetComponent<Button>()->interactable);
  EXPECT_FALSE(odd->GetComponent<Button>()->interactable);

  Tap("Level (3)");
  Frame();
  EXPECT_EQ(RT().activeSceneName(), "game");
  EXPECT_EQ(ChallengeDirector::level, 3);
}

TEST_F(ChallengeSceneTest, AChallengeCountsNewBlocksOnlyAndPaysStarsCoinsAndTheNextLevel) {
  Play(1);  // target 10 in 60 s
  EXPECT_EQ(FindObjectOfType<ManageUI>()->curr_pnl, "pnl_running");
  Place(6);
  EXPECT_EQ(ManageScore::score, 6);
  // The same cells again, and a delete and re-add: no new points.
  Place(6);
  AddDelCubes::instance->current_block = 0;  // emptied
  Call("Game", "AddCubeAt", "0 30 0");
  Frame();
  AddDelCubes::instance->current_block = 1;
  Call("Game", "AddCubeAt", "0 30 0");
  Frame();
  EXPECT_EQ(ManageScore::score, 6);
  Place(10, 4);  // 16 in all: at least ceil(1.5 x 10) = 15, two stars
  EXPECT_EQ(ManageScore::score, 16);

  // Away from the running panel the clock stops.
  Call("Canvas", "SetPanel", "pnl_title");
  const float left = Director()->timeLeft();
  Frames(120);
  EXPECT_FLOAT_EQ(Director()->timeLeft(), left);
  Call("Canvas", "SetPanel", "pnl_running");
  Frames(static_cast<int>(left * 60) + 2);
  ASSERT_TRUE(Director()->finished());
  EXPECT_EQ(TextOf("txt_gameover"), "congratulations!");
  EXPECT_EQ(Shop::money, 20);
  EXPECT_EQ(CountOf(Played(), "snd_coin"), 1u);
  EXPECT_EQ(StoredOnDisk("level1"), 2);
  EXPECT_EQ(StoredOnDisk("level2"), 0) << "the next level opens";
  EXPECT_EQ(StoredOnDisk("money"), 20);
  Frames(181);
  EXPECT_EQ(RT().activeSceneName(), "gameover");

  // A worse run later never lowers the stars, and a failed one ends without coins.
  Play(1);
  Frames(60 * 60 + 2);
  EXPECT_EQ(TextOf("txt_gameover"), "better luck next time!");
  EXPECT_EQ(StoredOnDisk("level1"), 2);
  EXPECT_EQ(StoredOnDisk("money"), 20);
  EXPECT_EQ(ChallengeDirector::StarsFor(20, 10), 3);
  EXPECT_EQ(ChallengeDirector::StarsFor(14, 10), 1);
}

TEST_F(ChallengeSceneTest, FreeBuildHasNoClockNoHudAndNoGameOver) {
  Load("menu");
  Tap("btn_free_build");
  Frame();
  ASSERT_EQ(RT().activeSceneName(), "game");
  EXPECT_EQ(FindObjectOfType<ManageUI>()->curr_pnl, "pnl_running");
  EXPECT_EQ(Named("pnl_challenge"), nullptr);
  EXPECT_EQ(Named("pnl_tap"), nullptr);
  EXPECT_EQ(Time::timeScale, 1.0f);
  Frames(60 * 61);
  EXPECT_EQ(RT().activeSceneName(), "game");
  EXPECT_EQ(PopUps("pnl_gameover"), 0);
}
