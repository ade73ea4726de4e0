// The phone's ad SDK adapter over JNI, against a Java fake of the app's ads bridge that
// answers from worker threads (tests/jni/java/org/blockyard/ads/AdsBridge.java).
#include <gtest/gtest.h>

#include <thread>

#include "platform/render/Screen.h"
#include "platform/runtime/MainThreadQueue.h"
#include "platform/services/AdSdkAndroid.h"
#include "platform/services/Jni.h"
#include "platform/services/Log.h"
#include "tests/jni/JniTestEnv.h"

using namespace by;

namespace {

// One event as a handler received it, copied so that it can be checked after the callback has
// returned, together with the thread the handler ran on.
struct Heard {
  AdEventType type;
  std::string message, reward_type;
  double amount;
  std::thread::id thread;
};

// Gives each case a fresh adapter on the shared Java bridge. Events take two steps: Java's report
// is queued, and the handlers fill `heard` when the test calls MainThreadQueue::RunPending(). A
// test therefore decides when events arrive and can check the state before and after. Calls in the
// other direction are read back as text with TakeRecord().
class AdSdkAndroidTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string err;
    sdk = AdSdkAndroid::Make(jnitest::Bridge().context(), &err);
    // A fatal failure in SetUp makes GoogleTest skip the test body, so the cases can use `sdk`
    // without checking it.
    ASSERT_TRUE(sdk) << err;
    // The Java record, the queue, the log and the reserved strip are shared by the whole process,
    // so each is emptied here; this result is thrown away.
    TakeRecord();
    MainThreadQueue::Clear();  // what the last case's units sent as they went
    Log::Clear();
    Screen::reserved_top = 0.0f;
  }
  // Every handler set hears into `heard`.
  void Listen(AdUnit& u) {
    // The handler keeps `this`, so it must not run once the fixture is gone. `heard` has no lock,
    // which works because handlers run inside RunPending() on the test's own thread.
    u.AddHandlers([this](const AdEvent& e) {
      heard.push_back({e.type, e.message, e.reward_type, e.amount, std::this_thread::get_id()});
    });
  }
  std::vector<AdEventType> Types() const {
    std::vector<AdEventType> t;
    for (auto& h : heard) t.push_back(h.type);
    return t;
  }
  // What the Java side was asked since the last call.
  static std::string TakeRecord() {
    JNIEnv* env = jnitest::Bridge().context()->Env();
    std::string err;
    jni::Local<jclass> cls(env, jnitest::Bridge().context()->LoadClass(env, kAdsBridgeClass, &err));
    jmethodID take = env->GetStaticMethodID(cls.get(), "takeRecord", "()Ljava/lang/String;");
    jni::Local<jstring> s(env, static_cast<jstring>(env->CallStaticObjectMethod(cls.get(), take)));
    // A Java exception must be dealt with before the string is used. "?" matches no expected
    // record, so the comparing test fails visibly.
    if (jni::Failed(env, "takeRecord")) return "?";
    return jni::ToStd(env, s.get());
  }
  // Appears in the Java record as "devices=D0,D1,D2 extras=npa,1", which shows that both the list
  // and the key-value pairs cross over in order.
  static AdRequest Request() { return {{"D0", "D1", "D2"}, {{"npa", "1"}}}; }

  std::unique_ptr<AdSdkAndroid> sdk;
  std::vector<Heard> heard;
};

