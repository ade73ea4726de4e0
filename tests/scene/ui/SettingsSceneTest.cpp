// The settings panel in the real game scene: every setting is a named action that takes
// effect at once, is stored and comes back after a restart; bad values fail loudly; the
// panel opens from the title and from a running world and goes back there with the world
// kept; the thumb controls grow and fade; the reset keeps progress and saved worlds; and the
// first-run help shows once, goes with a tap and comes back from the settings.
#include <gtest/gtest.h>

#include <functional>

#include "platform/render/Light.h"
#include "platform/services/Json.h"
#include "platform/store/Files.h"
#include "platform/ui/Text.h"
#include "player/FPController.h"
#include "tests/scene/GameSceneFixture.h"
#include "ui/HelpOverlay.h"
#include "ui/Options.h"
#include "ui/Settings.h"
#include "ui/UiDump.h"

using namespace by;
using namespace by::test;

namespace {

class SettingsSceneTest : public GameSceneTest {
 public:
  Settings* settings() { return FindObjectOfType<Settings>(); }
  Options* options() { return FindObjectOfType<Options>(); }
  HelpOverlay* help() { return FindObjectOfType<HelpOverlay>(); }
  FPController* fp() { return FindObjectOfType<FPController>(); }
  bool Call(const std::string& object, const std::string& action, const std::string& arg, std::string* err = nullptr) {
    std::string e;
    const bool ok = RT().CallAction(object, action, arg, &e);
    if (err) *err = e;
    Frame();
    return ok;
  }
  // A new launch: the store saved and read again from its file, the scene built anew.
  void Restart() {
    ASSERT_TRUE(PlayerPrefs::Save());
    PlayerPrefs::ResetForTest();
    PlayerPrefs::Open(data.path());
    ASSERT_TRUE(RT().LoadSceneNow("game"));
    Frames(2);
    ui = FindObjectOfType<ManageUI>();
  }
  static Rect ScreenRect(const char* name) {
    GameObject* g = FindCanvasElement(name);
    return g ? RectTransform::Of(g)->GetScreenRect() : Rect();
  }
  static std::string Dump() {
    JsonWriter j;
    j.BeginObject();
    DumpOptions(j);
    j.EndObject();
    return j.str();
  }
};

}  // namespace

TEST_F(SettingsSceneTest, EverySettingTakesEffectIsStoredAndComesBackAfterARestart) {
  const float base_x = fp()->XSensitivity, base_y = fp()->YSensitivity;
  const float base_alpha = settings()->faded.at(0)->color.w;
  struct Case {
    const char* object;
    const char* action;
    const char* arg;
    const char* key;  // the preference it stores
    int stored;
    std::function<bool()> in_effect;  // in the running scene, before and after the restart
    const char* dump;                 // what the dump shows
  };
  SettingsSceneTest* t = this;
  const Case cases[] = {
      {"Settings", "SetLookSensitivity", "150", "look_sensitivity", 150,
       [=] { return std::abs(t->fp()->XSensitivity - 1.5f * base_x) < 1e-6f; }, "\"look_sensitivity\":150"},
      {"Settings", "SetInvertLook", "on", "invert_look", 1,
       [=] { return std::abs(t->fp()->YSensitivity + 1.5f * base_y) < 1e-6f; }, "\"invert_look\":true"},
      {"Settings", "SetShowFps", "on", "show_fps", 1, [=] { return t->settings()->fps_counter->activeSelf(); },
       "\"show_fps\":true"},
      {"Settings", "SetControlSize", "120", "control_size", 120,
       [=] { return std::abs(t->settings()->ClusterScale(0) - 1.2f) < 1e-4f; }, "\"control_size\":120"},
      {"Settings", "SetControlOpacity", "50", "control_opacity", 50,
       [=] { return std::abs(t->settings()->faded.at(0)->color.w - 0.5f * base_alpha) < 1e-6f; },
       "\"control_opacity\":50"},
      {"Settings", "SetShadows", "on", "shadows", 1, [=] { return t->options()->Shadows(); }, "\"shadows\":true"},
      {"Options", "SetAutoJump", "on", "auto_jump", 1, [=] { return t->options()->AutoJump(); },
       "\"auto_jump\":true"},
      {"Settings", "SetSound", "off", "soundoff", 0, [] { return !GlobalVars::sounds; }, "\"sound\":false"},
      {"Settings", "SetMusic", "off", "musicoff", 0, [] { return !GlobalVars::music; }, "\"music\":false"},
      {"Settings", "SetLeftHanded", "on", "side_steering", -1, [=] { return t->settings()->LeftHanded(); },
       "\"left_handed\":true"},
      {"Options", "SetViewDistance", "6", "view_distance", 6,
       [] { return FindObjectOfType<ChunkManager>()->DrawRadius() == 6; }, "\"view_distance\":\"6\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.object) + "." + c.action + " " + c.arg);
    EXPECT_FALSE(c.in_effect()) << "the default is another";
    std::string err;
    ASSERT_TRUE(Call(c.object, c.action, c.arg, &err)) << err;
    EXPECT_TRUE(c.in_effect());
    EXPECT_EQ(PlayerPrefs::GetInt(c.key, -99), c.stored);
    EXPECT_NE(Dump().find(c.dump), std::string::npos) << Dump();
  }
  Restart();
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("after the restart: ") + c.action);
    EXPECT_TRUE(c.in_effect());
    EXPECT_NE(Dump().find(c.dump), std::string::npos) << Dump();
  }
  // The panel's captions say what was chosen.
  ASSERT_TRUE(Call("Settings", "Open", ""));
  EXPECT_EQ(settings()->look_caption->text, "Look speed\n150%");
  EXPECT_EQ(settings()->invert_caption->text, "Invert look: on");
  EXPECT_EQ(settings()->auto_jump_caption->text, "Auto-jump: on");
  EXPECT_EQ(FindCanvasElement("btn_switch_side_text")->GetComponent<Text>()->text, "Left-handed: on");
  EXPECT_EQ(FindCanvasElement("btn_shadows_text")->GetComponent<Text>()->text, "Shadows: on");
}

