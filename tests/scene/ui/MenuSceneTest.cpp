// The game scene's menus through the real input and canvas: the title panel at every load,
// the new-world button, the back key on every panel, on-screen messages, and the two ways of
// clearing the preferences.
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/render/Light.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "tests/scene/GameSceneFixture.h"
#include "ui/SmallControls.h"

using namespace by;
using namespace by::test;

namespace {

class MenuSceneTest : public GameSceneTest {
 protected:
  // The managed panels that are showing.
  std::set<std::string> Shown() const {
    std::set<std::string> on;
    for (auto& p : ui->panels)
      if (p && p->activeSelf()) on.insert(p->name);
    return on;
  }
  // The on-screen message lines, in creation order.
  static std::vector<GameObject*> Messages() {
    std::vector<GameObject*> out;
    for (FadeTextAlpha* f : FindObjectsOfType<FadeTextAlpha>()) out.push_back(f->gameObject());
    return out;
  }
  static bool StoreIsEmptyOnDisk(const std::string& folder) {
    PlayerPrefs::ResetForTest();
    PlayerPrefs::Open(folder);
    return PlayerPrefs::Keys().empty();
  }
  void FillStore() {
    PlayerPrefs::SetInt("shadows", 1);
    PlayerPrefs::SetString("player_name", "ada");
    PlayerPrefs::SetFloat("volume", 0.5f);
    ASSERT_TRUE(PlayerPrefs::Save());
  }
};

}  // namespace

TEST_F(MenuSceneTest, TheFirstLaunchShowsTheTitleAndNewWorldStartsAnEmptyWorld) {
  EXPECT_EQ(ui->curr_pnl, "pnl_title");
  EXPECT_EQ(Shown(), std::set<std::string>{"pnl_title"});
  EXPECT_FALSE(GlobalVars::first_launch);
  EXPECT_EQ(GlobalVars::gamestate, GlobalVars::GAME_READY);

  streamer->spawn_pace_secs = 0.0f;
  Tap("btn_new_world");
  EXPECT_EQ(GlobalVars::gamestate, GlobalVars::GAME_RUNNING);
  EXPECT_EQ(ui->curr_pnl, "pnl_running");
  EXPECT_EQ(ui->prev_pnl, "pnl_title");
  EXPECT_EQ(Shown(), std::set<std::string>{"pnl_running"});
  EXPECT_TRUE(Log::Contains("seed: " + std::to_string(core->seed)));
  FramesUntilChunks(13);
  ASSERT_FALSE(created.empty());
  EXPECT_EQ(created.front(), "0 0");
  EXPECT_EQ(ChunkNames().size(), 13u);
}

TEST_F(MenuSceneTest, TheBackKeyOpensTheExitPanelOrGoesBack) {
  struct Case {
    const char *prev, *curr;          // the pair before the key
    const char *want_curr, *want_prev;  // and after it
  };
  const Case cases[] = {
      {"pnl_running", "pnl_title", "pnl_exit", "pnl_title"},
      {"pnl_title", "pnl_running", "pnl_exit", "pnl_running"},
      {"pnl_running", "pnl_inventory", "pnl_running", "pnl_inventory"},
      {"pnl_running", "pnl_exit", "pnl_running", "pnl_exit"},
      {"pnl_title", "pnl_message", "pnl_title", "pnl_message"},
      {"pnl_running", "pnl_nowhere", "pnl_running", "pnl_nowhere"},
  };
  GameObject* bar = ui->inventory_bar.get();
  ASSERT_NE(bar, nullptr);
  ASSERT_EQ(ui->inventory_bar_parents.size(), 2u);
  Transform* home = &ui->inventory_bar_parents[0]->transform;
  Transform* in_inventory = &ui->inventory_bar_parents[1]->transform;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.curr);
    ui->SetPanel(c.prev);
    ui->SetPanel(c.curr);
    ui->SetInventoryBarTransform(1);
    const Vector2 bar_pos = RectTransform::Of(bar)->anchoredPosition();
    Frame();
    EXPECT_EQ(ui->curr_pnl, c.curr) << "no key, no change";
    // Held over several frames, the key acts once: on the frame it went down.
    Input::InjectKey(KeyCode::Escape, true);
    Frames(3);
    Input::InjectKey(KeyCode::Escape, false);
    Frame();
    EXPECT_EQ(ui->curr_pnl, c.want_curr);
    EXPECT_EQ(ui->prev_pnl, c.want_prev);
    EXPECT_EQ(Shown(), std::set<std::string>{c.want_curr});
    const bool left_inventory = std::string(c.curr) == "pnl_inventory";
    EXPECT_EQ(bar->transform.parent(), left_inventory ? home : in_inventory);
    EXPECT_EQ(RectTransform::Of(bar)->anchoredPosition(), bar_pos) << "the bar keeps its layout";
  }
}

