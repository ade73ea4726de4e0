#include "platform/services/PhoneBridges.h"

#ifdef __ANDROID__

#include <memory>
#include <string>

#include "platform/runtime/MainThreadQueue.h"
#include "platform/services/AdSdk.h"
#include "platform/services/AdSdkAndroid.h"
#include "platform/services/JavaBridgeJni.h"
#include "platform/services/JavaBridgeSim.h"
#include "platform/services/Log.h"

namespace by {

namespace {

// A phone without its ads bridge: every load fails at once (on a later drain, as the SDK's
// answers come), so no wait panel waits for an ad that cannot come.
class NoAdUnit : public AdUnit, public std::enable_shared_from_this<NoAdUnit> {
 public:
  explicit NoAdUnit(AdKind k) : k_(k) {}
  AdKind kind() const override { return k_; }
  void AddHandlers(AdHandler h) override { handlers_.push_back(std::move(h)); }
  void Load(const AdRequest&, const std::string&) override {
    std::weak_ptr<NoAdUnit> self = shared_from_this();
    MainThreadQueue::Post([self] {
      if (auto u = self.lock())
        for (auto& h : std::vector<AdHandler>(u->handlers_)) h({AdEventType::FailedToLoad, "no ad SDK", "", 0.0});
    });
  }
  bool IsLoaded() const override { return false; }
  void Show() override {}
  void Destroy() override { handlers_.clear(); }

 private:
  AdKind k_;
  std::vector<AdHandler> handlers_;
};

class NoAdSdk : public AdSdk {
 public:
  void Initialize(const std::string&) override {}
  std::shared_ptr<AdUnit> CreateBanner(const std::string&) override { return std::make_shared<NoAdUnit>(AdKind::Banner); }
  std::shared_ptr<AdUnit> CreateInterstitial(const std::string&) override {
    return std::make_shared<NoAdUnit>(AdKind::Interstitial);
  }
  std::shared_ptr<AdUnit> SharedRewardedVideo() override {
    if (!rewarded_) rewarded_ = std::make_shared<NoAdUnit>(AdKind::Rewarded);
    return rewarded_;
  }

 private:
  std::shared_ptr<AdUnit> rewarded_;
};

}  // namespace

void InstallPhoneBridges() {
  std::string error;
  std::unique_ptr<JavaBridgeJni> bridge = JavaBridgeJni::FromSdl(&error);
  std::unique_ptr<AdSdk> sdk;
  if (bridge) {
    sdk = AdSdkAndroid::Make(bridge->context(), &error);
    if (!sdk) Log::Write("ads: no ads bridge: " + EscapeForLog(error));
  } else {
    Log::Write("java bridge: " + EscapeForLog(error));
  }
  if (!sdk) sdk = std::make_unique<NoAdSdk>();
  AdSdk::Install(std::move(sdk));
  if (bridge) {
    JavaBridge::Install(std::move(bridge));
  } else {
    // No Java: the consent plug-in cannot be made, which the ad service treats as an error.
    auto none = std::make_unique<JavaBridgeSim>();
    none->fail_create = true;
    JavaBridge::Install(std::move(none));
  }
}

void ReleasePhoneBridges() {
  AdSdk::Install(std::make_unique<NoAdSdk>());
  JavaBridge::Install(nullptr);
}

}  // namespace by

#else

namespace by {

void InstallPhoneBridges() {}
void ReleasePhoneBridges() {}

}  // namespace by

#endif
