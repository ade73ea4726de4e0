// The phone's advertising SDK: the AdSdk interface over the Java class
// org.blockyard.ads.AdsBridge (android/app), which drives the real mobile ad SDK on the UI
// thread. The game's calls go to Java over JNI; Java reports every unit event through the
// native bridge, the static native org.blockyard.bridge.NativeBridge.onAdEvent(unit, event,
// message, rewardType, amount) registered here, from whatever thread the SDK used. The native copies the values with length caps and hands them to the
// main thread, where an event reaches handlers only if it names a live unit of this adapter
// and is one of the unit kind's known events (a fixed table, never a lookup by name);
// anything else is dropped with one escaped log line. Units are numbered here, so an event
// meant for an earlier adapter or a destroyed unit finds nothing.
// Calls: main thread. onAdEvent: any Java thread.
#pragma once

#include <memory>
#include <string>

#include "platform/services/AdSdk.h"

namespace by {

namespace jni {
class Context;
}

inline constexpr const char* kAdsBridgeClass = "org.blockyard.ads.AdsBridge";

class AdSdkAndroid : public AdSdk {
 public:
  // Loads `class_name` through the context's class loader, makes one object of it, looks up
  // every method the adapter calls and registers NativeBridge.onAdEvent; nullptr with the
  // reason when any of that fails (the game then runs without ads).
  static std::unique_ptr<AdSdkAndroid> Make(std::shared_ptr<jni::Context> context, std::string* error,
                                            const std::string& class_name = kAdsBridgeClass);
  ~AdSdkAndroid() override;

  void Initialize(const std::string& app_id) override;
  std::shared_ptr<AdUnit> CreateBanner(const std::string& unit_id) override;
  std::shared_ptr<AdUnit> CreateInterstitial(const std::string& unit_id) override;
  std::shared_ptr<AdUnit> SharedRewardedVideo() override;

  struct Core;

 private:
  explicit AdSdkAndroid(std::shared_ptr<Core> core);
  std::shared_ptr<Core> core_;
  std::shared_ptr<AdUnit> rewarded_;
};

}  // namespace by
