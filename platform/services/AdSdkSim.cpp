/*
 * Plays ads by script and clock. Load and Show put answers with due times into pending_; Tick
 * takes out the due ones, and Send updates the unit and posts the event to MainThreadQueue, from
 * where the handlers hear it. CloseShown, RewardNow and SendRaw skip the schedule and go straight
 * to Send. What appears on screen follows from two file-wide flags and Screen::reserved_top, which
 * units set and DrawAds reads. Units hold a plain pointer to the simulator, so it must outlive
 * their use.
 */
#include "platform/services/AdSdkSim.h"

#include <thread>

#include "platform/render/Screen.h"
#include "platform/render/UiDraw.h"
#include "platform/runtime/MainThreadQueue.h"
#include "platform/runtime/Time.h"
#include "platform/services/Json.h"

namespace by {

namespace {
// Slot in the three-element arrays, by order of declaration: Banner 0, Interstitial 1, Rewarded 2.
// Dump reads handler_sets by these same numbers.
size_t Index(AdKind k) { return static_cast<size_t>(k); }

// What the simulated ads look like: the banner a strip across the top of the screen, in
// the reserved pixels; a full-screen ad a dark screen with a lit card.
bool g_banner_on = false;
bool g_fullscreen_on = false;

void DrawAds(UiDrawList& list) {
  const float h = Screen::reserved_top, w = static_cast<float>(Screen::width), top = static_cast<float>(Screen::height);
  auto rect = [&](float x0, float y0, float x1, float y1, Vector4 c) {
    const Vector2 p[4] = {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
    const Vector2 uv[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    list.AddQuad(nullptr, p, uv, c);
  };
  // A full-screen ad covers the banner too, so nothing else is drawn.
  if (g_fullscreen_on) {
    rect(0, 0, w, top, {0.05f, 0.05f, 0.08f, 1.0f});
    rect(w * 0.2f, top * 0.2f, w * 0.8f, top * 0.8f, {0.3f, 0.55f, 0.85f, 1.0f});
    rect(w * 0.3f, top * 0.45f, w * 0.7f, top * 0.55f, {0.95f, 0.75f, 0.15f, 1.0f});
    return;
  }
  if (!g_banner_on || h <= 0.0f) return;
  // y grows upwards: with h = 100 on a screen 1920 high the strip spans 1820 to 1920, and its
  // darker edge is the lowest 4 pixels.
  rect(0, top - h, w, top, {0.95f, 0.75f, 0.15f, 1.0f});
  rect(0, top - h, w, top - h + 4, {0.35f, 0.25f, 0.05f, 1.0f});
  // A dark "AD" badge at the left, as real test banners carry.
  rect(16, top - h + 20, 16 + 1.2f * (h - 40), top - 20, {0.2f, 0.15f, 0.05f, 1.0f});
}
}  // namespace

struct AdSdkSim::Unit : AdUnit, std::enable_shared_from_this<AdSdkSim::Unit> {
  AdSdkSim* sim;
  AdKind k;
  std::string id;
  std::vector<AdHandler> handlers;
  bool loaded = false;
  bool destroyed = false;
  bool showing = false;

  Unit(AdSdkSim* s, AdKind kind, std::string unit) : sim(s), k(kind), id(std::move(unit)) {}
  AdKind kind() const override { return k; }
  void AddHandlers(AdHandler h) override {
    handlers.push_back(std::move(h));
    ++sim->handler_sets[Index(k)];
  }
  void Load(const AdRequest& request, const std::string& unit_id) override {
    if (destroyed) return;
    // Recorded before the outcome is chosen, so a load that never answers is in the record too.
    // The rewarded unit's own id is empty; its id comes with the call.
    sim->loads.push_back({k, k == AdKind::Rewarded ? unit_id : id, request});
    // One answer per load, in the first frame past the latency.
    switch (sim->outcome_[Index(k)]) {
      case AdOutcome::Fill:
        sim->Schedule(shared_from_this(), {AdEventType::Loaded, "", "", 0.0}, sim->latency_);
        break;
      case AdOutcome::Fail:
        sim->Schedule(shared_from_this(), {AdEventType::FailedToLoad, sim->fail_message_[Index(k)], "", 0.0},
                      sim->latency_);
        break;
      case AdOutcome::Never:
        break;
    }
  }
  bool IsLoaded() const override { return loaded && !destroyed; }
  void Show() override {
    if (destroyed) return;
    // Counts the request, not the result: a full-screen Show with nothing loaded is recorded and
    // then ignored.
    sim->shows.push_back(AdKindName(k));
    if (k == AdKind::Banner) {
      Screen::reserved_top = sim->banner_height;
      g_banner_on = true;
      SetUiOverlay(DrawAds);
      showing = true;
      return;
    }
    if (!loaded) return;
    loaded = false;  // a shown ad is used up
    showing = true;
    g_fullscreen_on = true;
    SetUiOverlay(DrawAds);
    sim->shown_ = shared_from_this();
    auto self = shared_from_this();
    // With watch_ at 1 s, Opening and Started are due after 1/60 s, Rewarded after 1 s and Closed
    // 1/60 s later, so the reward comes before the close. Skip mode leaves out the reward; Manual
    // stops after the opening events and waits for RewardNow and CloseShown.
    const double step = 1.0 / 60.0;  // opening in the next frame
    sim->Schedule(self, {AdEventType::Opening, "", "", 0.0}, step);
    if (k == AdKind::Rewarded) sim->Schedule(self, {AdEventType::Started, "", "", 0.0}, step);
    if (sim->show_mode_ == AdShowMode::Manual) return;
    if (k == AdKind::Rewarded && sim->show_mode_ == AdShowMode::Auto)
      sim->Schedule(self, {AdEventType::Rewarded, "", sim->reward_type_, sim->reward_amount_}, sim->watch_);
    sim->Schedule(self, {AdEventType::Closed, "", "", 0.0}, sim->watch_ + step);
  }
  void Destroy() override {
    if (destroyed) return;
    destroyed = true;
    sim->destroys.push_back(AdKindName(k));
    // Only a banner that was shown gives the strip back; destroying one never shown leaves the
    // strip of another in place.
    if (k == AdKind::Banner && showing) {
      Screen::reserved_top = 0.0f;
      g_banner_on = false;
    }
    if (k != AdKind::Banner && showing) g_fullscreen_on = false;
    showing = false;
  }
};

// An answer on its way. The shared pointer keeps the unit alive until the event is taken out, even
// if the game has let go of it.
struct AdSdkSim::Pending {
  double due;  // unscaled time
  std::shared_ptr<Unit> unit;
  AdEvent event;
};

// The flags outlive any one simulator, so a new one starts with no ad on screen.
AdSdkSim::AdSdkSim() { g_banner_on = g_fullscreen_on = false; }
AdSdkSim::~AdSdkSim() = default;

void AdSdkSim::Initialize(const std::string& app_id) { inits.push_back(app_id); }

std::shared_ptr<AdUnit> AdSdkSim::CreateBanner(const std::string& unit_id) {
  auto u = std::make_shared<Unit>(this, AdKind::Banner, unit_id);
  units.push_back("banner " + unit_id + " full_width_adaptive top");
  live_.push_back(u);
  return u;
}

std::shared_ptr<AdUnit> AdSdkSim::CreateInterstitial(const std::string& unit_id) {
  auto u = std::make_shared<Unit>(this, AdKind::Interstitial, unit_id);
  units.push_back("interstitial " + unit_id);
  live_.push_back(u);
  return u;
}

std::shared_ptr<AdUnit> AdSdkSim::SharedRewardedVideo() {
  if (!rewarded_) {
    rewarded_ = std::make_shared<Unit>(this, AdKind::Rewarded, "");
    live_.push_back(rewarded_);
  }
  return rewarded_;
}

void AdSdkSim::SetOutcome(AdKind k, AdOutcome o, const std::string& message) {
  outcome_[Index(k)] = o;
  fail_message_[Index(k)] = message;
}

void AdSdkSim::Schedule(std::shared_ptr<Unit> u, AdEvent e, double delay) {
  pending_.push_back({Time::unscaledTime + delay, std::move(u), std::move(e)});
}

void AdSdkSim::Send(const std::shared_ptr<Unit>& u, const AdEvent& e) {
  // The unit's state changes as the SDK sees the event; handlers hear it on the main thread.
  if (e.type == AdEventType::Loaded) u->loaded = true;
  if (e.type == AdEventType::Closed) {
    if (u->k != AdKind::Banner) g_fullscreen_on = false;
    u->showing = false;
  }
  // Weak, so a queued event does not keep its unit alive. The unit is checked again on delivery
  // because it may be destroyed between the post and the drain.
  std::weak_ptr<Unit> weak = u;
  auto deliver = [weak, e] {
    auto unit = weak.lock();
    if (!unit || unit->destroyed) return;
    // Runs over a copy, since a handler may call AddHandlers and make the vector reallocate.
    for (auto& h : std::vector<AdHandler>(unit->handlers)) h(e);
  };
  if (worker_) {
    // The join makes the post complete before Send returns, so events keep their order although
    // another thread posts them.
    std::thread t([deliver] { MainThreadQueue::Post(deliver); });
    t.join();
  } else {
    MainThreadQueue::Post(deliver);
  }
}

// Due events are moved out first, in the order they were scheduled, so Opening precedes Started
// even when both fall in one frame. The 1e-9 lets through an event whose due time rounding put
// just past the frame's time.
void AdSdkSim::Tick() {
  std::vector<Pending> due;
  for (size_t i = 0; i < pending_.size();) {
    if (pending_[i].due <= Time::unscaledTime + 1e-9) {
      due.push_back(std::move(pending_[i]));
      pending_.erase(pending_.begin() + static_cast<long>(i));
    } else {
      ++i;
    }
  }
  for (auto& p : due)
    if (!p.unit->destroyed) Send(p.unit, p.event);
}

bool AdSdkSim::CloseShown() {
  auto u = shown_.lock();
  if (!u || !u->showing || u->destroyed) return false;
  // An automatic show has its own Closed waiting; it is removed so that the ad closes once.
  for (auto it = pending_.begin(); it != pending_.end();)
    it = it->unit == u && it->event.type == AdEventType::Closed ? pending_.erase(it) : it + 1;
  Send(u, {AdEventType::Closed, "", "", 0.0});
  return true;
}

bool AdSdkSim::RewardNow() {
  auto u = shown_.lock();
  if (!u || !u->showing || u->k != AdKind::Rewarded) return false;
  // Changes nothing in the unit: the ad stays up until a Closed event, and each further call sends
  // another reward.
  Send(u, {AdEventType::Rewarded, "", reward_type_, reward_amount_});
  return true;
}

bool AdSdkSim::SendRaw(AdKind k, const AdEvent& e) {
  // Newest first, so the latest unit of the kind gets the event; expired and destroyed ones are
  // passed over. Send treats it like a scheduled event, so a raw Loaded makes the unit showable.
  for (auto it = live_.rbegin(); it != live_.rend(); ++it)
    if (auto u = it->lock(); u && u->k == k && !u->destroyed) {
      Send(u, e);
      return true;
    }
  return false;
}

void AdSdkSim::Dump(JsonWriter& j) const {
  j.BeginObject();
  auto list = [&](const char* key, const std::vector<std::string>& v) {
    j.Key(key).BeginArray();
    for (auto& s : v) j.String(s);
    j.EndArray();
  };
  list("inits", inits);
  list("units", units);
  j.Key("loads").BeginArray();
  for (auto& l : loads) {
    j.BeginObject();
    j.Key("kind").String(AdKindName(l.kind));
    j.Key("unit").String(l.unit);
    j.Key("test_devices").BeginArray();
    for (auto& d : l.request.test_devices) j.String(d);
    j.EndArray();
    j.Key("extras").BeginObject();
    for (auto& [k, v] : l.request.extras) j.Key(k).String(v);
    j.EndObject();
    j.EndObject();
  }
  j.EndArray();
  list("shows", shows);
  list("destroys", destroys);
  j.Key("handler_sets").BeginObject();
  j.Key("banner").Int(handler_sets[0]);
  j.Key("interstitial").Int(handler_sets[1]);
  j.Key("rewarded").Int(handler_sets[2]);
  j.EndObject();
  j.Key("banner_strip").Real(Screen::reserved_top);
  j.Key("pending").Int(static_cast<long long>(pending_.size()));
  j.EndObject();
}

}  // namespace by