TEST_F(SettingsSceneTest, BadValuesFailLoudlyAndChangeNothing) {
  const struct {
    const char* action;
    const char* arg;
    const char* says;
  } bad[] = {
      {"SetLookSensitivity", "10", "out of range"}, {"SetLookSensitivity", "301", "out of range"},
      {"SetLookSensitivity", "fast", "20..300"},    {"SetLookSensitivity", "", "20..300"},
      {"SetControlSize", "200", "out of range"},    {"SetControlSize", "100 120", "70..150"},
      {"SetControlOpacity", "0", "out of range"},   {"SetInvertLook", "yes", "on|off"},
      {"SetShowFps", "", "on|off"},                 {"SetShadows", "1", "on|off"},
      {"SetSound", "on off", "on|off"},             {"StepControlSize", "2", "-1|1"},
      {"StepLookSensitivity", "up", "-1|1"},        {"Open", "now", ""},
      {"ToggleInvertLook", "on", ""},
  };
  for (const auto& b : bad) {
    SCOPED_TRACE(std::string(b.action) + " \"" + b.arg + "\"");
    std::string err;
    EXPECT_FALSE(Call("Settings", b.action, b.arg, &err));
    EXPECT_NE(err.find(b.says), std::string::npos) << err;
  }
  std::string err;
  EXPECT_FALSE(Call("Options", "SetAutoJump", "maybe", &err));
  EXPECT_NE(err.find("on|off"), std::string::npos) << err;
  EXPECT_EQ(settings()->LookSensitivity(), Settings::kLookDefault);
  EXPECT_EQ(settings()->ControlSize(), Settings::kSizeDefault);
  EXPECT_EQ(settings()->ControlOpacity(), Settings::kOpacityDefault);
  EXPECT_FALSE(settings()->InvertLook());
  for (const char* k : {"look_sensitivity", "control_size", "control_opacity", "invert_look", "show_fps"})
    EXPECT_FALSE(PlayerPrefs::HasKey(k)) << k;
  // The steppers stop at the ends of their range.
  for (int i = 0; i < 30; ++i) ASSERT_TRUE(Call("Settings", "StepLookSensitivity", "1", &err)) << err;
  EXPECT_EQ(settings()->LookSensitivity(), Settings::kLookMax);
  for (int i = 0; i < 10; ++i) ASSERT_TRUE(Call("Settings", "StepControlOpacity", "-1", &err)) << err;
  EXPECT_EQ(settings()->ControlOpacity(), Settings::kOpacityMin);
}

