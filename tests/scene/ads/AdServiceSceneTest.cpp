// The ad service in the game scene against the desktop ad simulator and the simulated
// consent plug-in: handlers, reconfiguration, the wait panel, the "No fill" retry, rewards,
// the Java message whitelist, the consent exchange with the launch counter and the panels.
#include <gtest/gtest.h>

#include <algorithm>

#include "ads/MyPlugin.h"
#include "platform/Engine.h"
#include "platform/input/Input.h"
#include "platform/render/Screen.h"
#include "platform/runtime/MainThreadQueue.h"
#include "platform/runtime/Runtime.h"
#include "platform/services/AdSdkSim.h"
#include "platform/services/Application.h"
#include "platform/services/JavaBridgeSim.h"
#include "platform/services/Log.h"
#include "platform/store/Files.h"
#include "platform/store/PlayerPrefs.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "scenes/Scenes.h"
#include "tests/unit/platform/store/TempDir.h"
#include "ui/ManageUI.h"

using namespace by;

namespace {

// Builds one simulator event. The defaults let a case name only what its type carries: a failure
// adds a message, a reward adds a type and an amount.
AdEvent Ev(AdEventType t, std::string message = "", std::string type = "", double amount = 0.0) {
  AdEvent e;
  e.type = t;
  e.message = std::move(message);
  e.reward_type = std::move(type);
  e.amount = amount;
  return e;
}

// SetUp gives a reset engine without a scene, and the test loads the scene itself through Start.
// The gap between the two is where a test stores preferences or makes the plug-in fail, so that
// the scene's own start already sees them.
class AdServiceTest : public ::testing::Test {
 protected:
  // Also called by hand, after TearDown, by tests that need a second fresh engine. The temporary
  // folder belongs to the fixture, so preferences on disk outlive such a restart unless the test
  // deletes them.
  void SetUp() override {
    Log::SetEcho(false);
    ResetEngineForTest();
    ResetGameStatics();
    Paths::SetDataDir(data.path());
    PlayerPrefs::Open(data.path());
  }
  // Loads the game scene; `android` plays the phone, where the consent start asks the plug-in.
  void Start(bool android, const std::string& auto_info = "", const std::string& auto_form = "") {
    // The platform and the automatic answers must be set before the scene loads, because the
    // service asks for consent as the scene starts.
    if (android) Application::SetPlatformOverride(RuntimePlatform::Android);
    // With no auto_info the simulated plug-in stays silent and the test answers through Reply;
    // auto_form is then ignored as well.
    if (!auto_info.empty()) JavaBridgeSim::Current()->SetAuto(auto_info, auto_form);
    AddEngineServices({});
    ASSERT_TRUE(RT().StartServices());
    RegisterScenes();
    ASSERT_TRUE(RT().LoadSceneNow("game"));
    Frame();
    // Read again on each Start, since a pointer from before a hand-made restart belongs to the old
    // scene.
    ads = MyPlugin::instance;
    ASSERT_NE(ads, nullptr);
  }
  void TearDown() override {
    RT().StopServices();
    ResetEngineForTest();
    ResetGameStatics();
  }
  void Frame() { RT().Frame(1.0f / 60.0f); }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) Frame();
  }
  // Simulated time at a fixed 60 frames a second, with two spare frames for messages still on
  // their way: 0.5 gives 32 frames and 10.5 gives 632. No real time is waited for.
  void Seconds(float s) { Frames(static_cast<int>(s * 60.0f) + 2); }
  static AdSdkSim& Sim() { return *AdSdkSim::Current(); }
  static int Count(const std::string& name) {
    int n = 0;
    // The comparison adds 0 or 1 for each element. A hidden element counts as little as a removed
    // one, so a count of 0 only says that nothing by that name is showing.
    for (const CanvasElementInfo& e : ListCanvasElements()) n += e.name == name && e.active;
    return n;
  }
  // Matches whole lines; a line that merely contains the text is not counted.
  static int LogCount(const std::string& line) {
    return static_cast<int>(std::count(Log::Lines().begin(), Log::Lines().end(), line));
  }
  static const std::string& LastLog() { return Log::Lines().back(); }
  // Configured on the desktop (no consent there) and every answer in.
  void Configured(bool npa = true) {
    ads->ConfigureAds(npa);
    Frames(10);
  }

  TempDir data;
  MyPlugin* ads = nullptr;
};

