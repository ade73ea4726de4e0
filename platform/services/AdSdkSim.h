// The desktop build's advertising SDK: no network, every answer scripted. Per unit kind an
// outcome (fill, fail with a message, never answers) after a latency in unscaled seconds
// (an SDK does not stop when the game clock is held); shows that open, reward and close on
// their own or when told; events posted from a worker thread when asked; a record of every
// initialisation, unit, load, show and destroy for tests and the dump. Main thread, except
// that worker-mode events are posted from a short-lived thread.
#pragma once

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "platform/services/AdSdk.h"

namespace by {

class JsonWriter;

enum class AdOutcome { Fill, Fail, Never };
enum class AdShowMode { Auto, Manual, Skip };

struct AdSimLoad {
  AdKind kind;
  std::string unit;
  AdRequest request;
};

class AdSdkSim : public AdSdk {
 public:
  AdSdkSim();
  ~AdSdkSim() override;

  void Initialize(const std::string& app_id) override;
  std::shared_ptr<AdUnit> CreateBanner(const std::string& unit_id) override;
  std::shared_ptr<AdUnit> CreateInterstitial(const std::string& unit_id) override;
  std::shared_ptr<AdUnit> SharedRewardedVideo() override;
  void Tick() override;

  // ---- what the script sets ----
  void SetOutcome(AdKind k, AdOutcome o, const std::string& message = "");
  void SetLatency(float seconds) { latency_ = seconds; }
  void SetShowMode(AdShowMode m) { show_mode_ = m; }
  void SetReward(const std::string& type, double amount) {
    reward_type_ = type;
    reward_amount_ = amount;
  }
  void SetWorkerThread(bool worker) { worker_ = worker; }
  // Ends the ad on screen (manual shows); false when none is up.
  bool CloseShown();
  // Sends the reward of the rewarded video on screen; false when none is up.
  bool RewardNow();
  // Sends a raw event to the live unit of that kind, as the SDK might (untrusted input).
  bool SendRaw(AdKind k, const AdEvent& e);

  // ---- the record ----
  std::vector<std::string> inits;
  std::vector<std::string> units;  // "kind unit_id"
  std::vector<AdSimLoad> loads;
  std::vector<std::string> shows, destroys;
  std::array<int, 3> handler_sets{};
  // The height in pixels of the banner on screen (full width, at the top).
  float banner_height = 100.0f;
  void Dump(JsonWriter& j) const;

  // The simulator of this build when it is the installed SDK, else nullptr.
  static AdSdkSim* Current();

  struct Unit;

 private:
  friend struct Unit;
  struct Pending;
  void Schedule(std::shared_ptr<Unit> u, AdEvent e, double delay);
  void Send(const std::shared_ptr<Unit>& u, const AdEvent& e);
  std::array<AdOutcome, 3> outcome_{AdOutcome::Fill, AdOutcome::Fill, AdOutcome::Fill};
  std::array<std::string, 3> fail_message_;
  float latency_ = 0.1f;
  float watch_ = 1.0f;
  AdShowMode show_mode_ = AdShowMode::Auto;
  std::string reward_type_ = "coins";
  double reward_amount_ = 10.0;
  bool worker_ = false;
  std::vector<Pending> pending_;
  std::shared_ptr<Unit> rewarded_;
  std::vector<std::weak_ptr<Unit>> live_;
  std::weak_ptr<Unit> shown_;
};

}  // namespace by