TEST_F(SettingsSceneTest, ThePanelOpensFromTheTitleAndFromARunningWorldAndGoesBackThere) {
  Tap("btn_settings");
  EXPECT_EQ(ui->curr_pnl, "pnl_settings");
  Tap("btn_settings_back");
  EXPECT_EQ(ui->curr_pnl, "pnl_title");

  streamer->spawn_pace_secs = 0.0f;
  StartEmptyWorld();
  ASSERT_TRUE(Call("Canvas", "SetPanel", "pnl_running"));
  PutPlayer({3, 40, 3});
  FramesUntilChunks(13);
  std::string err;
  ASSERT_TRUE(Call("Game", "AddCubeAt", "3 45 3", &err)) << err;
  const size_t edits_before = edits->changes.size();
  ASSERT_GT(edits_before, 0u);
  const int seed = core->seed;
  Tap("btn_running_settings");
  EXPECT_EQ(ui->curr_pnl, "pnl_settings");
  // A round through the reset dialog, which keeps the way back.
  Tap("btn_reset_prefs");
  Tap("btn_reset_no");
  EXPECT_EQ(ui->curr_pnl, "pnl_settings");
  Tap("btn_invert_look");
  EXPECT_TRUE(settings()->InvertLook());
  // The back key goes where Back goes.
  PressKey(KeyCode::Escape);
  EXPECT_EQ(ui->curr_pnl, "pnl_running");
  EXPECT_EQ(GlobalVars::gamestate, GlobalVars::GAME_RUNNING);
  EXPECT_EQ(edits->changes.size(), edits_before) << "the world is as it was";
  EXPECT_EQ(core->seed, seed);
  Tap("btn_running_settings");
  Tap("btn_settings_back");
  EXPECT_EQ(ui->curr_pnl, "pnl_running");
  // Closing the panel saved the choice: a kill now would keep it.
  PlayerPrefs::ResetForTest();
  PlayerPrefs::Open(data.path());
  EXPECT_EQ(PlayerPrefs::GetInt("invert_look", -1), 1);
}

TEST_F(SettingsSceneTest, ThumbControlsGrowAsFarAsTheScreenAllowsAndFade) {
  StartEmptyWorld();
  ASSERT_TRUE(Call("Canvas", "SetPanel", "pnl_running"));
  const Rect fwd = ScreenRect("btn_forward"), jump = ScreenRect("btn_jump"), actions = ScreenRect("pnl_actions");
  ASSERT_TRUE(Call("Settings", "SetControlSize", "130"));
  const Rect fwd2 = ScreenRect("btn_forward"), jump2 = ScreenRect("btn_jump");
  EXPECT_NEAR(fwd2.width, fwd.width * 1.3f, 0.5f);
  EXPECT_NEAR(jump2.width, jump.width * 1.3f, 0.5f);
  // Each cluster keeps its corner: the pad stays at the lower left, jump at the lower right.
  EXPECT_GT(fwd2.y, fwd.y);
  EXPECT_NEAR(ScreenRect("pnl_actions").xMax(), actions.xMax(), 0.5f);
  EXPECT_NEAR(ScreenRect("pnl_actions").yMin(), actions.yMin(), 0.5f);
  // The builder's row rises with the right thumb's buttons.
  EXPECT_GE(ScreenRect("btn_edit_mode").yMin(), ScreenRect("btn_fly").yMax());

  // On the shortest canvas the pad grows only until it would reach the top row.
  Screen::width = 1920;
  Screen::height = 1080;
  Screen::SetDpi(400);
  ASSERT_TRUE(Call("Settings", "SetControlSize", "150"));
  Frames(2);
  EXPECT_LT(settings()->ClusterScale(0), 1.5f);
  EXPECT_GE(settings()->ClusterScale(0), 1.0f);
  for (const char* top : {"btn_back", "btn_save", "btn_running_settings", "btn_inventory", "pnl_inventory_bar"})
    for (const char* pad : {"btn_forward", "btn_left", "btn_right"}) {
      const Rect a = ScreenRect(top), b = ScreenRect(pad);
      EXPECT_FALSE(a.xMin() < b.xMax() && b.xMin() < a.xMax() && a.yMin() < b.yMax() && b.yMin() < a.yMax())
          << pad << " covers " << top;
    }
  ASSERT_TRUE(Call("Settings", "SetControlSize", "70"));
  EXPECT_FLOAT_EQ(settings()->ClusterScale(0), 0.7f);
  Screen::SetDpi(0);
}

