/*
 * Holds ads back until a consent answer is known and keeps a wait panel up while something slow is
 * pending. On Android the first service asks the Java plug-in for the consent state; the answer
 * comes back as a message, and its handler calls ConfigureAds, which starts the SDK and makes the
 * units. Unit events then arrive in one handler per ad kind, which clears deadlines, settles the
 * wait panel, pays rewards and requests further ads. Update supplies the failure when a load or
 * the plug-in stays silent. The other classes sit in scenes and panels and pass buttons and named
 * actions on to the surviving service.
 */
#include "ads/MyPlugin.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <limits>

#include "platform/input/Input.h"
#include "platform/runtime/ActionArgs.h"
#include "platform/runtime/Math.h"
#include "platform/runtime/Time.h"
#include "platform/services/Application.h"
#include "platform/services/Json.h"
#include "platform/services/Log.h"
#include "platform/services/NumberText.h"
#include "platform/store/PlayerPrefs.h"
#include "platform/ui/Button.h"
#include "ui/ManageUI.h"

namespace by {

namespace {

// Method names that come with the two kinds of consent message. ConsentPluginStart both subscribes
// and dispatches with these constants, so the two cannot drift apart.
constexpr const char* kInfoMethod = "OnConsentInfoUpdated";
constexpr const char* kFormMethod = "OnConsentForm";
// A retry faster than this would hammer a network that answers "no fill" at once.
constexpr float kMinRetrySecs = 1.0f;

// Slot of an ad kind in load_due_, which has three; the enumerator values have to stay within 0 to
// 2.
size_t Index(AdKind k) { return static_cast<size_t>(k); }

// Ends an action that takes no argument, or one word.
void NoArgs(const std::string& a) { ActionArgs::None(a); }

}  // namespace

// ---- life ---------------------------------------------------------------------------

void MyPlugin::Awake() {
  RegisterActions();
  // Templates go with the scene that made them unless marked with the surviving object.
  DontDestroyOnLoad(gameObject());
  for (GameObject* t : {please_wait_prefab.get(), pnl_info_prefab.get(), pnl_rate_prefab.get()})
    if (t) DontDestroyOnLoad(t);
  // The first object to wake owns the service. The static is set before the consent exchange
  // starts because the consent handlers reach ConfigureAds through instance and would configure
  // nothing while it is null.
  if (!instance) {
    instance = this;
    ConsentPluginStart();
  } else if (instance != this) {
    // A later scene's copy goes away without starting a second consent exchange.
    Destroy(gameObject());
  }
}

void MyPlugin::OnDestroy() {
  if (instance != this) return;  // a later scene's copy touches nothing
  // Null lets a service that wakes later take the role, and tells panels and scene buttons that
  // there is none now.
  instance = nullptr;
  JavaMessages::ClearReceiver();
}

void MyPlugin::OnApplicationQuit() {
  if (instance != this) return;
  ClearUnits();
  PlayerPrefs::Save();
}

void MyPlugin::Update() {
  if (instance != this) return;
  // Unscaled time, so the deadlines also run out while the game is paused with a time scale of 0.
  const double now = Time::unscaledTime;
  if (consent_due_ >= 0.0 && now >= consent_due_) {
    // Cleared so that one silence is reported once. The message receiver stays registered, so an
    // answer that comes after this is still acted on.
    consent_due_ = -1.0;
    Log::Write("consent: no answer");
    // A form that finishes loading after the deadline is only noted as loaded; it does not pop up
    // over the running game.
    show_form_after_load_ = false;
    PanelWaitOff();  // and the game goes on as with no consent given
  }
  // A load that never answers ends as a failed one, so the wait panel goes.
  for (AdKind k : {AdKind::Banner, AdKind::Interstitial, AdKind::Rewarded}) {
    double& due = load_due_[Index(k)];
    // Negative means that no load is pending. With the default 10 seconds, a load requested at
    // 42.0 is due at 52.0 and counts as failed in the first frame at or after that time.
    if (due < 0.0 || now < due) continue;
    due = -1.0;
    // Takes the same handlers as a failure from the SDK. The text is not "no fill", so a rewarded
    // video that timed out starts no retry routine.
    AdEvent e{AdEventType::FailedToLoad, "Timeout", "", 0.0};
    if (k == AdKind::Banner) OnBannerEvent(e);
    if (k == AdKind::Interstitial) OnInterstitialEvent(e);
    if (k == AdKind::Rewarded) OnRewardedEvent(e);
  }
}

// ---- ad units -----------------------------------------------------------------------

AdRequest MyPlugin::NewRequest() {
  // Built anew for each load, so a load carries the consent state of that moment. The npa extra is
  // there only for non-personalised ads; a personalised request leaves it out.
  AdRequest r;
  r.test_devices = {test_device_id, test_device_id1, test_device_id2};
  if (npa_) {
    Log::Write("NON_PERSONALIZED request");
    r.extras.emplace_back("npa", "1");
  } else {
    Log::Write("PERSONALIZED request");
  }
  return r;
}

// Each kind has one slot, so a second load of the same kind moves the deadline instead of adding
// another.
void MyPlugin::WatchLoad(AdKind k) { load_due_[Index(k)] = Time::unscaledTime + ad_load_watchdog_secs; }

// The first call starts the SDK and makes the units. A later call with the same answer changes
// nothing; one with a different answer throws the banner and interstitial away and makes them
// again, because what they have loaded was requested under the old consent.
void MyPlugin::ConfigureAds(bool _npa) {
  if (ads_configured) {
    if (_npa == npa_) return;
    // Has to be set before MakeUnits, whose load requests read it.
    npa_ = _npa;
    Log::Write("Consent changed. Reconfiguring ad units.");
    ClearUnits();
    MakeUnits();
    return;
  }
  npa_ = _npa;
  AdSdk::Get().Initialize(ad_app_id);
  MakeUnits();
  ads_configured = true;
}

// Creates the units that the scene flags ask for. The banner is loaded and shown at once and the
// rewarded video is requested at once, but the interstitial is only created: it loads when one of
// the interstitial load calls asks for it.
void MyPlugin::MakeUnits() {
  AdSdk& sdk = AdSdk::Get();
  Ref<MyPlugin> self(this);
  // Handlers hold a handle, not the object: an event after the service is gone does nothing.
  auto route = [self](void (MyPlugin::*h)(const AdEvent&)) {
    return [self, h](const AdEvent& e) {
      if (MyPlugin* p = self.get()) (p->*h)(e);
    };
  };
  if (use_banners) {
    bannerView_ = sdk.CreateBanner(ad_banner_id);
    bannerView_->AddHandlers(route(&MyPlugin::OnBannerEvent));
    bannerView_->Load(NewRequest());
    WatchLoad(AdKind::Banner);
    bannerView_->Show();
  }
  if (use_interstitials) {
    interstitial_ = sdk.CreateInterstitial(ad_interstitial_id);
    interstitial_->AddHandlers(route(&MyPlugin::OnInterstitialEvent));
  }
  if (use_reward) {
    // The rewarded video is one shared object that ClearUnits leaves alone, so it is still here
    // when consent changes. Adding the handlers again could deliver an event twice and pay a
    // reward twice; a new request is enough to apply the new consent.
    if (!rewardBasedVideo_) {
      rewardBasedVideo_ = sdk.SharedRewardedVideo();
      rewardBasedVideo_->AddHandlers(route(&MyPlugin::OnRewardedEvent));
    }
    RequestRewardBasedVideo();
  }
}

void MyPlugin::ClearUnits() {
  if (use_banners && bannerView_) {
    bannerView_->Destroy();
    bannerView_.reset();
    // No unit is left to answer. A deadline still running would make Update report a failure for a
    // banner that is gone.
    load_due_[Index(AdKind::Banner)] = -1.0;
  }
  if (use_interstitials && interstitial_) {
    interstitial_->Destroy();
    interstitial_.reset();
    // A stale deadline here would also take down a wait panel that was put up for something else.
    load_due_[Index(AdKind::Interstitial)] = -1.0;
  }
}

// Shared by MakeUnits, the Closed event and the no-fill retry, so each rewarded load gets a fresh
// request and a deadline. Does nothing when the unit was never made.
void MyPlugin::RequestRewardBasedVideo() {
  if (!rewardBasedVideo_) return;
  rewardBasedVideo_->Load(NewRequest(), ad_rewarded_video_id);
  WatchLoad(AdKind::Rewarded);
}

void MyPlugin::LoadInterstitialUnit() {
  if (!interstitial_) return;
  interstitial_->Load(NewRequest());
  WatchLoad(AdKind::Interstitial);
}

// The public entry adds the configured check. The Closed event calls LoadInterstitialUnit
// directly, as its unit exists only once ConfigureAds has run.
void MyPlugin::LoadInterstitial() {
  if (!ads_configured) return;
  LoadInterstitialUnit();
}

// Shows only what is already loaded and otherwise does nothing; LoadAndShowInterstitial is the
// call that loads first. The panel put up here comes down on the Opening event.
void MyPlugin::ShowInterstitial() {
  if (!ads_configured || !interstitial_ || !interstitial_->IsLoaded()) return;
  PanelWaitOn();
  interstitial_->Show();
}

void MyPlugin::LoadAndShowInterstitial() {
  if (!ads_configured) return;
  PanelWaitOn();
  if (interstitial_ && interstitial_->IsLoaded()) {
    interstitial_->Show();
  } else if (interstitial_) {
    // Set before the load is requested, so the flag is in place whenever the Loaded event comes.
    // That event does the showing.
    show_interstitial_after_load_ = true;
    LoadInterstitialUnit();
  } else {
    PanelWaitOff();  // no unit to show: nothing would ever take the panel down
  }
}

// The coins do not come from this call: they follow with the Rewarded event, through
// HandOverReward.
void MyPlugin::UserOptToWatchAd() {
  if (!ads_configured || !rewardBasedVideo_ || !rewardBasedVideo_->IsLoaded()) return;
  PanelWaitOn();
  rewardBasedVideo_->Show();
}

// ---- event handlers -----------------------------------------------------------------

void MyPlugin::OnBannerEvent(const AdEvent& e) {
  // No wait panel is put up for a banner, so these cases clear the deadline or log and leave the
  // panel alone.
  switch (e.type) {
    case AdEventType::Loaded:
      load_due_[Index(AdKind::Banner)] = -1.0;
      Log::Write("HandleAdLoaded event received");
      break;
    case AdEventType::FailedToLoad:
      load_due_[Index(AdKind::Banner)] = -1.0;
      Log::Write("HandleFailedToReceiveAd event received with message: " + EscapeForLog(e.message));
      break;
    case AdEventType::Opening: Log::Write("HandleAdOpened event received"); break;
    case AdEventType::Closed: Log::Write("HandleAdClosed event received"); break;
    case AdEventType::LeftApplication: Log::Write("HandleAdLeftApplication event received"); break;
    default: break;  // not a banner event
  }
}

void MyPlugin::OnInterstitialEvent(const AdEvent& e) {
  switch (e.type) {
    case AdEventType::Loaded:
      load_due_[Index(AdKind::Interstitial)] = -1.0;
      // Works once: the flag is cleared before Show, so the load that follows the closing of this
      // ad does not show itself as well. The wait panel stays up until Opening.
      if (show_interstitial_after_load_) {
        show_interstitial_after_load_ = false;
        if (interstitial_) interstitial_->Show();
      }
      Log::Write("HandleInterstitialLoaded event received");
      break;
    case AdEventType::FailedToLoad:
      load_due_[Index(AdKind::Interstitial)] = -1.0;
      PanelWaitOff();
      Log::Write("HandleInterstitialFailedToLoad event received with message: " + EscapeForLog(e.message));
      break;
    case AdEventType::Opening:
      PanelWaitOff();
      Log::Write("HandleInterstitialOpened event received");
      break;
    case AdEventType::Closed:
      Log::Write("HandleInterstitialClosed event received");
      // Fetches the next interstitial ahead of time, so that a later ShowInterstitial can find one
      // loaded.
      if (load_interstitial_on_closed) LoadInterstitialUnit();
      break;
    case AdEventType::LeftApplication: Log::Write("HandleInterstitialLeftApplication event received"); break;
    default: break;
  }
}

// Cuts punctuation and blanks from the end, then compares without regard to case. "No fill. " has
// 9 characters; the loop drops the blank and the full stop, end becomes 7, the length of "no
// fill", and the letters match. Extra words make the length differ, and a text of punctuation
// alone ends at 0; both give false.
bool MyPlugin::IsNoFill(const std::string& message) {
  size_t end = message.size();
  while (end > 0) {
    // The character functions are undefined for negative values, which a plain char can hold for a
    // byte outside ASCII.
    unsigned char c = static_cast<unsigned char>(message[end - 1]);
    if (!std::ispunct(c) && !std::isspace(c)) break;
    --end;
  }
  static const std::string want = "no fill";
  if (end != want.size()) return false;
  for (size_t i = 0; i < end; ++i)
    if (std::tolower(static_cast<unsigned char>(message[i])) != want[i]) return false;
  return true;
}

// The counter covers only the wait, so the dump shows how many retries are sleeping. If the new
// request ends in "no fill" too, OnRewardedEvent starts another wait, so retries go on until a
// different answer comes or the setting is switched off.
Routine MyPlugin::RetryAfterNoFill(double secs) {
  ++retry_routines_;
  co_await WaitForSeconds(secs);
  --retry_routines_;
  Log::Write("requesting after no fill");
  RequestRewardBasedVideo();
}

void MyPlugin::OnRewardedEvent(const AdEvent& e) {
  switch (e.type) {
    case AdEventType::Loaded:
      load_due_[Index(AdKind::Rewarded)] = -1.0;
      Log::Write("HandleRewardBasedVideoLoaded event received");
      break;
    case AdEventType::FailedToLoad:
      load_due_[Index(AdKind::Rewarded)] = -1.0;
      PanelWaitOff();
      Log::Write("HandleRewardBasedVideoFailedToLoad event received with message: " + EscapeForLog(e.message));
      // Other failures are not retried here. The larger of the setting and the minimum is used: 10
      // seconds stays 10, while 0.2 becomes 1.
      if (IsNoFill(e.message) && videoRepeatRequestIfNoFill)
        StartCoroutine(this, RetryAfterNoFill(std::max(videoRepeatRequestAfterSecs, kMinRetrySecs)));
      break;
    case AdEventType::Opening:
      PanelWaitOff();
      Log::Write("HandleRewardBasedVideoOpened event received");
      break;
    case AdEventType::Started: Log::Write("HandleRewardBasedVideoStarted event received"); break;
    case AdEventType::Rewarded:
      Log::Write("HandleRewardBasedVideoRewarded event received for " + FormatDouble(e.amount) + " " +
                 EscapeForLog(e.reward_type));
      HandOverReward(e.reward_type, e.amount);
      break;
    case AdEventType::Closed:
      Log::Write("HandleRewardBasedVideoClosed event received");
      // Asks for the next video whether or not the player earned the reward.
      RequestRewardBasedVideo();
      break;
    case AdEventType::LeftApplication: Log::Write("HandleRewardBasedVideoLeftApplication event received"); break;
  }
}

// NaN would slip through both comparisons below, as each is false for it, so finiteness is tested
// separately. The limits 0 and 1e9 are themselves accepted.
void MyPlugin::HandOverReward(const std::string& type, double amount) {
  // The amount comes from outside: nothing that is not a sane coin count reaches the balance.
  if (!std::isfinite(amount) || amount < 0.0 || amount > 1e9) {
    Log::Write("reward refused: " + FormatDouble(amount));
    return;
  }
  // The receiver has first claim. The code goes on only if none is set or it answers false, so a
  // reward that was taken is not credited a second time.
  if (reward_receiver && reward_receiver(type, amount)) return;
  // No receiver in this scene: the coins still reach the stored balance, saved at once.
  const long long coins = static_cast<long long>(Round(static_cast<float>(amount)));
  // Added as long long, so the sum cannot overflow, then cut to the largest int32. A balance of
  // 2147483600 plus 100 would be 2147483700 and is stored as 2147483647.
  const long long total = std::min<long long>(PlayerPrefs::GetInt("money") + coins, std::numeric_limits<int32_t>::max());
  PlayerPrefs::SetInt("money", static_cast<int32_t>(total));
  PlayerPrefs::Save();
  Log::Write("reward credited to the stored balance: " + std::to_string(coins));
}

// ---- wait panel and scenes ------------------------------------------------------------

void MyPlugin::PanelWaitOn() {
  // Waits are not counted: overlapping ones share one panel, and the first PanelWaitOff ends them
  // all.
  if (pnl_wait_) return;
  pnl_wait_ = PlacePopUp(please_wait_prefab.get());
}

void MyPlugin::PanelWaitOff() {
  // Does nothing when no panel is up, so failure paths can call it without checking first.
  if (GameObject* w = pnl_wait_.get()) Destroy(w);
  pnl_wait_ = nullptr;
}

bool MyPlugin::LoadScene(const std::string& str) {
  // An unknown scene behind a wait panel would hold the player there for ever.
  if (!RT().HasScene(str)) {
    Log::Write("no scene named \"" + str + "\"");
    return false;
  }
  PanelWaitOn();
  return RT().LoadScene(str);
}

// ---- consent --------------------------------------------------------------------------

void MyPlugin::ConsentPluginStart() {
  // On other platforms no consent is asked for, so the ad calls have no effect until something
  // else runs ConfigureAds, such as the action of that name.
  if (Application::platform() != RuntimePlatform::Android) return;
  PanelWaitOn();
  std::string why;
  consentPlugin_.obj = JavaBridge::Get().Create(BY_CONSENT_PLUGIN_CLASS, &why);
  if (!consentPlugin_) {
    Log::Write("consent plug-in unavailable: " + EscapeForLog(why));
    PanelWaitOff();  // as an "error" answer: no ads this launch
    return;
  }
  Ref<MyPlugin> self(this);
  // In place before the request goes out, so the answer has a receiver. The object name must be
  // the same one that is sent with SetPluginObjectName below.
  JavaMessages::SetReceiver(gameObject()->name, {kInfoMethod, kFormMethod},
                            [self](const std::string& method, const std::string& value) {
                              MyPlugin* p = self.get();
                              if (!p) return;
                              if (method == kInfoMethod) p->OnConsentInfoUpdated(value);
                              if (method == kFormMethod) p->OnConsentForm(value);
                            });
  consent_due_ = Time::unscaledTime + consent_watchdog_secs;
  consentPlugin_->Call("SetPluginObjectName", gameObject()->name);
  consentPlugin_->Call("SetTestDeviceId", test_device_id);
  // A failed call brings no answer, so the deadline and the panel are withdrawn now rather than
  // after the watchdog time.
  if (!consentPlugin_->Call("RequestConsentInformation")) {
    consent_due_ = -1.0;
    PanelWaitOff();
  }
}

// Only asks for the form. OnConsentForm hears how it went, and shows the form if ShowConsentForm
// had asked for it.
void MyPlugin::LoadConsentForm() {
  if (Application::platform() != RuntimePlatform::Android || !consentPlugin_) return;
  if (!consentPlugin_->Call("LoadForm")) {
    consent_due_ = -1.0;
    PanelWaitOff();
  }
}

// Can take two passes. With no form loaded, the first sets show_form_after_load_ and requests the
// load; the "loaded" message then calls this again, and the second pass shows the form under a
// fresh deadline.
void MyPlugin::ShowConsentForm() {
  if (Application::platform() != RuntimePlatform::Android) return;
  PanelWaitOn();
  if (!consentPlugin_) {
    PanelWaitOff();
    return;
  }
  consent_due_ = Time::unscaledTime + consent_watchdog_secs;
  if (isFormLoaded) {
    if (!consentPlugin_->Call("ShowForm")) {
      consent_due_ = -1.0;
      PanelWaitOff();
    }
  } else {
    show_form_after_load_ = true;
    LoadConsentForm();
  }
}

void MyPlugin::OnConsentInfoUpdated(const std::string& param) {
  consent_due_ = -1.0;
  PanelWaitOff();
  Log::Write("OnConsentInfoUpdated " + EscapeForLog(param));
  bool non_personalised;
  // No decision yet: ads stay as they are until the form's answer reaches OnConsentForm.
  if (param == "UNKNOWN") {
    ShowConsentForm();
    return;
  } else if (param == "PERSONALIZED") {
    non_personalised = false;
  } else if (param == "NON_PERSONALIZED") {
    non_personalised = true;
  } else if (param == "NOT_IN_EEA") {
    // DestroyIfNotEEA reads this flag to remove controls that only players in the EEA need.
    eea = false;
    non_personalised = false;
  } else {
    return;  // no consent state: no ads, the launch is not counted
  }
  if (instance) instance->ConfigureAds(non_personalised);
  // The launch counter moves only on this path, not when the answer comes from the form.
  RateReminder();
  if (ads_configured && load_interstitial_on_launch) LoadAndShowInterstitial();
}

void MyPlugin::OnConsentForm(const std::string& param) {
  if (param == "loaded") {
    // Set before ShowConsentForm runs, which would otherwise request the load again instead of
    // showing the form.
    isFormLoaded = true;
    if (show_form_after_load_) {
      show_form_after_load_ = false;
      ShowConsentForm();
    }
    Log::Write("form loaded");
  } else if (param == "opened") {
    // The next ShowConsentForm therefore loads a form again before showing it.
    isFormLoaded = false;
    consent_due_ = -1.0;  // the player is reading the form: no watchdog on a person
  } else if (param == "error") {
    consent_due_ = -1.0;
    Log::Write("form error");
    PanelWaitOff();
  } else if (param == "PERSONALIZED" || param == "NON_PERSONALIZED" || param == "UNKNOWN" || param == "NULL") {
    consent_due_ = -1.0;
    // Only an explicit PERSONALIZED gives personalised ads; UNKNOWN and NULL count as
    // non-personalised.
    if (instance) instance->ConfigureAds(param != "PERSONALIZED");
    // Must come before LoadAndShowInterstitial, which puts up a wait panel of its own; in the
    // other order that panel would be removed.
    PanelWaitOff();
    if (ads_configured && load_interstitial_on_launch) LoadAndShowInterstitial();
  }
}

void MyPlugin::RateReminder() {
  Log::Write("RateReminder");
  // The stored value is the number of the launch to come, and a missing key means launch 1. With
  // rateRemindOnLaunch at 3, the first counted launch stores 2, the second stores 3, and the third
  // reads 3, shows the panel and stores 4, so the reminder comes once.
  const int32_t n = PlayerPrefs::HasKey("launches") ? PlayerPrefs::GetInt("launches") : 1;
  launches_ = n;
  if (n == rateRemindOnLaunch) PanelOn(pnl_rate_prefab.get());
  launches_ = n + 1;
  PlayerPrefs::SetInt("launches", launches_);
  // Saved now: a phone kills apps without a quit, and an unsaved count would remind again.
  PlayerPrefs::Save();
}

GameObject* MyPlugin::PanelOn(const GameObject* prefab) { return PlacePopUp(prefab); }

// ---- named actions and dump -----------------------------------------------------------

void MyPlugin::RegisterActions() {
  RegisterAction("ConfigureAds", [this](const std::string& a) {
    ActionArgs args(a, "true|false");
    args.Count(1);
    if (args.Word(0) != "true" && args.Word(0) != "false") args.Fail("not true or false: " + args.Word(0));
    ConfigureAds(args.Word(0) == "true");
  });
  // Binds a method without arguments to its action name. The method pointer is captured by copy
  // because the registered function outlives this helper's call.
  auto plain = [this](const char* name, void (MyPlugin::*op)()) {
    RegisterAction(name, [this, op](const std::string& a) {
      NoArgs(a);
      (this->*op)();
    });
  };
  plain("LoadInterstitial", &MyPlugin::LoadInterstitial);
  plain("ShowInterstitial", &MyPlugin::ShowInterstitial);
  plain("LoadAndShowInterstitial", &MyPlugin::LoadAndShowInterstitial);
  plain("UserOptToWatchAd", &MyPlugin::UserOptToWatchAd);
  plain("PanelWaitOn", &MyPlugin::PanelWaitOn);
  plain("PanelWaitOff", &MyPlugin::PanelWaitOff);
  plain("InfoPanelOn", &MyPlugin::InfoPanelOn);
  plain("RatePanelOn", &MyPlugin::RatePanelOn);
  plain("ShowConsentForm", &MyPlugin::ShowConsentForm);
  plain("LoadConsentForm", &MyPlugin::LoadConsentForm);
  RegisterAction("LoadScene", [this](const std::string& a) {
    ActionArgs args(a, "scene name");
    args.Count(1);
    if (!LoadScene(args.Word(0))) args.Fail("no scene named \"" + args.Word(0) + "\"");
  });
}

void MyPlugin::Dump(JsonWriter& j) const {
  j.BeginObject();
  j.Key("instance").Bool(instance == this);
  j.Key("configured").Bool(ads_configured);
  j.Key("npa").Bool(npa_);
  j.Key("eea").Bool(eea);
  j.Key("launches").Int(launches_);
  j.Key("banner").Bool(bannerView_ != nullptr);
  j.Key("interstitial").Bool(interstitial_ != nullptr);
  j.Key("interstitial_loaded").Bool(interstitial_ && interstitial_->IsLoaded());
  j.Key("rewarded_loaded").Bool(rewardBasedVideo_ && rewardBasedVideo_->IsLoaded());
  j.Key("show_interstitial_after_load").Bool(show_interstitial_after_load_);
  j.Key("wait_panel").Bool(pnl_wait_.get() != nullptr);
  j.Key("isFormLoaded").Bool(isFormLoaded);
  j.Key("show_form_after_load").Bool(show_form_after_load_);
  j.Key("consent_waiting").Bool(consent_due_ >= 0.0);
  j.Key("retry_routines").Int(retry_routines_);
  j.Key("use_banners").Bool(use_banners);
  j.Key("use_interstitials").Bool(use_interstitials);
  j.Key("use_reward").Bool(use_reward);
  j.Key("load_interstitial_on_closed").Bool(load_interstitial_on_closed);
  j.Key("load_interstitial_on_launch").Bool(load_interstitial_on_launch);
  j.Key("videoRepeatRequestIfNoFill").Bool(videoRepeatRequestIfNoFill);
  j.Key("videoRepeatRequestAfterSecs").Real(videoRepeatRequestAfterSecs);
  j.Key("rateRemindOnLaunch").Int(rateRemindOnLaunch);
  j.Key("ad_load_watchdog_secs").Real(ad_load_watchdog_secs);
  j.Key("consent_watchdog_secs").Real(consent_watchdog_secs);
  j.EndObject();
}

void DumpAds(JsonWriter& j) {
  // Checked before the key is written, since a key needs a value after it. Without a service the
  // dump has no "ads" entry.
  if (!MyPlugin::instance) return;
  j.Key("ads");
  MyPlugin::instance->Dump(j);
}

// ---- MyPluginCalls --------------------------------------------------------------------

namespace {
// The ad operations go to the service only when an ad service object is in the scene.
MyPlugin* ServiceInScene() { return FindObjectOfType<MyPlugin>() ? MyPlugin::instance : nullptr; }
}  // namespace

void MyPluginCalls::Awake() {
  auto plain = [this](const char* name, void (MyPluginCalls::*op)()) {
    RegisterAction(name, [this, op](const std::string& a) {
      NoArgs(a);
      (this->*op)();
    });
  };
  plain("LoadInterstitial", &MyPluginCalls::LoadInterstitial);
  plain("ShowInterstitial", &MyPluginCalls::ShowInterstitial);
  plain("ShowRewardedVideo", &MyPluginCalls::ShowRewardedVideo);
  plain("LoadAndShowInterstitial", &MyPluginCalls::LoadAndShowInterstitial);
  plain("InfoPanelOn", &MyPluginCalls::InfoPanelOn);
  plain("RatePanelOn", &MyPluginCalls::RatePanelOn);
  RegisterAction("PrivacyPolicyLink", [this](const std::string& a) {
    NoArgs(a);
    PrivacyPolicyLink();
  });
  RegisterAction("MoreGamesLink", [this](const std::string& a) {
    NoArgs(a);
    MoreGamesLink();
  });
  RegisterAction("OpenLink", [this](const std::string& a) {
    ActionArgs args(a, "URL");
    args.Count(1);
    if (!OpenLink(args.Word(0))) args.Fail("the link did not open: " + EscapeForLog(args.Word(0)));
  });
  RegisterAction("LoadScene", [this](const std::string& a) {
    ActionArgs args(a, "scene name");
    args.Count(1);
    if (!LoadScene(args.Word(0))) args.Fail("no scene named \"" + args.Word(0) + "\"");
  });
}

// With no service object in the scene, the four ad calls do nothing and log nothing. The two panel
// calls below need only the instance and log when it is absent.
void MyPluginCalls::LoadInterstitial() {
  if (MyPlugin* p = ServiceInScene()) p->LoadInterstitial();
}
void MyPluginCalls::ShowInterstitial() {
  if (MyPlugin* p = ServiceInScene()) p->ShowInterstitial();
}
void MyPluginCalls::ShowRewardedVideo() {
  if (MyPlugin* p = ServiceInScene()) p->UserOptToWatchAd();
}
void MyPluginCalls::LoadAndShowInterstitial() {
  if (MyPlugin* p = ServiceInScene()) p->LoadAndShowInterstitial();
}
void MyPluginCalls::InfoPanelOn() {
  if (MyPlugin::instance) MyPlugin::instance->InfoPanelOn();
  else Log::Write("InfoPanelOn: no ad service");
}
void MyPluginCalls::RatePanelOn() {
  if (MyPlugin::instance) MyPlugin::instance->RatePanelOn();
  else Log::Write("RatePanelOn: no ad service");
}
bool MyPluginCalls::PrivacyPolicyLink() { return Application::OpenURL(privacy_site + "/privacy_policy"); }
bool MyPluginCalls::MoreGamesLink() {
  return Application::OpenURL(store_host + "/store/apps/dev?id=" + store_developer_id);
}
bool MyPluginCalls::OpenLink(const std::string& str) { return Application::OpenURL(str); }
// With a service, its LoadScene also puts up the wait panel. Without one the scene loads with no
// panel, after the same check for an unknown name.
bool MyPluginCalls::LoadScene(const std::string& str) {
  if (MyPlugin::instance) return MyPlugin::instance->LoadScene(str);
  if (!RT().HasScene(str)) {
    Log::Write("no scene named \"" + str + "\"");
    return false;
  }
  return RT().LoadScene(str);
}

// ---- panels ---------------------------------------------------------------------------

namespace {
// Searches depth first and returns the first match, or null. A child with the right name but no
// Button does not end the search: its own children are looked at next.
Button* ChildButton(Transform* t, const std::string& name) {
  for (Transform* c : t->children()) {
    if (c->gameObject()->name == name)
      if (auto* b = c->gameObject()->GetComponent<Button>()) return b;
    if (Button* b = ChildButton(c, name)) return b;
  }
  return nullptr;
}
// The panel's own buttons act on this copy of the panel, however many are up.
template <class P>
void Wire(P* panel, const std::string& button, void (P::*op)()) {
  // The listener holds a handle, so a press that arrives after the panel is gone does nothing. A
  // panel without the named button is left unwired, with no error.
  Ref<P> self(panel);
  if (Button* b = ChildButton(panel->transform(), button))
    b->AddListener([self, op] {
      if (P* p = self.get()) (p->*op)();
    });
}
// Drops the result of Rate, which Wire cannot take because it accepts only methods that return
// nothing.
void RateFromButton(RatePanel* p) { p->Rate(); }
}  // namespace

void InfoPanel::Awake() {
  Wire(this, "btn_consent", &InfoPanel::OpenGDPRForm);
  Wire(this, "btn_info_close", &InfoPanel::ExitPanel);
  RegisterAction("OpenUrl", [this](const std::string& a) {
    ActionArgs args(a, "URL");
    args.Count(1);
    if (!OpenUrl(args.Word(0))) args.Fail("the link did not open: " + EscapeForLog(args.Word(0)));
  });
  RegisterAction("OpenGDPRForm", [this](const std::string& a) {
    NoArgs(a);
    OpenGDPRForm();
  });
  RegisterAction("ExitPanel", [this](const std::string& a) {
    NoArgs(a);
    ExitPanel();
  });
}

bool InfoPanel::OpenUrl(const std::string& url) { return Application::OpenURL(url); }

void InfoPanel::OpenGDPRForm() {
  if (MyPlugin::instance) MyPlugin::instance->ShowConsentForm();
  else Log::Write("OpenGDPRForm: no ad service");
}

void InfoPanel::ExitPanel() { Destroy(gameObject()); }

void InfoPanel::LateUpdate() {
  // After the game core's own back-key handling of this frame.
  if (!Input::GetKeyDown(KeyCode::Escape)) return;
  // The info panel is destroyed even when no ManageUI is found, so the back key closes it either
  // way.
  if (ManageUI* ui = FindObjectOfType<ManageUI>()) ui->SetPanel("pnl_title");
  else Log::Write("InfoPanel: no panel manager for the back key");
  Destroy(gameObject());
}

void RatePanel::Awake() {
  Wire(this, "btn_rate_later", &RatePanel::ExitPanel);
  if (Button* b = ChildButton(transform(), "btn_rate")) {
    Ref<RatePanel> self(this);
    b->AddListener([self] {
      if (RatePanel* p = self.get()) RateFromButton(p);
    });
  }
  RegisterAction("ExitPanel", [this](const std::string& a) {
    NoArgs(a);
    ExitPanel();
  });
  // The action turns a false from Rate into an error for its caller, while the button ignores the
  // result.
  RegisterAction("Rate", [this](const std::string& a) {
    NoArgs(a);
    if (!Rate()) throw ActionError("the store page did not open");
  });
}

void RatePanel::ExitPanel() { Destroy(gameObject()); }

bool RatePanel::Rate() {
  if (!Application::OpenURL("market://details?id=" + Application::identifier())) {
    Log::Write("Rate: the store page did not open");
    return false;
  }
  PlayerPrefs::SetInt("rated", 1);
  PlayerPrefs::Save();
  return true;
}

void DestroyIfNotEEA::Start() {
  // The flag is read once, at start. It is true until a NOT_IN_EEA answer has come, so the control
  // stays while the answer is open, and also when there is no service to ask.
  if (!MyPlugin::instance) {
    Log::Write("DestroyIfNotEEA: no ad service");
    return;
  }
  if (!MyPlugin::instance->eea) Destroy(gameObject());
}

}  // namespace by