TEST_F(AdServiceTest, EveryHandlerWritesItsLineAndDoesItsPart) {
  Start(false);
  ads->use_banners = true;
  Configured();
  struct Case {
    AdKind kind;
    AdEvent event;
    const char* line;
    bool wait_panel_goes;
  };
  // Only a failed interstitial and the two full-screen openings take the wait panel down; banner
  // events leave it up. The newline in "net\ndown" must reach the log as a backslash and an n, so
  // that one event stays one line. The closes of the interstitial and the video are left to the
  // end of the test because they start new loads.
  const Case cases[] = {
      {AdKind::Banner, Ev(AdEventType::Loaded), "HandleAdLoaded event received", false},
      {AdKind::Banner, Ev(AdEventType::FailedToLoad, "net\ndown"), "HandleFailedToReceiveAd event received with message: net\\ndown", false},
      {AdKind::Banner, Ev(AdEventType::Opening), "HandleAdOpened event received", false},
      {AdKind::Banner, Ev(AdEventType::Closed), "HandleAdClosed event received", false},
      {AdKind::Banner, Ev(AdEventType::LeftApplication), "HandleAdLeftApplication event received", false},
      {AdKind::Interstitial, Ev(AdEventType::Loaded), "HandleInterstitialLoaded event received", false},
      {AdKind::Interstitial, Ev(AdEventType::FailedToLoad, "Internal error"), "HandleInterstitialFailedToLoad event received with message: Internal error", true},
      {AdKind::Interstitial, Ev(AdEventType::Opening), "HandleInterstitialOpened event received", true},
      {AdKind::Interstitial, Ev(AdEventType::LeftApplication), "HandleInterstitialLeftApplication event received", false},
      {AdKind::Rewarded, Ev(AdEventType::Loaded), "HandleRewardBasedVideoLoaded event received", false},
      {AdKind::Rewarded, Ev(AdEventType::Opening), "HandleRewardBasedVideoOpened event received", true},
      {AdKind::Rewarded, Ev(AdEventType::Started), "HandleRewardBasedVideoStarted event received", false},
      {AdKind::Rewarded, Ev(AdEventType::LeftApplication), "HandleRewardBasedVideoLeftApplication event received", false},
      {AdKind::Rewarded, Ev(AdEventType::Rewarded, "", "coins", 10.5), "HandleRewardBasedVideoRewarded event received for 10.5 coins", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    // The panel goes up afresh for every case, so a panel that is gone afterwards was taken down
    // by this very event.
    ads->PanelWaitOn();
    Frame();
    // Taken after the frame that shows the panel: the line at this index is then the first one the
    // event wrote, whatever else is logged after it.
    const size_t before = Log::Lines().size();
    ASSERT_TRUE(Sim().SendRaw(c.kind, c.event));
    Frames(2);
    ASSERT_GT(Log::Lines().size(), before);
    EXPECT_EQ(Log::Lines()[before], c.line);
    EXPECT_EQ(ads->pnl_wait() == nullptr, c.wait_panel_goes);
    ads->PanelWaitOff();
  }
  // A close asks for the next ad: the interstitial (load_interstitial_on_closed) and the video.
  const size_t loads = Sim().loads.size();
  ASSERT_TRUE(Sim().SendRaw(AdKind::Interstitial, Ev(AdEventType::Closed)));
  ASSERT_TRUE(Sim().SendRaw(AdKind::Rewarded, Ev(AdEventType::Closed)));
  Frames(2);
  // One load for each close, in the order the closes were sent, so the two new entries start at
  // the old size.
  ASSERT_EQ(Sim().loads.size(), loads + 2);
  EXPECT_EQ(Sim().loads[loads].kind, AdKind::Interstitial);
  EXPECT_EQ(Sim().loads[loads + 1].kind, AdKind::Rewarded);
}

TEST_F(AdServiceTest, OnlyAChangedAnswerRemakesTheUnitsAndTheVideoHandlersStayOneSet) {
  Start(false);
  ads->use_banners = true;
  Configured(true);
  ASSERT_EQ(Sim().inits.size(), 1u);
  EXPECT_EQ(Sim().loads.back().request.extras.size(), 1u);  // "npa" = "1"
  // Sizes before the repeated call; the checks below compare against them to tell new work from
  // old.
  const size_t lines = Log::Lines().size(), units = Sim().units.size(), loads = Sim().loads.size();
  ads->ConfigureAds(true);
  EXPECT_EQ(Log::Lines().size(), lines) << "the same answer does nothing and says nothing";
  EXPECT_EQ(Sim().units.size(), units);

  ads->ConfigureAds(false);
  Frames(10);
  EXPECT_EQ(LogCount("Consent changed. Reconfiguring ad units."), 1);
  // The SDK is initialised once; a changed answer remakes units but does not initialise again.
  EXPECT_EQ(Sim().inits.size(), 1u);
  // The video is missing here on purpose: it is not destroyed, which is why its handlers must not
  // be added a second time.
  EXPECT_EQ(Sim().destroys, (std::vector<std::string>{"banner", "interstitial"}));
  EXPECT_EQ(Sim().units.size(), units + 2);
  EXPECT_EQ(Sim().loads.size(), loads + 2);  // the new banner and a new video request
  // With personalised ads allowed the request carries no extra at all, rather than an "npa" of
  // "0".
  EXPECT_TRUE(Sim().loads.back().request.extras.empty());
  EXPECT_EQ(Sim().loads.back().request.test_devices.size(), 3u);
  EXPECT_EQ(Sim().handler_sets[2], 1);
  // One banner showing for each of the two configurations; configuring never shows an
  // interstitial.
  EXPECT_EQ(Sim().shows, (std::vector<std::string>{"banner", "banner"}));
}

TEST_F(AdServiceTest, TheWaitPanelNeverStacksAndAlwaysComesDown) {
  Start(false);
  Configured();
  ads->PanelWaitOn();
  ads->PanelWaitOn();
  Frame();
  EXPECT_EQ(Count("pnl_wait"), 1);

  // Up for a load, down when the ad opens.
  ads->PanelWaitOff();
  ads->LoadAndShowInterstitial();
  ads->LoadAndShowInterstitial();  // a second request before the first load answers
  Frame();
  EXPECT_EQ(Count("pnl_wait"), 1);
  Seconds(0.5f);
  EXPECT_EQ(Count("pnl_wait"), 0);
  // Two requests before the first answer still end in a single showing.
  EXPECT_EQ(LogCount("HandleInterstitialOpened event received"), 1);

  // Down when the load fails (the reload after the close fails too).
  Sim().SetOutcome(AdKind::Interstitial, AdOutcome::Fail, "Network error");
  // Time for the ad just shown to close and for the reload that follows to fail, so the next
  // request starts from a settled state.
  Seconds(2);
  ads->LoadAndShowInterstitial();
  Seconds(0.5f);
  EXPECT_EQ(Count("pnl_wait"), 0);
  // The failure took the panel down but did not withdraw the wish to show the interstitial once
  // one loads.
  EXPECT_TRUE(ads->show_interstitial_after_load());

  // Down after the watchdog when the load never answers, also while the game clock is held.
  Sim().SetOutcome(AdKind::Interstitial, AdOutcome::Never);
  // With the game clock stopped, a watchdog counting scaled time would never fire and the panel
  // would stay for good.
  Time::timeScale = 0.0f;
  ads->LoadAndShowInterstitial();
  // The two waits bracket the watchdog: after 542 frames, about 9 seconds, the panel is still up,
  // and after 92 more, about 10.6 seconds in all, it is gone.
  Seconds(9);
  EXPECT_EQ(Count("pnl_wait"), 1);
  Seconds(1.5f);
  EXPECT_EQ(Count("pnl_wait"), 0);
  // The watchdog reports through the same line as a failure from the SDK, with "Timeout" as its
  // message.
  EXPECT_EQ(LastLog(), "HandleInterstitialFailedToLoad event received with message: Timeout");
  Time::timeScale = 1.0f;
}

TEST_F(AdServiceTest, NoFillRetriesOnceAfterItsDelayWhateverTheSdkWording) {
  struct Case {
    const char* message;
    bool retries;
  };
  // Letter case and a closing punctuation mark do not matter, but further words do: "NO FILL!" is
  // retried and "No fill yet" is not.
  const Case cases[] = {{"No fill", true}, {"no fill.", true}, {"NO FILL!", true}, {"No fill yet", false},
                        {"Timeout", false}, {"", false}};
  Start(false);
  Configured();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    const int before = LogCount("requesting after no fill");
    ASSERT_TRUE(Sim().SendRaw(AdKind::Rewarded, Ev(AdEventType::FailedToLoad, c.message)));
    Frames(2);
    // One retry is waiting at this point; it must leave the list once it has run, which the last
    // check of the loop confirms.
    EXPECT_EQ(ads->retryRoutines(), c.retries ? 1 : 0);
    // No request after about 9 seconds, and exactly one by about 10.6, so the default delay lies
    // between the two.
    Seconds(9);
    EXPECT_EQ(LogCount("requesting after no fill"), before);
    Seconds(1.5f);
    EXPECT_EQ(LogCount("requesting after no fill"), before + (c.retries ? 1 : 0));
    EXPECT_EQ(ads->retryRoutines(), 0);
  }
  // A delay of 0 would ask again every frame: it is never under a second.
  ads->videoRepeatRequestAfterSecs = 0.0f;
  const int before = LogCount("requesting after no fill");
  ASSERT_TRUE(Sim().SendRaw(AdKind::Rewarded, Ev(AdEventType::FailedToLoad, "No fill")));
  // Half a second with the delay at 0 brings no request. The 62 frames after it pass the
  // one-second floor, and just one request must have come by then.
  Frames(30);
  EXPECT_EQ(LogCount("requesting after no fill"), before);
  Seconds(1);
  EXPECT_EQ(LogCount("requesting after no fill"), before + 1);
}