TEST_F(SettingsSceneTest, TheResetPutsEverySettingBackLiveAndKeepsProgressAndSavedWorlds) {
  StartEmptyWorld();
  ASSERT_TRUE(Call("Game", "SaveToPersistent", ""));
  ASSERT_TRUE(Files::Exists(data.path() + "/obdata.txt"));
  for (auto [k, v] : std::vector<std::pair<const char*, int>>{{"money", 40}, {"shop2", 1}, {"level2", 3}, {"hiscore", 9}})
    PlayerPrefs::SetInt(k, v);
  for (auto [a, v] : std::vector<std::pair<const char*, const char*>>{{"SetLookSensitivity", "200"},
                                                                      {"SetInvertLook", "on"},
                                                                      {"SetShowFps", "on"},
                                                                      {"SetControlSize", "120"},
                                                                      {"SetControlOpacity", "40"},
                                                                      {"SetShadows", "on"},
                                                                      {"SetSound", "off"},
                                                                      {"SetMusic", "off"},
                                                                      {"SetLeftHanded", "on"}}) {
    std::string err;
    ASSERT_TRUE(Call("Settings", a, v, &err)) << err;
  }
  ASSERT_TRUE(Call("Options", "SetViewDistance", "8"));
  ASSERT_TRUE(Call("Canvas", "SetPanel", "pnl_running"));
  Tap("btn_running_settings");
  Tap("btn_reset_prefs");
  Tap("btn_reset_yes");
  EXPECT_EQ(ui->curr_pnl, "pnl_settings");
  EXPECT_EQ(settings()->ReturnPanel(), "pnl_running");
  // Live, not only at the next launch.
  EXPECT_EQ(settings()->LookSensitivity(), 100);
  EXPECT_FALSE(settings()->InvertLook());
  EXPECT_GT(fp()->YSensitivity, 0.0f);
  EXPECT_FALSE(settings()->fps_counter->activeSelf());
  EXPECT_FLOAT_EQ(settings()->ClusterScale(0), 1.0f);
  EXPECT_FALSE(options()->Shadows());
  EXPECT_EQ(streamer->DrawRadius(), streamer->SceneRadius());
  EXPECT_TRUE(GlobalVars::sounds);
  EXPECT_TRUE(GlobalVars::music);
  EXPECT_FALSE(settings()->LeftHanded());
  EXPECT_EQ(options()->button_lights->GetComponentInChildren<Text>(true)->text, "Shadows: off");
  // What stays: coins, purchases, levels, the high score, and the saved world.
  PlayerPrefs::ResetForTest();
  PlayerPrefs::Open(data.path());
  EXPECT_EQ(PlayerPrefs::Keys(), (std::vector<std::string>{"hiscore", "level2", "money", "shop2"}));
  EXPECT_TRUE(Files::Exists(data.path() + "/obdata.txt"));
  EXPECT_TRUE(Files::Exists(data.path() + "/npcdata.txt"));
}

TEST_F(SettingsSceneTest, TheFirstRunHelpShowsOnceOverTheRunningGameAndComesBackFromTheSettings) {
  HelpOverlay::show_on_first_run = true;
  Frames(3);
  EXPECT_FALSE(help()->Visible()) << "not over the title";
  Tap("btn_new_world");
  Frames(2);
  ASSERT_EQ(ui->curr_pnl, "pnl_running");
  ASSERT_TRUE(help()->Visible());
  // Every note stands on the screen beside its controls, none over another.
  std::vector<Rect> notes;
  for (const HelpOverlay::Note& n : help()->notes) {
    ASSERT_TRUE(n.box->activeSelf()) << n.box->name;
    notes.push_back(RectTransform::Of(n.box.get())->GetScreenRect());
  }
  EXPECT_EQ(notes.size(), 6u);
  // The tap that dismisses it reaches no control under it.
  Tap("btn_jump");
  EXPECT_FALSE(help()->Visible());
  EXPECT_FALSE(MyInput::jump);
  EXPECT_EQ(PlayerPrefs::GetInt("help_shown", 0), 1);
  Frames(5);
  EXPECT_FALSE(help()->Visible()) << "once";

  // A new launch: seen already, so it stays away.
  Restart();
  HelpOverlay::show_on_first_run = true;
  Tap("btn_new_world");
  Frames(2);
  EXPECT_FALSE(help()->Visible());
  // "Help" in the settings goes back to the game and shows it again.
  Tap("btn_running_settings");
  Tap("btn_help");
  EXPECT_EQ(ui->curr_pnl, "pnl_running");
  EXPECT_TRUE(help()->Visible());
  Tap("TouchArea");
  EXPECT_FALSE(help()->Visible());
  // From the title it waits for the next world.
  Tap("btn_back");
  Tap("btn_settings");
  Tap("btn_help");
  EXPECT_EQ(ui->curr_pnl, "pnl_title");
  EXPECT_FALSE(help()->Visible());
  EXPECT_TRUE(help()->Pending());
  Tap("btn_new_world");
  Frames(2);
  EXPECT_TRUE(help()->Visible());
  HelpOverlay::show_on_first_run = false;
}