// Follows an interstitial and then the rewarded video from load to close, draining the queue by
// hand between steps. Both the loaded flag and the handlers change only at a drain, except that
// Show() clears the flag at once.
TEST_F(AdSdkAndroidTest, CallsReachJavaAndItsEventsArriveOnTheMainThreadOnlyThroughTheQueue) {
  sdk->Initialize("ca-app-pub-1~2");
  auto inter = sdk->CreateInterstitial("ca-app-pub-1/inter");
  Listen(*inter);
  inter->Load(Request());
  EXPECT_TRUE(heard.empty()) << "Java's worker reported, but nothing runs before the queue is drained";
  EXPECT_FALSE(inter->IsLoaded());
  MainThreadQueue::RunPending();
  ASSERT_EQ(Types(), std::vector<AdEventType>{AdEventType::Loaded});
  EXPECT_EQ(heard[0].thread, std::this_thread::get_id());
  EXPECT_TRUE(inter->IsLoaded());
  inter->Show();
  EXPECT_FALSE(inter->IsLoaded()) << "a shown ad is used up";
  MainThreadQueue::RunPending();
  EXPECT_EQ(Types(), (std::vector<AdEventType>{AdEventType::Loaded, AdEventType::Opening, AdEventType::Closed}));

  // The one rewarded video of the process: a "No fill." failure, then an ad and its reward.
  heard.clear();
  auto video = sdk->SharedRewardedVideo();
  // Asking twice gives the same object, so the handlers added once hear both loads below, and the
  // record holds a single "createRewarded".
  EXPECT_EQ(sdk->SharedRewardedVideo(), video);
  Listen(*video);
  // The rewarded video gets its ad unit with each load, while an interstitial is given its own
  // when created.
  video->Load(AdRequest{{"D0"}, {}}, "ca-app-pub-1/nofill");
  MainThreadQueue::RunPending();
  ASSERT_EQ(heard.size(), 1u);
  EXPECT_EQ(heard[0].type, AdEventType::FailedToLoad);
  EXPECT_EQ(heard[0].message, "No fill.");
  EXPECT_FALSE(video->IsLoaded());
  video->Load(AdRequest{{"D0"}, {}}, "ca-app-pub-1/video");
  MainThreadQueue::RunPending();
  video->Show();
  MainThreadQueue::RunPending();
  EXPECT_EQ(Types(), (std::vector<AdEventType>{AdEventType::FailedToLoad, AdEventType::Loaded, AdEventType::Opening,
                                               AdEventType::Started, AdEventType::Rewarded, AdEventType::Closed}));
  // Place 4 is the Rewarded event: the failure is 0, then come Loaded, Opening and Started.
  EXPECT_EQ(heard[4].reward_type, "coins");
  EXPECT_EQ(heard[4].amount, 10.0);
  video->Show();  // not loaded: nothing reaches Java

  // Read once at the end, so it checks the order of the whole exchange. There is one "show
  // rewarded" although Show() was called twice on the video.
  EXPECT_EQ(TakeRecord(),
            "initialize ca-app-pub-1~2\n"
            "createInterstitial ca-app-pub-1/inter\n"
            "load ca-app-pub-1/inter devices=D0,D1,D2 extras=npa,1\n"
            "show ca-app-pub-1/inter\n"
            "createRewarded\n"
            "load ca-app-pub-1/nofill devices=D0 extras=\n"
            "load ca-app-pub-1/video devices=D0 extras=\n"
            "show rewarded\n");
}

// The strip at the top of the screen changes directly inside Show() and Destroy(), without waiting
// for the queue, while the banner's events still go through it.
TEST_F(AdSdkAndroidTest, TheBannerStripStaysFreeWhileItShowsAndADestroyedUnitHearsNothingMore) {
  auto banner = sdk->CreateBanner("ca-app-pub-1/banner");
  Listen(*banner);
  banner->Load(Request());
  banner->Show();
  EXPECT_EQ(Screen::reserved_top, 90.0f) << "the height Java gave for the adaptive banner";
  MainThreadQueue::RunPending();
  EXPECT_EQ(Types(), std::vector<AdEventType>{AdEventType::Loaded});
  banner->Destroy();  // Java sends one more "loaded" as it goes
  EXPECT_EQ(Screen::reserved_top, 0.0f);
  MainThreadQueue::RunPending();
  // Still the one event from before Destroy(); the late "loaded" was drained but reached no
  // handler.
  EXPECT_EQ(heard.size(), 1u);
  EXPECT_EQ(Log::Lines(), std::vector<std::string>{}) << "a late event of a destroyed unit is expected, not worth a line";
  EXPECT_EQ(TakeRecord(),
            "createBanner ca-app-pub-1/banner\n"
            "load ca-app-pub-1/banner devices=D0,D1,D2 extras=npa,1\n"
            "show ca-app-pub-1/banner\n"
            "destroy ca-app-pub-1/banner\n");
}