TEST_F(AdServiceTest, AWatchedVideoPaysItsCoinsAndTheyAreOnDiskAtOnce) {
  Start(false);
  Configured();
  std::vector<std::pair<std::string, double>> heard;
  // The receiver is static but captures a local by reference, so it is set back to null before the
  // test ends.
  MyPlugin::reward_receiver = [&](const std::string& type, double amount) {
    heard.emplace_back(type, amount);
    return true;
  };
  Sim().SetWorkerThread(true);  // the SDK reports from its own thread
  ads->UserOptToWatchAd();
  Frame();
  EXPECT_EQ(Count("pnl_wait"), 1);
  Seconds(2);
  EXPECT_EQ(Count("pnl_wait"), 0);
  ASSERT_EQ(heard.size(), 1u);
  EXPECT_EQ(heard[0], (std::pair<std::string, double>("coins", 10.0)));

  // Without a receiver in the scene the coins reach the stored balance, saved at once.
  MyPlugin::reward_receiver = nullptr;
  // 5 stored coins plus 12 make 17; rounding the half up would give 18.
  PlayerPrefs::SetInt("money", 5);
  Sim().SetReward("coins", 12.5);
  ads->UserOptToWatchAd();
  Seconds(2);
  EXPECT_EQ(PlayerPrefs::GetInt("money"), 17);  // 12.5 rounds to even
  std::string file;
  // Reads the file itself with no save call in the test, so a balance held only in memory would
  // fail here.
  ASSERT_TRUE(Files::ReadAllText(PlayerPrefs::FilePath(), file));
  EXPECT_NE(file.find("money\t17"), std::string::npos) << file;

  // A reward that is no coin count pays nothing.
  ASSERT_TRUE(Sim().SendRaw(AdKind::Rewarded, Ev(AdEventType::Rewarded, "", "coins", -50)));
  Frames(2);
  // Had the negative amount been added, the balance would be -33.
  EXPECT_EQ(PlayerPrefs::GetInt("money"), 17);
}

