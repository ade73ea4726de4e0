#include "ui/SmallControls.h"

#include <gtest/gtest.h>

#include "platform/services/Application.h"
#include "platform/services/Log.h"

using namespace by;

namespace {
// Looks, in its own per-frame step, whether the development control still shows: that frame
// is drawn after every per-frame step and before the frame's removals.
class SeenThisFrame : public BehaviourOf<SeenThisFrame> {
  BY_BEHAVIOUR(SeenThisFrame)
 public:
  Ref<GameObject> watched;
  std::vector<bool> shown;
  void Update() override { shown.push_back(watched.get() && watched->activeInHierarchy()); }
};
}  // namespace

// In a players' build the development control never shows, not even in its scene's first
// frame; in a development build it stays.
TEST(HideSaveEditTest, APlayersBuildNeverDrawsTheDevelopmentControl) {
  for (bool development : {false, true}) {
    SCOPED_TRACE(development ? "development" : "players' build");
    Runtime::Reset();
    Application::SetEditorOverride(development);
    RT().RegisterScene("game", [] {
      GameObject* b = RT().CreateObject("btn_save_edit");
      b->AddComponent<HideSaveEdit>();
      RT().CreateObject("probe")->AddComponent<SeenThisFrame>()->watched = b;
    });
    ASSERT_TRUE(RT().LoadSceneNow("game"));
    auto* probe = RT().Find("probe")->GetComponent<SeenThisFrame>();
    RT().Frame(0.02f);
    RT().Frame(0.02f);
    EXPECT_EQ(probe->shown, std::vector<bool>(2, development));
    EXPECT_EQ(RT().Find("btn_save_edit") != nullptr, development);
  }
  Application::SetEditorOverride(std::nullopt);
  Runtime::Reset();
}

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
