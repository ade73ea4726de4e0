// The ad service of the game, menu and game-over scenes (never the splash, whose short life
// would take a rate or consent panel with it unseen): the "AdService" object with its wait,
// info and rate panel templates, and "AdCalls" for the scene's buttons. Every scene value
// of the ad service lives here.
#include "ads/MyPlugin.h"
#include "meta/MetaCommon.h"
#include "meta/Shop.h"
#include "platform/ui/Canvas.h"
#include "scenes/SceneKit.h"
#include "scenes/Scenes.h"
#include "ui/ManageUI.h"

namespace by {

namespace {

struct AdValues {
  bool use_banners = true;  // safe: the canvas leaves the banner's strip free
  bool use_interstitials = true;
  bool use_reward = true;
  bool load_interstitial_on_closed = true;
  bool load_interstitial_on_launch = false;
  bool videoRepeatRequestIfNoFill = true;
  float videoRepeatRequestAfterSecs = 10.0f;
  int rateRemindOnLaunch = 3;
  float watchdog_secs = 10.0f;
};
const AdValues kAds;

const Vector4 kDim{0.03f, 0.04f, 0.07f, 0.72f};
const Vector4 kCardColor{0.16f, 0.2f, 0.28f, 0.97f};

GameObject* PopUpTemplate(const char* name, Vector2 card_size, GameObject** card) {
  GameObject* p = kit::Stretch(name, nullptr, 0.0f, true);
  auto* img = p->AddComponent<Image>();
  img->color = kDim;
  img->raycastTarget = true;  // nothing below takes a tap while it is up
  *card = kit::Card(std::string(name) + "_card", p, card_size, kCardColor);
  return p;
}

GameObject* BuildWaitTemplate() {
  GameObject* card = nullptr;
  GameObject* p = PopUpTemplate("pnl_wait", {520, 180}, &card);
  kit::Label("txt_wait", card, {0.5f, 0.5f}, {0, 0}, {460, 90}, "Please wait...", 44);
  return p;
}

GameObject* BuildInfoTemplate() {
  GameObject* card = nullptr;
  GameObject* p = PopUpTemplate("pnl_info", {820, 500}, &card);
  kit::Label("txt_info", card, {0.5f, 1}, {0, -30}, {740, 80}, "Blockyard", 50);
  const Vector2 size{340, 88};
  kit::TextButton("btn_privacy", card, {0.5f, 0.5f}, {-180, 30}, size, "Privacy policy",
                  {"AdCalls", "PrivacyPolicyLink", ""}, kit::kButtonAltColor, 26);
  kit::TextButton("btn_more_games", card, {0.5f, 0.5f}, {180, 30}, size, "More games",
                  {"AdCalls", "MoreGamesLink", ""}, kit::kButtonAltColor, 26);
  auto* consent = kit::TextButton("btn_consent", card, {0.5f, 0}, {-180, 40}, size, "Ad choices", {},
                                  kit::kButtonAltColor, 26);
  consent->gameObject()->AddComponent<DestroyIfNotEEA>();
  kit::TextButton("btn_info_close", card, {0.5f, 0}, {180, 40}, size, "Close", {});
  p->AddComponent<InfoPanel>();
  return p;
}

GameObject* BuildRateTemplate() {
  GameObject* card = nullptr;
  GameObject* p = PopUpTemplate("pnl_rate", {820, 400}, &card);
  kit::Label("txt_rate", card, {0.5f, 1}, {0, -36}, {740, 150}, "Enjoying Blockyard?\nPlease rate it in the store.",
             40);
  kit::TextButton("btn_rate", card, {0.5f, 0}, {-180, 44}, {320, 88}, "Rate now", {});
  kit::TextButton("btn_rate_later", card, {0.5f, 0}, {180, 44}, {320, 88}, "Later", {}, kit::kButtonAltColor);
  p->AddComponent<RatePanel>();
  return p;
}

}  // namespace

void BuildAdService() {
  GameObject* go = RT().CreateObject("AdService");
  auto* ads = go->AddComponent<MyPlugin>();
  ads->use_banners = kAds.use_banners;
  ads->use_interstitials = kAds.use_interstitials;
  ads->use_reward = kAds.use_reward;
  ads->load_interstitial_on_closed = kAds.load_interstitial_on_closed;
  ads->load_interstitial_on_launch = kAds.load_interstitial_on_launch;
  ads->videoRepeatRequestIfNoFill = kAds.videoRepeatRequestIfNoFill;
  ads->videoRepeatRequestAfterSecs = kAds.videoRepeatRequestAfterSecs;
  ads->rateRemindOnLaunch = kAds.rateRemindOnLaunch;
  ads->ad_load_watchdog_secs = kAds.watchdog_secs;
  ads->consent_watchdog_secs = kAds.watchdog_secs;
  ads->please_wait_prefab = BuildWaitTemplate();
  ads->pnl_info_prefab = BuildInfoTemplate();
  ads->pnl_rate_prefab = BuildRateTemplate();
  RT().CreateObject("AdCalls")->AddComponent<MyPluginCalls>();
  // The coin, shop and level layer reaches the service only through these.
  WaitPanelHook = [] {
    if (MyPlugin::instance) MyPlugin::instance->PanelWaitOn();
  };
  VideoAdHook = [] {
    if (MyPlugin::instance) MyPlugin::instance->UserOptToWatchAd();
  };
  MyPlugin::reward_receiver = [](const std::string& type, double amount) {
    RewardReceiver::Reward(type, amount);
    return true;
  };
}

}  // namespace by
