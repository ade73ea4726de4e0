#include "ui/SmallControls.h"

#include <gtest/gtest.h>

#include "platform/services/Log.h"

using namespace by;

// A scene-load control asked for a scene that does not exist says so and leaves everything
// as it was, so nothing it would show first (a wait panel) is put up for nothing.
TEST(BtnLoadSceneTest, UnknownSceneFailsWithALogLineAndNoLoad) {
  Runtime::Reset();
  RT().RegisterScene("game", [] {
    GameObject* b = RT().CreateObject("btn_menu");
    b->AddComponent<BtnLoadScene>()->sceneToLoad = "menu";
  });
  ASSERT_TRUE(RT().LoadSceneNow("game"));
  Log::Clear();
  auto* btn = RT().Find("btn_menu")->GetComponent<BtnLoadScene>();
  EXPECT_FALSE(btn->LoadScene("menu"));
  EXPECT_TRUE(Log::Contains("no scene named \"menu\""));
  std::string err;
  EXPECT_FALSE(RT().CallAction("btn_menu", "LoadScene", "", &err));
  EXPECT_EQ(err, "btn_menu.LoadScene: no scene named \"menu\"");
  RT().Frame(0.02f);
  EXPECT_EQ(RT().activeSceneName(), "game");
  EXPECT_NE(RT().Find("btn_menu"), nullptr);
  // A known scene loads at the end of the frame.
  EXPECT_TRUE(RT().CallAction("btn_menu", "LoadScene", "game", &err)) << err;
  Runtime::Reset();
}
