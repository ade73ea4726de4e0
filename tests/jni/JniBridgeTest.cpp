// The JNI backend of the Java bridge in an embedded JVM (one per process, so this is its own
// program), against a Java fake of the consent plug-in compiled at build time. Run with
// -Xcheck:jni by tests/jni/run_jni_test.sh, which fails on any JNI warning.
#include <gtest/gtest.h>

#include <thread>

#include "platform/runtime/MainThreadQueue.h"
#include "platform/services/Jni.h"
#include "platform/services/JavaBridgeJni.h"
#include "platform/services/Log.h"
#include "tests/jni/JniTestEnv.h"

using namespace by;

namespace {

JavaBridgeJni* g_bridge = nullptr;
std::string g_app_classes;

struct Heard {
  std::string method, value;
  std::thread::id thread;
};

TEST(JniBridge, RepliesFromAJavaWorkerThreadArriveOnTheMainThreadAndOnlyWhitelistedOnes) {
  std::vector<Heard> heard;
  JavaMessages::SetReceiver("AdService", {"OnConsentInfoUpdated", "OnConsentForm"},
                            [&](const std::string& m, const std::string& v) {
                              heard.push_back({m, v, std::this_thread::get_id()});
                            });
  std::string err;
  auto plugin = g_bridge->Create("org.blockyard.consent.ConsentPlugin", &err);
  ASSERT_TRUE(plugin) << err;
  EXPECT_TRUE(plugin->Call("SetPluginObjectName", "AdService"));
  EXPECT_TRUE(plugin->Call("SetTestDeviceId", "0123456789ABCDEF0123456789ABCDEF"));
  EXPECT_TRUE(plugin->Call("RequestConsentInformation"));  // returns after its worker ended
  EXPECT_TRUE(heard.empty()) << "nothing runs before the main thread drains the queue";
  MainThreadQueue::RunPending();
  ASSERT_EQ(heard.size(), 2u);
  EXPECT_EQ(heard[0].method, "OnConsentInfoUpdated");
  EXPECT_EQ(heard[0].value, "NOT_IN_EEA");
  EXPECT_EQ(heard[0].thread, std::this_thread::get_id());
  EXPECT_EQ(heard[1].value, "") << "a null value arrives as empty";
  EXPECT_EQ(JavaMessages::dropped(),
            (std::vector<std::string>{"Game.DelPrefs", "AdService.Quit", "AdService.OnConsentForm"}));

  // A string argument reaches Java intact.
  EXPECT_TRUE(plugin->Call("ShowForm"));
  MainThreadQueue::RunPending();
  ASSERT_EQ(heard.size(), 3u);
  EXPECT_EQ(heard[2].value, "0123456789ABCDEF0123456789ABCDEF");
}

TEST(JniBridge, AThrowingMethodAMissingMethodAndAMissingClassFailCleanly) {
  std::string err;
  auto plugin = g_bridge->Create("org.blockyard.consent.ConsentPlugin", &err);
  ASSERT_TRUE(plugin) << err;
  Log::Clear();
  EXPECT_FALSE(plugin->Call("LoadForm"));
  EXPECT_TRUE(Log::Contains("java: org.blockyard.consent.ConsentPlugin.LoadForm: java.lang.IllegalStateException: no form in this test"));
  EXPECT_FALSE(plugin->Call("NoSuchMethod"));
  EXPECT_FALSE(plugin->Call("SetTestDeviceId"));  // exists, but not without an argument
  // The bridge still works after each failure.
  EXPECT_TRUE(plugin->Call("SetTestDeviceId", "x"));
  EXPECT_EQ(g_bridge->Create("org.blockyard.consent.Missing", &err), nullptr);
  EXPECT_EQ(err, "class not found: org.blockyard.consent.Missing");
}


// The activity's class loader, not FindClass: on the phone the game's thread sees only the
// system's classes, so a bridge that used FindClass would find no plug-in there.
TEST(JniBridge, TheActivitysClassLoaderFindsClassesTheSystemLoaderCannot) {
  jni::Context& ctx = *g_bridge->context();
  JNIEnv* env = ctx.Env();
  jni::Local<jclass> cls(env, env->FindClass("org/blockyard/test/FakeActivity"));
  ASSERT_TRUE(cls);
  jni::Local<jobject> activity(env, env->NewObject(cls.get(), env->GetMethodID(cls.get(), "<init>", "()V")));
  ASSERT_FALSE(jni::Failed(env, "new FakeActivity"));
  std::string err;
  auto app_bridge = JavaBridgeJni::FromActivity(env, activity.get(), &err);
  ASSERT_TRUE(app_bridge) << err;

  EXPECT_EQ(g_bridge->Create("org.blockyard.appmodule.AppOnlyPlugin", &err), nullptr);
  EXPECT_EQ(err, "class not found: org.blockyard.appmodule.AppOnlyPlugin");
  auto plugin = app_bridge->Create("org.blockyard.appmodule.AppOnlyPlugin", &err);
  ASSERT_TRUE(plugin) << err;

  std::vector<std::string> heard;
  JavaMessages::SetReceiver("AdService", {"OnConsentForm"},
                            [&](const std::string&, const std::string& v) { heard.push_back(v); });
  EXPECT_TRUE(plugin->Call("Hello", "AdService"));
  MainThreadQueue::RunPending();
  EXPECT_EQ(heard, std::vector<std::string>{"from the app's loader"});
  JavaMessages::ClearReceiver();
}

int ActiveJavaThreads(JNIEnv* env) {
  jni::Local<jclass> thread(env, env->FindClass("java/lang/Thread"));
  const jint n = env->CallStaticIntMethod(thread.get(), env->GetStaticMethodID(thread.get(), "activeCount", "()I"));
  return jni::Failed(env, "Thread.activeCount") ? -1 : n;
}

TEST(JniBridge, AThreadTheJvmDoesNotKnowIsAttachedForItsCallsAndDetachedWhenItEnds) {
  std::string err;
  auto plugin = g_bridge->Create("org.blockyard.consent.ConsentPlugin", &err);
  ASSERT_TRUE(plugin) << err;
  jni::Context& ctx = *g_bridge->context();
  const int before = ActiveJavaThreads(ctx.Env());
  int during = 0;
  bool attached_before = true, called = false;
  std::thread t([&] {
    attached_before = ctx.EnvIfAttached() != nullptr;
    called = plugin->Call("SetTestDeviceId", "from a native thread");
    during = ActiveJavaThreads(ctx.Env());
  });
  t.join();
  EXPECT_FALSE(attached_before);
  EXPECT_TRUE(called);
  EXPECT_EQ(during, before + 1);
  EXPECT_EQ(ActiveJavaThreads(ctx.Env()), before) << "the thread was not detached when it ended";
}

// Run only by tests/jni/run_jni_test.sh, which expects -Xcheck:jni's warning from it: proof
// that the script's "fail on any JNI warning" guard would see a real one.
TEST(JniWarningGuard, DISABLED_PlantsACallWithoutTheExceptionCheck) {
  JNIEnv* env = g_bridge->context()->Env();
  jni::Local<jclass> thread(env, env->FindClass("java/lang/Thread"));
  jmethodID count = env->GetStaticMethodID(thread.get(), "activeCount", "()I");
  env->CallStaticIntMethod(thread.get(), count);
  // Planted fault: the next JNI call comes without ExceptionCheck.
  env->GetStaticMethodID(thread.get(), "activeCount", "()I");
  env->ExceptionClear();
}

// Against the app's own Java classes (android/, compiled against the stand-ins): the names
// and signatures the native side uses exist, and the real plug-in's reply comes back.
TEST(AndroidApp, TheConsentPluginAnswersThroughTheAppsNativeBridge) {
  std::vector<std::pair<std::string, std::string>> heard;
  JavaMessages::SetReceiver("AdService", {"OnConsentInfoUpdated", "OnConsentForm"},
                            [&](const std::string& m, const std::string& v) { heard.emplace_back(m, v); });
  std::string err;
  auto plugin = g_bridge->Create(BY_CONSENT_PLUGIN_CLASS, &err);
  ASSERT_TRUE(plugin) << err;
  EXPECT_TRUE(plugin->Call("SetPluginObjectName", "AdService"));
  EXPECT_TRUE(plugin->Call("SetTestDeviceId", "0123456789ABCDEF0123456789ABCDEF"));
  EXPECT_TRUE(plugin->Call("RequestConsentInformation"));
  EXPECT_TRUE(plugin->Call("LoadForm"));
  MainThreadQueue::RunPending();
  // No activity here: the plug-in reports that it has no consent state.
  EXPECT_EQ(heard, (std::vector<std::pair<std::string, std::string>>{{"OnConsentInfoUpdated", "error"},
                                                                      {"OnConsentForm", "loaded"}}));
  JavaMessages::ClearReceiver();
}

}  // namespace

JavaBridgeJni& jnitest::Bridge() { return *g_bridge; }
const std::string& jnitest::AppClassDir() { return g_app_classes; }

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  Log::SetEcho(false);
  if (argc < 2) {
    std::fprintf(stderr, "usage: jni_bridge_tests CLASS_PATH [APP_CLASS_DIR]\n");
    return 2;
  }
  if (argc > 2) g_app_classes = argv[2];
  std::string err;
  auto bridge = JavaBridgeJni::StartEmbedded(
      argv[1], {"-Xcheck:jni", "-Xrs", "-Dblockyard.app.classes=" + g_app_classes}, &err);
  if (!bridge) {
    std::fprintf(stderr, "jni_bridge_tests: %s\n", err.c_str());
    return 1;
  }
  g_bridge = bridge.get();
  int rc = RUN_ALL_TESTS();
  std::fflush(nullptr);
  // The JVM is left to the process's exit: destroying it waits on its own threads.
  std::_Exit(rc);
}