TEST_F(AdServiceTest, OnlyTheTwoConsentCallbacksOfTheServiceHearJava) {
  Start(true);
  // A key to lose: it would be gone if either DelPrefs message had reached the game.
  PlayerPrefs::SetInt("keep", 1);
  JavaMessages::Post("Game", "DelPrefs", "");
  JavaMessages::Post("AdService", "Game.DelPrefs", "");
  JavaMessages::Post("AdService", "Quit", "");
  // The method is on the whitelist, so this message is dropped for its value; the same method with
  // a normal answer is heard further down.
  JavaMessages::Post("AdService", "OnConsentInfoUpdated", std::string(10 * 1024, 'A'));
  Frames(2);
  EXPECT_TRUE(PlayerPrefs::HasKey("keep"));
  EXPECT_FALSE(RT().quitRequested());
  EXPECT_EQ(JavaMessages::dropped(),
            (std::vector<std::string>{"Game.DelPrefs", "AdService.Game.DelPrefs", "AdService.Quit",
                                      "AdService.OnConsentInfoUpdated"}));
  EXPECT_FALSE(ads->ads_configured);
  for (const std::string& l : Log::Lines()) EXPECT_LT(l.size(), 400u) << "a long value is cut in the log";

  // Shows that the dropped messages did not cost the service its receiver.
  JavaMessages::Post("AdService", "OnConsentInfoUpdated", "PERSONALIZED");
  Frames(2);
  EXPECT_TRUE(ads->ads_configured);
  EXPECT_FALSE(ads->npa());
}