// This ad unit makes the Java fake send one usable failure among events the adapter must refuse.
// Each refused event leaves one log line and calls no handler.
TEST_F(AdSdkAndroidTest, UnknownEventsAndUnitsAreDroppedWithOneEscapedLineAndTextsAreCapped) {
  auto inter = sdk->CreateInterstitial("ca-app-pub-1/hostile");
  Listen(*inter);
  inter->Load(Request());
  MainThreadQueue::RunPending();
  ASSERT_EQ(Types(), std::vector<AdEventType>{AdEventType::FailedToLoad}) << "only the failure is an interstitial event";
  // rfind with start 0 asks whether the text begins with this. The line break survives in the
  // message given to handlers, and the long run of x is cut so that the whole is 1024 characters.
  EXPECT_EQ(heard[0].message.rfind("line1\nline2 xxx", 0), 0u);
  EXPECT_EQ(heard[0].message.size(), 1024u);
  // Unit numbers are the adapter's own; the lines are matched around them.
  auto line = [](const std::string& l, const std::string& head, const std::string& tail) {
    // The size check demands at least one character between head and tail, so a line with no unit
    // number fails and the two parts can't overlap.
    return l.rfind(head, 0) == 0 && l.size() > head.size() + tail.size() && l.compare(l.size() - tail.size(), tail.size(), tail) == 0;
  };
  const auto& log = Log::Lines();
  // Fatal on purpose, because the lines below index into the log.
  ASSERT_EQ(log.size(), 3u);
  EXPECT_TRUE(line(log[0], "ad event dropped (unknown event): unit ", " \"DelPrefs\"")) << log[0];
  EXPECT_TRUE(line(log[1], "ad event dropped (unknown unit): unit ", " \"loaded\"")) << log[1];
  // "rewarded" is a real event for the rewarded video, but on an interstitial it is refused in the
  // same way as an unknown name.
  EXPECT_TRUE(line(log[2], "ad event dropped (unknown event): unit ", " \"rewarded\"")) << log[2];
}

// The exception is logged during Load() itself, but the failure event waits in the queue like any
// other, so a handler is never called from inside the caller's own Load().
TEST_F(AdSdkAndroidTest, ACallThatThrowsInJavaEndsAsAFailedLoadOnALaterDrain) {
  auto inter = sdk->CreateInterstitial("ca-app-pub-1/throw");
  Listen(*inter);
  inter->Load(Request());
  EXPECT_TRUE(Log::Contains("java: AdsBridge.load: java.lang.IllegalStateException: bridge broke"));
  EXPECT_TRUE(heard.empty());
  MainThreadQueue::RunPending();
  ASSERT_EQ(Types(), std::vector<AdEventType>{AdEventType::FailedToLoad});
  EXPECT_EQ(heard[0].message, "ad bridge error");
}

// Make() looks up the class and its methods before it returns an adapter, so a mismatch shows as a
// null result with the reason and not at the first ad call. The second class exists but lacks the
// expected method, which gives a different message from a missing class.
TEST(AdSdkAndroid, ABridgeClassThatIsMissingOrDoesNotMatchIsRefusedAtTheStart) {
  std::string err;
  EXPECT_EQ(AdSdkAndroid::Make(jnitest::Bridge().context(), &err, "org.blockyard.ads.Missing"), nullptr);
  EXPECT_EQ(err, "class not found: org.blockyard.ads.Missing");
  EXPECT_EQ(AdSdkAndroid::Make(jnitest::Bridge().context(), &err, "org.blockyard.consent.ConsentPlugin"), nullptr);
  EXPECT_EQ(err, "org.blockyard.consent.ConsentPlugin has no initialize(Ljava/lang/String;)V");
  // Without a context the result is also null; the text of the error isn't checked here.
  EXPECT_EQ(AdSdkAndroid::Make(nullptr, &err), nullptr);
}

// Against the app's own ads bridge (android/, compiled against the stand-ins): every method
// the adapter calls exists with its signature, and onAdEvent is the native it registers.
TEST(AndroidApp, TheAdapterMatchesTheAppsAdsBridge) {
  std::string err;
  auto sdk = AdSdkAndroid::Make(jnitest::Bridge().context(), &err);
  ASSERT_TRUE(sdk) << err;
  // Declared before the unit whose handler refers to it, so it is destroyed after that unit.
  std::vector<AdEvent> heard;
  auto inter = sdk->CreateInterstitial("ca-app-pub-1/inter");
  // Creating the unit is enough to cause the failure, with no Load(). A handler added afterwards
  // still hears it, because the event isn't delivered until the queue is drained.
  inter->AddHandlers([&](const AdEvent& e) { heard.push_back(e); });
  MainThreadQueue::RunPending();
  // No activity in this JVM: the bridge reports that through the native callback.
  ASSERT_EQ(heard.size(), 1u);
  EXPECT_EQ(heard[0].type, AdEventType::FailedToLoad);
  EXPECT_EQ(heard[0].message, "no activity");
}

}  // namespace
