// The mobile advertising SDK as the game uses it: initialisation, requests, a banner unit,
// an interstitial unit and the shared rewarded-video object, with their events. The phone
// build implements it over the real SDK; the desktop build's SDK is the simulator
// (AdSdkSim.h). Events always reach handlers on the main thread, through MainThreadQueue,
// whichever thread the SDK reported them on. Main thread.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/runtime/Runtime.h"

namespace by {

enum class AdKind { Banner, Interstitial, Rewarded };
const char* AdKindName(AdKind k);

// One ad request: test devices in the order added, and string extras.
struct AdRequest {
  std::vector<std::string> test_devices;
  std::vector<std::pair<std::string, std::string>> extras;
};

enum class AdEventType { Loaded, FailedToLoad, Opening, Started, Rewarded, Closed, LeftApplication };
const char* AdEventName(AdEventType t);

struct AdEvent {
  AdEventType type = AdEventType::Loaded;
  std::string message;      // failed to load: the SDK's text
  std::string reward_type;  // rewarded
  double amount = 0.0;      // rewarded
};
using AdHandler = std::function<void(const AdEvent&)>;

// A banner, an interstitial or the rewarded video. NOTE: a destroyed unit sends no more
// events, also none that were already on their way.
class AdUnit {
 public:
  virtual ~AdUnit() = default;
  virtual AdKind kind() const = 0;
  // Registers one more set of handlers (each call adds one; every set hears every event).
  virtual void AddHandlers(AdHandler h) = 0;
  // The rewarded video takes its unit id with each load; the others ignore `unit_id`.
  virtual void Load(const AdRequest& request, const std::string& unit_id = "") = 0;
  virtual bool IsLoaded() const = 0;
  virtual void Show() = 0;
  virtual void Destroy() = 0;
};

class AdSdk {
 public:
  virtual ~AdSdk() = default;
  virtual void Initialize(const std::string& app_id) = 0;
  // A full-width banner whose height adapts to the screen, at the top.
  virtual std::shared_ptr<AdUnit> CreateBanner(const std::string& unit_id) = 0;
  virtual std::shared_ptr<AdUnit> CreateInterstitial(const std::string& unit_id) = 0;
  // The one rewarded-video object of the process.
  virtual std::shared_ptr<AdUnit> SharedRewardedVideo() = 0;
  // Called at the start of every frame (the simulator's clock); main thread.
  virtual void Tick() {}

  // The SDK of this build (the simulator on desktop).
  static AdSdk& Get();
  // Replaces it (the phone build at start-up; tests).
  static void Install(std::unique_ptr<AdSdk> sdk);
};

// Gives the installed SDK its clock at the start of every frame.
class AdsService : public EngineService {
 public:
  const char* Name() const override { return "ads"; }
  void BeginFrame() override { AdSdk::Get().Tick(); }
};

// A log-safe copy of a text that came from outside (an SDK message, a Java value): at most
// `cap` bytes, control characters, quotes and backslashes escaped, so one value is one line.
std::string EscapeForLog(const std::string& s, size_t cap = 200);

}  // namespace by
