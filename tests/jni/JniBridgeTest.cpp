// The JNI backend of the Java bridge in an embedded JVM (one per process, so this is its own
// program), against a Java fake of the consent plug-in compiled at build time. Run with
// -Xcheck:jni by tests/jni/run_jni_test.sh, which fails on any JNI warning.
#include <gtest/gtest.h>

#include <thread>

#include "platform/runtime/MainThreadQueue.h"
#include "platform/services/JavaBridgeJni.h"
#include "platform/services/Log.h"

using namespace by;

namespace {

JavaBridgeJni* g_bridge = nullptr;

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

}  // namespace

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  Log::SetEcho(false);
  if (argc < 2) {
    std::fprintf(stderr, "usage: jni_bridge_tests CLASS_PATH\n");
    return 2;
  }
  std::string err;
  auto bridge = JavaBridgeJni::StartEmbedded(argv[1], {"-Xcheck:jni", "-Xrs"}, &err);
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