TEST_F(AdServiceTest, ConsentOutsideTheEeaCountsTheLaunchAndRemindsOnItsLaunchOnly) {
  struct Case {
    const char* info;
    int stored_launches;  // 0: none stored
    bool configured;
    bool eea;
    bool rate_panel;
    int launches_after;  // 0: not stored
  };
  // The launch number is the stored value, or 1 when none is stored. The three known answers
  // configure the ads, show the rate panel if that number equals rateRemindOnLaunch, and store the
  // number plus one: a stored 2 shows no panel and becomes 3. "error" and "maybe" do none of this
  // and leave the store as it was. Only NOT_IN_EEA clears eea, so an unclear answer counts as
  // inside.
  const Case cases[] = {
      {"NOT_IN_EEA", 0, true, false, true, 2},  // the first launch is number 1
      {"PERSONALIZED", 2, true, true, false, 3},
      {"NON_PERSONALIZED", 1, true, true, true, 2},
      {"error", 1, false, true, false, 1},
      {"maybe", 0, false, true, false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.info);
    // Each case needs its own first start of the service, so the engine is rebuilt inside the
    // loop. The preferences folder is the same one, hence the DeleteAll before the case stores its
    // launches.
    TearDown();
    SetUp();
    PlayerPrefs::DeleteAll();
    if (c.stored_launches) PlayerPrefs::SetInt("launches", c.stored_launches);
    Start(true);
    // Setting this after Start is early enough, since the plug-in answers only at the Reply below.
    ads->rateRemindOnLaunch = 1;
    EXPECT_EQ(Count("pnl_wait"), 1) << "asking";
    JavaBridgeSim::Current()->Reply("OnConsentInfoUpdated", c.info);
    Frames(12);
    EXPECT_EQ(Count("pnl_wait"), 0);
    EXPECT_EQ(ads->ads_configured, c.configured);
    EXPECT_EQ(ads->eea, c.eea);
    EXPECT_EQ(Count("pnl_rate"), c.rate_panel ? 1 : 0);
    EXPECT_EQ(PlayerPrefs::GetInt("launches"), c.launches_after);
    EXPECT_TRUE(Log::Contains(std::string("OnConsentInfoUpdated ") + c.info));
  }
}

