/*
 * Checks which links Application opens, which build settings it reports, and that Quit only raises
 * a request in the runtime. The runtime, the overrides, the last opened link and the log are
 * shared by the whole process, so the fixture resets them around each test.
 */
#include <gtest/gtest.h>

#include "platform/runtime/Runtime.h"
#include "platform/services/Application.h"
#include "platform/services/Log.h"

using namespace by;

class ApplicationTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Runtime::Reset();
    Application::ResetForTest();
    Log::Clear();
  }
  void TearDown() override { Application::ResetForTest(); }
};

TEST_F(ApplicationTest, OpensOnlyWebAndStoreLinks) {
  const char* accepted[] = {"https://example.org/privacy", "http://example.org",
                            "market://details?id=org.blockyard.game", "HTTPS://EXAMPLE.ORG"};
  for (const char* url : accepted) {
    EXPECT_TRUE(Application::OpenURL(url)) << url;
    EXPECT_EQ(Application::lastOpenedURL(), url);
  }
  const char* refused[] = {"file:///etc/passwd", "javascript:alert(1)", "intent://x#Intent;end",
                           "", "example.org", "/usr/bin/xterm"};
  for (const char* url : refused) {
    EXPECT_FALSE(Application::OpenURL(url)) << url;
    EXPECT_TRUE(Log::Contains(std::string("OpenURL refused: ") + url)) << url;
    // Still the last link accepted by the loop above: a refusal must not overwrite it.
    EXPECT_EQ(Application::lastOpenedURL(), "HTTPS://EXAMPLE.ORG");
  }
}

TEST_F(ApplicationTest, BuildSettingsAndOverrides) {
  EXPECT_EQ(Application::identifier(), BY_PACKAGE_ID);
  EXPECT_EQ(Application::platform(), RuntimePlatform::LinuxPlayer);
  Application::SetPlatformOverride(RuntimePlatform::Android);
  EXPECT_EQ(Application::platform(), RuntimePlatform::Android);
  // An empty optional lifts the override, so the build's own platform shows again.
  Application::SetPlatformOverride(std::nullopt);
  EXPECT_EQ(Application::platform(), RuntimePlatform::LinuxPlayer);

#ifdef BY_DEVELOPMENT
  EXPECT_TRUE(Application::isEditor());
#else
  EXPECT_FALSE(Application::isEditor());
#endif
  // Both values are forced because one of them equals the build's default and would prove nothing
  // alone.
  Application::SetEditorOverride(false);
  EXPECT_FALSE(Application::isEditor());
  Application::SetEditorOverride(true);
  EXPECT_TRUE(Application::isEditor());
}

TEST_F(ApplicationTest, QuitAsksTheRuntime) {
  EXPECT_FALSE(RT().quitRequested());
  Application::Quit();
  EXPECT_TRUE(RT().quitRequested());
}
