#include "ui/Options.h"

#include <gtest/gtest.h>

#include "platform/render/Light.h"
#include "platform/services/Application.h"
#include "platform/services/Log.h"
#include "platform/store/Files.h"
#include "platform/store/PlayerPrefs.h"
#include "player/FPController.h"
#include "tests/unit/platform/store/TempDir.h"

using namespace by;

// The stored "shadows" choice at start-up: 1 is hard, 0 or nothing is none, and anything
// else (another number, another kind, a value that does not read) leaves the scene's light.
TEST(ShadowOptionTest, StoredChoiceAtStartUp) {
  struct Case {
    const char* line;
    LightShadows expected;
  } cases[] = {
      {"", LightShadows::None},
      {"i\tshadows\t0", LightShadows::None},
      {"i\tshadows\t1", LightShadows::Hard},
      {"i\tshadows\t7", LightShadows::Soft},
      {"s\tshadows\toff", LightShadows::Soft},
      {"f\tshadows\t0", LightShadows::Soft},
      {"i\tshadows\tnone", LightShadows::Soft},
  };
  Log::SetEcho(false);
  for (const Case& c : cases) {
    TempDir dir;
    ASSERT_TRUE(Files::WriteAllTextAtomic(dir / "prefs.txt", std::string(c.line) + "\n"));
    Runtime::Reset();
    PlayerPrefs::Open(dir.path());
    GameObject* sun = RT().CreateObject("Sun");
    Light* light = sun->AddComponent<Light>();
    light->shadows = LightShadows::Soft;  // as the scene set it
    RT().CreateObject("Options")->AddComponent<Options>()->light = light;
    RT().Frame(0.02f);
    EXPECT_EQ(light->shadows, c.expected) << '"' << c.line << '"';
  }
  Log::SetEcho(true);
  Runtime::Reset();
  PlayerPrefs::ResetForTest();
}

// Auto-jump at start-up: the stored "auto_jump" choice when it is 1 or 0, else the default
// of the screen: on for a phone (the touch screen is the controls), off at a desktop.
TEST(AutoJumpOptionTest, StoredChoiceOrTheScreensDefaultAtStartUp) {
  struct Case {
    RuntimePlatform platform;
    const char* line;
    bool expected;
  } cases[] = {
      {RuntimePlatform::LinuxPlayer, "", false},
      {RuntimePlatform::Android, "", true},
      {RuntimePlatform::Android, "i\tauto_jump\t0", false},
      {RuntimePlatform::LinuxPlayer, "i\tauto_jump\t1", true},
      {RuntimePlatform::Android, "i\tauto_jump\t7", true},
      {RuntimePlatform::LinuxPlayer, "s\tauto_jump\ton", false},
      {RuntimePlatform::Android, "f\tauto_jump\t0", true},
  };
  Log::SetEcho(false);
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.platform == RuntimePlatform::Android ? "phone " : "desktop ") + '"' + c.line + '"');
    TempDir dir;
    ASSERT_TRUE(Files::WriteAllTextAtomic(dir / "prefs.txt", std::string(c.line) + "\n"));
    Runtime::Reset();
    Application::SetPlatformOverride(c.platform);
    PlayerPrefs::Open(dir.path());
    auto* fp = RT().CreateObject("Player")->AddComponent<FPController>();
    fp->auto_jump = !c.expected;  // whatever the scene set, the option decides
    auto* options = RT().CreateObject("Options")->AddComponent<Options>();
    RT().Frame(0.02f);
    EXPECT_EQ(options->AutoJump(), c.expected);
    EXPECT_EQ(fp->auto_jump, c.expected);
  }
  Log::SetEcho(true);
  Application::ResetForTest();
  Runtime::Reset();
  PlayerPrefs::ResetForTest();
}

// Options.SetAutoJump takes "on" or "off", tells the controller and remembers the choice;
// any other argument fails the call and changes nothing.
TEST(AutoJumpOptionTest, SetAutoJumpTakesOnOrOffOnly) {
  TempDir dir;
  Runtime::Reset();
  PlayerPrefs::Open(dir.path());
  auto* fp = RT().CreateObject("Player")->AddComponent<FPController>();
  RT().CreateObject("Options")->AddComponent<Options>();
  RT().Frame(0.02f);
  std::string err;
  ASSERT_TRUE(RT().CallAction("Options", "SetAutoJump", "on", &err)) << err;
  EXPECT_TRUE(fp->auto_jump);
  EXPECT_EQ(PlayerPrefs::GetInt("auto_jump", -1), 1);
  for (const char* bad : {"", "yes", "1", "ON", "on off", "offf"}) {
    SCOPED_TRACE(bad);
    err.clear();
    EXPECT_FALSE(RT().CallAction("Options", "SetAutoJump", bad, &err));
    EXPECT_NE(err.find("SetAutoJump"), std::string::npos) << err;
    EXPECT_TRUE(fp->auto_jump);
    EXPECT_EQ(PlayerPrefs::GetInt("auto_jump", -1), 1);
  }
  ASSERT_TRUE(RT().CallAction("Options", "SetAutoJump", "off", &err)) << err;
  EXPECT_FALSE(fp->auto_jump);
  EXPECT_EQ(PlayerPrefs::GetInt("auto_jump", -1), 0);
  // The choice outlives the run.
  ASSERT_TRUE(PlayerPrefs::Save());
  PlayerPrefs::ResetForTest();
  PlayerPrefs::Open(dir.path());
  EXPECT_EQ(PlayerPrefs::GetInt("auto_jump", -1), 0);
  Runtime::Reset();
  PlayerPrefs::ResetForTest();
}