TEST_F(AdServiceTest, AnUnknownAnswerShowsTheFormAndItsChoiceConfiguresWithoutCountingTheLaunch) {
  Start(true, "UNKNOWN", "NULL");
  // Were the launch counted here, it would be number 1 and the rate panel would show, so the
  // missing panel below means something.
  ads->rateRemindOnLaunch = 1;
  Frames(12);
  auto& calls = JavaBridgeSim::Current()->calls;
  // Stops the test before the fixed indexes below could run past the end of the list.
  ASSERT_GE(calls.size(), 5u);
  EXPECT_EQ(calls[0], (std::pair<std::string, std::optional<std::string>>("SetPluginObjectName", "AdService")));
  EXPECT_EQ(calls[3].first, "LoadForm");
  EXPECT_EQ(calls[4].first, "ShowForm");
  EXPECT_TRUE(ads->ads_configured);
  EXPECT_TRUE(ads->npa());  // "NULL" is no choice: non-personalised
  EXPECT_FALSE(PlayerPrefs::HasKey("launches"));
  EXPECT_EQ(Count("pnl_rate"), 0);
  EXPECT_EQ(Count("pnl_wait"), 0);
  EXPECT_FALSE(ads->isFormLoaded);  // "opened" clears it: the next showing loads again
}

TEST_F(AdServiceTest, APlugInThatNeverAnswersOrCannotBeMadeLeavesNoWaitPanel) {
  Start(true);
  Frame();
  EXPECT_EQ(Count("pnl_wait"), 1);
  // Past the limit for an answer, so the panel must have come down without one.
  Seconds(10.5f);
  EXPECT_EQ(Count("pnl_wait"), 0);
  EXPECT_TRUE(Log::Contains("consent: no answer"));
  EXPECT_FALSE(ads->ads_configured);
  // A late answer is still heard.
  JavaBridgeSim::Current()->Reply("OnConsentInfoUpdated", "PERSONALIZED");
  Frames(2);
  EXPECT_TRUE(ads->ads_configured);

  TearDown();
  SetUp();
  Application::SetPlatformOverride(RuntimePlatform::Android);
  // Must be set before Start, because the plug-in is made while the scene starts.
  JavaBridgeSim::Current()->fail_create = true;
  Start(true);
  // With no plug-in there is no answer to wait for, so no panel is up even after the first frame.
  EXPECT_EQ(Count("pnl_wait"), 0);
  EXPECT_TRUE(Log::Contains("consent plug-in unavailable: class not found: " BY_CONSENT_PLUGIN_CLASS));
}

TEST_F(AdServiceTest, TheInfoPanelsBackKeyReturnsToTheTitleAndItsConsentButtonIsForTheEeaOnly) {
  Start(true);
  JavaBridgeSim::Current()->Reply("OnConsentInfoUpdated", "PERSONALIZED");
  Frames(3);
  ads->InfoPanelOn();
  Frame();
  EXPECT_EQ(Count("pnl_info"), 1);
  EXPECT_EQ(Count("btn_consent"), 1);
  Input::InjectKey(KeyCode::Escape, true);
  Frame();
  Input::InjectKey(KeyCode::Escape, false);
  Frame();
  ManageUI* ui = FindObjectOfType<ManageUI>();
  EXPECT_EQ(ui->curr_pnl, "pnl_title");
  EXPECT_EQ(ui->prev_pnl, "pnl_exit");
  EXPECT_EQ(Count("pnl_info"), 0);

  // The panel looks at eea each time it opens, so changing the field is enough for the next
  // opening.
  ads->eea = false;
  ads->InfoPanelOn();
  Frames(2);
  EXPECT_EQ(Count("pnl_info"), 1);
  EXPECT_EQ(Count("btn_consent"), 0);
}

