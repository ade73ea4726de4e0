// The ad service: the one object that drives the advertising SDK (banner at the top, an
// interstitial unit, the rewarded video paid out as coins) once the player's consent answer
// is known, the consent exchange with the Java consent plug-in, the launch counter with its
// rate reminder, and the wait, info and rate panels. The first service of the process
// survives every scene load (with its templates); copies that later scenes bring remove
// themselves. SDK events and Java messages reach it only through the main-thread queue.
// Main thread.
#pragma once

#include <array>
#include <functional>
#include <memory>
#include <string>

#include "platform/runtime/Runtime.h"
#include "platform/services/AdSdk.h"
#include "platform/services/JavaBridge.h"

namespace by {

class JsonWriter;

class MyPlugin : public BehaviourOf<MyPlugin> {
  BY_BEHAVIOUR(MyPlugin)
 public:
  static inline MyPlugin* instance = nullptr;
  // Where a reward goes (the scenes point it at the reward receiver); false when nobody
  // took it, and the service then credits the stored coin balance itself.
  static inline std::function<bool(const std::string& type, double amount)> reward_receiver;

  // Configuration of the build.
  std::string ad_app_id = BY_AD_APP_ID;
  std::string ad_banner_id = BY_AD_BANNER_ID;
  std::string ad_interstitial_id = BY_AD_INTERSTITIAL_ID;
  std::string ad_rewarded_video_id = BY_AD_REWARDED_ID;
  std::string test_device_id = BY_AD_TEST_DEVICE_0;
  std::string test_device_id1 = BY_AD_TEST_DEVICE_1;
  std::string test_device_id2 = BY_AD_TEST_DEVICE_2;

  // Scene values.
  bool use_banners = false;
  bool use_interstitials = true;
  bool use_reward = true;
  bool load_interstitial_on_closed = true;
  bool load_interstitial_on_launch = false;
  bool videoRepeatRequestIfNoFill = true;
  float videoRepeatRequestAfterSecs = 10.0f;
  // Unscaled seconds after which a load or the consent exchange that never answered counts
  // as failed, so the wait panel never stays for ever.
  float ad_load_watchdog_secs = 10.0f;
  float consent_watchdog_secs = 10.0f;
  Ref<GameObject> please_wait_prefab;
  Ref<GameObject> pnl_info_prefab;
  Ref<GameObject> pnl_rate_prefab;
  bool isFormLoaded = false;
  bool eea = true;
  int32_t rateRemindOnLaunch = 3;
  bool ads_configured = false;

  void Awake() override;
  void Update() override;
  void OnApplicationQuit() override;
  void OnDestroy() override;

  // ---- ads ----
  void ConfigureAds(bool _npa);
  void LoadInterstitial();
  void ShowInterstitial();
  void LoadAndShowInterstitial();
  void UserOptToWatchAd();
  void PanelWaitOn();
  void PanelWaitOff();
  // Shows the wait panel and loads the scene; false (no panel, a log line) for an unknown one.
  bool LoadScene(const std::string& str);

  // ---- consent, info and rate ----
  void ConsentPluginStart();
  void LoadConsentForm();
  void ShowConsentForm();
  void OnConsentInfoUpdated(const std::string& param);
  void OnConsentForm(const std::string& param);
  GameObject* PanelOn(const GameObject* prefab);
  void InfoPanelOn() { PanelOn(pnl_info_prefab.get()); }
  void RatePanelOn() { PanelOn(pnl_rate_prefab.get()); }

  bool npa() const { return npa_; }
  int32_t launches() const { return launches_; }
  bool show_interstitial_after_load() const { return show_interstitial_after_load_; }
  bool show_form_after_load() const { return show_form_after_load_; }
  GameObject* pnl_wait() const { return pnl_wait_.get(); }
  AdUnit* bannerView() const { return bannerView_.get(); }
  AdUnit* interstitial() const { return interstitial_.get(); }
  AdUnit* rewardBasedVideo() const { return rewardBasedVideo_.get(); }
  int retryRoutines() const { return retry_routines_; }
  void Dump(JsonWriter& j) const;

  // Whether an SDK error text says "no fill", in any letter case, trailing punctuation and
  // blanks ignored (the SDK's wording differs between versions).
  static bool IsNoFill(const std::string& message);

 private:
  AdRequest NewRequest();
  void MakeUnits();
  void ClearUnits();
  void RequestRewardBasedVideo();
  void LoadInterstitialUnit();
  void RateReminder();
  void OnBannerEvent(const AdEvent& e);
  void OnInterstitialEvent(const AdEvent& e);
  void OnRewardedEvent(const AdEvent& e);
  void HandOverReward(const std::string& type, double amount);
  void WatchLoad(AdKind k);
  void RegisterActions();
  Routine RetryAfterNoFill(double secs);

  bool npa_ = true;
  bool show_interstitial_after_load_ = false;
  bool show_form_after_load_ = false;
  int32_t launches_ = 0;
  std::shared_ptr<AdUnit> bannerView_, interstitial_, rewardBasedVideo_;
  Ref<GameObject> pnl_wait_;
  // A copy of the service (a later scene's) starts without the plug-in object.
  struct PluginHandle {
    std::unique_ptr<JavaObject> obj;
    PluginHandle() = default;
    PluginHandle(const PluginHandle&) {}
    PluginHandle& operator=(const PluginHandle&) = delete;
    JavaObject* operator->() const { return obj.get(); }
    explicit operator bool() const { return obj != nullptr; }
  };
  PluginHandle consentPlugin_;
  // Unscaled times by which a load (per kind) or the consent answer is due; < 0: none.
  std::array<double, 3> load_due_{-1.0, -1.0, -1.0};
  double consent_due_ = -1.0;
  int retry_routines_ = 0;
};

// For scene buttons: the ad operations reach the service only when one is in the scene.
class MyPluginCalls : public BehaviourOf<MyPluginCalls> {
  BY_BEHAVIOUR(MyPluginCalls)
 public:
  // The maker's web site and the store's developer page (build settings).
  std::string privacy_site = BY_PRIVACY_SITE;
  std::string store_host = BY_STORE_HOST;
  std::string store_developer_id = BY_STORE_DEVELOPER_ID;

  void Awake() override;
  void LoadInterstitial();
  void ShowInterstitial();
  void ShowRewardedVideo();
  void LoadAndShowInterstitial();
  void InfoPanelOn();
  void RatePanelOn();
  bool PrivacyPolicyLink();
  bool MoreGamesLink();
  bool OpenLink(const std::string& str);
  bool LoadScene(const std::string& str);
};

// On the info panel template.
class InfoPanel : public BehaviourOf<InfoPanel> {
  BY_BEHAVIOUR(InfoPanel)
 public:
  void Awake() override;
  void LateUpdate() override;
  bool OpenUrl(const std::string& url);
  void OpenGDPRForm();
  void ExitPanel();
};

// On the rate panel template.
class RatePanel : public BehaviourOf<RatePanel> {
  BY_BEHAVIOUR(RatePanel)
 public:
  void Awake() override;
  void ExitPanel();
  // Opens the game's store page; "rated" is stored only when it opened. The panel stays.
  bool Rate();
};

// On a control that only players in the EEA need: removed at start-up otherwise.
class DestroyIfNotEEA : public BehaviourOf<DestroyIfNotEEA> {
  BY_BEHAVIOUR(DestroyIfNotEEA)
 public:
  void Start() override;
};

// The dump's "ads" section.
void DumpAds(JsonWriter& j);

}  // namespace by
