#include "ui/Options.h"

#include <gtest/gtest.h>

#include "platform/render/Light.h"
#include "platform/services/Log.h"
#include "platform/store/Files.h"
#include "platform/store/PlayerPrefs.h"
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