TEST_F(AdServiceTest, RatingStoresRatedOnlyWhenTheStorePageOpened) {
  Start(false);
  ads->RatePanelOn();
  ads->RatePanelOn();
  Frame();
  // Unlike the wait panel, the rate panel does stack: two calls give two panels.
  EXPECT_EQ(Count("pnl_rate"), 2);
  std::string err;
  Application::SetURLOpeningFailsForTest(true);
  // A store page that does not open makes the action itself report failure, and "rated" stays
  // unset so the player can be asked again.
  EXPECT_FALSE(RT().CallAction("pnl_rate", "Rate", "", &err));
  EXPECT_FALSE(PlayerPrefs::HasKey("rated"));
  Application::SetURLOpeningFailsForTest(false);
  EXPECT_TRUE(RT().CallAction("pnl_rate", "Rate", "", &err)) << err;
  EXPECT_EQ(PlayerPrefs::GetInt("rated"), 1);
  EXPECT_EQ(Application::lastOpenedURL(), std::string("market://details?id=") + BY_PACKAGE_ID);
  Frame();
  EXPECT_EQ(Count("pnl_rate"), 2) << "rating leaves the panel open";
}

TEST_F(AdServiceTest, NoControlSitsUnderTheBanner) {
  Start(false);
  ads->use_banners = true;
  Configured();
  ASSERT_GT(Screen::reserved_top, 0.0f);
  // Canvas heights run upwards from the bottom edge, so the lower edge of a strip at the top is
  // the height less the strip: 720 with 50 reserved gives 670.
  const float strip_bottom = static_cast<float>(Screen::height) - Screen::reserved_top;
  int controls = 0;
  for (const char* panel : {"pnl_title", "pnl_running", "pnl_exit"}) {
    RT().CallAction("Canvas", "SetPanel", panel);
    Frames(2);
    for (const CanvasElementInfo& e : ListCanvasElements()) {
      if (!e.active || !e.object->GetComponent<Button>()) continue;
      ++controls;
      // yMax is the upper edge of the button; the half pixel allows for rounding in the layout.
      EXPECT_LE(e.rect.yMax(), strip_bottom + 0.5f) << panel << ": " << e.name << " under the banner";
    }
  }
  // Without this the test would pass even if no button had been found to check. A button visible
  // in several panels counts once for each.
  EXPECT_GT(controls, 5);
}

TEST_F(AdServiceTest, TheFirstServiceAndItsTemplatesOutliveSceneLoads) {
  Start(false);
  ASSERT_TRUE(ads->LoadScene("game"));
  Frames(2);
  // The same object, not just some instance: the one from the first load survives and the later
  // copy gives way.
  EXPECT_EQ(MyPlugin::instance, ads);
  EXPECT_EQ(FindObjectsOfType<MyPlugin>().size(), 1u) << "the new scene's copy removed itself";
  // The panel is made from a template the service keeps, so this shows the template is still
  // usable after the scene it came with has gone.
  ads->PanelWaitOn();
  Frame();
  EXPECT_EQ(Count("pnl_wait"), 1);
  ads->PanelWaitOff();
  // A scene name that does not exist is refused, and must not leave a wait panel behind.
  EXPECT_FALSE(ads->LoadScene("nowhere"));
  Frame();
  EXPECT_EQ(Count("pnl_wait"), 0);
}

}  // namespace
