/*
 * Turns the text of scripted actions into calls on the simulated ad SDK and Java bridge, and
 * writes what those hold as JSON. An action parses its text with ActionArgs, then reaches the
 * current simulator through Ads or Bridge; JavaMessage posts to JavaMessages directly. Nothing is
 * stored here: DumpSim reads the state back from the simulators and JavaMessages. Bad input ends
 * in ActionArgs::Fail, which the code relies on not to return.
 */
#include "platform/services/PhoneSims.h"

#include "platform/runtime/ActionArgs.h"
#include "platform/runtime/SimActions.h"
#include "platform/services/AdSdkSim.h"
#include "platform/services/JavaBridgeSim.h"
#include "platform/services/Json.h"

namespace by {

namespace {

AdKind KindArg(const ActionArgs& a, size_t i) {
  const std::string& w = a.Word(i);
  if (w == "banner") return AdKind::Banner;
  if (w == "interstitial") return AdKind::Interstitial;
  if (w == "rewarded") return AdKind::Rewarded;
  // No value is returned after this, so Fail must leave the function by itself.
  a.Fail("no ad kind \"" + w + "\"");
}

// Looks the simulator up on every call instead of keeping a pointer, so an action acts on
// whichever one is current when it runs. The dereference depends on Fail not returning.
AdSdkSim& Ads(const ActionArgs& a) {
  AdSdkSim* s = AdSdkSim::Current();
  if (!s) a.Fail("the ad SDK of this run is not the simulator");
  return *s;
}

JavaBridgeSim& Bridge(const ActionArgs& a) {
  JavaBridgeSim* b = JavaBridgeSim::Current();
  if (!b) a.Fail("the Java bridge of this run is not the simulator");
  return *b;
}

}  // namespace

// The handlers capture nothing, so registering them needs no simulator to be installed yet; a
// missing one fails the action when it runs.
void RegisterPhoneSimActions() {
  RegisterSimAction("AdOutcome", [](const std::string& t) {
    ActionArgs a(t, "banner|interstitial|rewarded fill|never|fail MESSAGE");
    if (a.size() < 2) a.Fail("too few words");
    AdKind k = KindArg(a, 0);
    const std::string& o = a.Word(1);
    if (o == "fill" && a.size() == 2) return Ads(a).SetOutcome(k, AdOutcome::Fill);
    if (o == "never" && a.size() == 2) return Ads(a).SetOutcome(k, AdOutcome::Never);
    if (o == "fail" && a.size() >= 3) return Ads(a).SetOutcome(k, AdOutcome::Fail, a.Rest(2));
    // Also reached when the word is known but the count is wrong: "banner fill now" has three
    // words and "banner fail" lacks its message.
    a.Fail("not an outcome: " + a.Rest(1));
  });
  RegisterSimAction("AdLatency", [](const std::string& t) {
    ActionArgs a(t, "seconds, 0 to 3600");
    a.Count(1);
    float s = a.Float(0);
    // Negating the in-range test refuses NaN too, since NaN fails both comparisons.
    if (!(s >= 0.0f && s <= 3600.0f)) a.Fail("out of range: " + a.Word(0));
    Ads(a).SetLatency(s);
  });
  RegisterSimAction("AdReward", [](const std::string& t) {
    ActionArgs a(t, "TYPE AMOUNT");
    a.Count(2);
    Ads(a).SetReward(a.Word(0), a.Float(1));
  });
  RegisterSimAction("AdShow", [](const std::string& t) {
    ActionArgs a(t, "auto|manual|skip");
    a.Count(1);
    const std::string& m = a.Word(0);
    if (m == "auto") return Ads(a).SetShowMode(AdShowMode::Auto);
    if (m == "manual") return Ads(a).SetShowMode(AdShowMode::Manual);
    if (m == "skip") return Ads(a).SetShowMode(AdShowMode::Skip);
    a.Fail("not a show mode: " + m);
  });
  RegisterSimAction("AdClose", [](const std::string& t) {
    ActionArgs a(t, "");
    a.Count(0);
    if (!Ads(a).CloseShown()) a.Fail("no ad on screen");
  });
  RegisterSimAction("AdRewardNow", [](const std::string& t) {
    ActionArgs a(t, "");
    a.Count(0);
    if (!Ads(a).RewardNow()) a.Fail("no rewarded video on screen");
  });
  RegisterSimAction("AdEvent", [](const std::string& t) {
    ActionArgs a(t, "KIND loaded|failed MESSAGE|opening|started|rewarded TYPE AMOUNT|closed|left");
    if (a.size() < 2) a.Fail("too few words");
    AdKind k = KindArg(a, 0);
    const std::string& ev = a.Word(1);
    AdEvent e;
    if (ev == "loaded") e.type = AdEventType::Loaded;
    else if (ev == "failed") {
      e.type = AdEventType::FailedToLoad;
      e.message = a.Rest(2);
    } else if (ev == "opening") e.type = AdEventType::Opening;
    else if (ev == "started") e.type = AdEventType::Started;
    else if (ev == "rewarded") {
      // The amount is word 3, so the count is checked before it is read: "rewarded rewarded coins
      // 5" gives the kind, the event, the type and 5.
      if (a.size() != 4) a.Fail("rewarded needs TYPE AMOUNT");
      e.amount = a.Float(3);
      e.type = AdEventType::Rewarded;
      e.reward_type = a.Word(2);
    } else if (ev == "closed") e.type = AdEventType::Closed;
    else if (ev == "left") e.type = AdEventType::LeftApplication;
    else a.Fail("no ad event \"" + ev + "\"");
    // The event is complete before the simulator is looked up, so a malformed line is reported as
    // such even where no simulator is current.
    if (!Ads(a).SendRaw(k, e)) a.Fail("no live " + a.Word(0) + " unit");
  });
  RegisterSimAction("AdThread", [](const std::string& t) {
    ActionArgs a(t, "main|worker");
    a.Count(1);
    // Without this check a misspelt word would silently select the main thread below.
    if (a.Word(0) != "main" && a.Word(0) != "worker") a.Fail("not a thread: " + a.Word(0));
    Ads(a).SetWorkerThread(a.Word(0) == "worker");
  });
  RegisterSimAction("ConsentReply", [](const std::string& t) {
    ActionArgs a(t, "METHOD VALUE");
    a.Count(2);
    Bridge(a).Reply(a.Word(0), a.Word(1));
  });
  RegisterSimAction("ConsentAuto", [](const std::string& t) {
    ActionArgs a(t, "INFO FORM");
    a.Count(2);
    Bridge(a).SetAuto(a.Word(0), a.Word(1));
  });
  RegisterSimAction("ConsentFail", [](const std::string& t) {
    ActionArgs a(t, "create");
    a.Count(1);
    if (a.Word(0) != "create") a.Fail("only creation can fail: " + a.Word(0));
    // The same flag InstallPhoneBridges raises when there is no Java; no action here lowers it
    // again.
    Bridge(a).fail_create = true;
  });
  // A raw message as Java would send it: any object, any method, any text.
  RegisterSimAction("JavaMessage", [](const std::string& t) {
    ActionArgs a(t, "OBJECT METHOD VALUE");
    if (a.size() < 2) a.Fail("too few words");
    // Does not go through Bridge, so it works whichever Java bridge is installed. VALUE may be
    // left out, as only two words are required.
    JavaMessages::Post(a.Word(0), a.Word(1), a.Rest(2));
  });
}

// Starts with a key, so the caller must have an object open in the writer. A missing simulator
// leaves its section out instead of failing.
void DumpSim(JsonWriter& j) {
  j.Key("sim").BeginObject();
  if (AdSdkSim* s = AdSdkSim::Current()) {
    // Key makes the writer expect a value next, so it is written only when a simulator is there to
    // supply one.
    j.Key("ads");
    s->Dump(j);
  }
  if (JavaBridgeSim* b = JavaBridgeSim::Current()) {
    j.Key("consent");
    b->Dump(j);
  }
  j.Key("bridge");
  JavaMessages::Dump(j);
  j.EndObject();
}

}  // namespace by