TEST_F(MenuSceneTest, TwoMessagesInOneFrameAreTwoLinesAtTheSamePlace) {
  GameObject* canvas = RT().Find("Canvas");
  core->ShowMessage("first");
  core->ShowMessage("second");
  std::vector<GameObject*> m = Messages();
  ASSERT_EQ(m.size(), 2u);
  EXPECT_NE(m[0], m[1]);
  const char* texts[] = {"first", "second"};
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(m[i]->transform.parent(), &canvas->transform);
    EXPECT_EQ(RectTransform::Of(m[i])->anchoredPosition(), Vector2(0, 85));
    EXPECT_EQ(m[i]->GetComponent<Text>()->text, texts[i]);
  }
  Frame();
  EXPECT_EQ(Messages().size(), 2u);
  Frames(60 * 3);  // longer than the fade
  EXPECT_TRUE(Messages().empty()) << "messages fade out and remove themselves";
}

TEST_F(MenuSceneTest, ResetSettingsAsksFirstThenClearsOnlySettingsAndSaysSo) {
  FillStore();
  for (const char* k : {"soundoff", "side_steering"}) PlayerPrefs::SetInt(k, 0);
  const std::vector<std::string> kept = {"money", "shop2", "selecteditem", "hiscore", "level3", "launches", "rated"};
  for (const std::string& k : kept) PlayerPrefs::SetInt(k, 7);
  // Look-alikes of progress keys are settings like any other.
  for (const char* k : {"shopping", "level2x", "shop"}) PlayerPrefs::SetInt(k, 1);
  ASSERT_TRUE(PlayerPrefs::Save());

  // The reset lives on the settings panel, and the dialog goes back there.
  Tap("btn_settings");
  Tap("btn_reset_prefs");
  EXPECT_EQ(ui->curr_pnl, "pnl_reset") << "nothing goes before the player confirms";
  Tap("btn_reset_no");
  EXPECT_EQ(ui->curr_pnl, "pnl_settings");
  EXPECT_TRUE(PlayerPrefs::HasKey("shadows"));

  Tap("btn_reset_prefs");
  Tap("btn_reset_yes");
  EXPECT_EQ(ui->curr_pnl, "pnl_settings");
  std::vector<std::string> want = kept;
  std::sort(want.begin(), want.end());
  EXPECT_EQ(PlayerPrefs::Keys(), want);
  std::vector<GameObject*> m = Messages();
  ASSERT_EQ(m.size(), 1u);
  EXPECT_EQ(m[0]->GetComponent<Text>()->text, "prefs reset");
  PlayerPrefs::ResetForTest();
  PlayerPrefs::Open(data.path());
  EXPECT_EQ(PlayerPrefs::Keys(), want) << "the reset is saved";
}

TEST_F(MenuSceneTest, DeletingThePreferencesReloadsInitAndKeepsTheGameState) {
  FillStore();
  StartEmptyWorld();
  ASSERT_FALSE(GlobalVars::first_launch);
  std::string err;
  ASSERT_TRUE(RT().CallAction("Game", "DelPrefs", "", &err)) << err;
  Frame();
  EXPECT_EQ(RT().activeSceneName(), "init");
  EXPECT_EQ(GlobalVars::gamestate, GlobalVars::GAME_RUNNING);
  EXPECT_FALSE(GlobalVars::first_launch);
  EXPECT_TRUE(StoreIsEmptyOnDisk(data.path()));

  // The splash hands over to the game again: no stored "shadows" means no shadows, and the
  // world, still running, streams in without a new world mode.
  for (int i = 0; i < 300 && RT().activeSceneName() != "game"; ++i) Frame();
  ASSERT_EQ(RT().activeSceneName(), "game");
  Frame();
  ASSERT_NE(GameCore::instance, nullptr);
  ui = FindObjectOfType<ManageUI>();
  EXPECT_EQ(Shown(), std::set<std::string>{"pnl_title"});
  Light* sun = RT().Find("Directional Light")->GetComponent<Light>();
  EXPECT_EQ(sun->shadows, LightShadows::None);
  ForgetCreated();
  FramesUntilChunks(1);
  EXPECT_EQ(ChunkNames().size(), 1u);
}

TEST_F(MenuSceneTest, TheSceneLoadedAgainInOneRunShowsOnlyTheTitlePanel) {
  // Back from a game-over screen, or a test that reloads by hand: the run is long past its
  // first launch, or (a scene that set the flag again) not.
  for (bool first_launch : {false, true}) {
    SCOPED_TRACE(first_launch ? "flag set" : "flag cleared");
    ui->SetPanel("pnl_running");
    GlobalVars::first_launch = first_launch;
    RT().LoadScene("game");
    Frame();
    ui = FindObjectOfType<ManageUI>();
    ASSERT_NE(ui, nullptr);
    EXPECT_EQ(Shown(), std::set<std::string>{"pnl_title"});
    EXPECT_EQ(ui->curr_pnl, "pnl_title");
    EXPECT_FALSE(GlobalVars::first_launch);
  }
}
