// The desktop keys on the real game scene: Space twice in quick succession toggles fly mode
// (twice again toggles it back) and the fly button shows it, two presses far apart do not,
// and Left Shift held runs.
#include <gtest/gtest.h>

#include "platform/ui/Graphic.h"
#include "player/SteeringButton.h"
#include "tests/scene/GameSceneFixture.h"

using namespace by;
using namespace by::test;

namespace {

class DesktopKeysTest : public GameSceneTest {
 protected:
  void SetUp() override {
    GameSceneTest::SetUp();
    StartFlatWorld();
    ui->SetPanel("pnl_running");
    Frames(2);
    in = MyInput::instance;
    ASSERT_NE(in, nullptr);
  }
  // Space down for one frame, then up for `gap` frames.
  void TapSpace(int gap) {
    Input::InjectKey(KeyCode::Space, true);
    Frame();
    Input::InjectKey(KeyCode::Space, false);
    Frames(gap);
  }
  // The fly button's state and the sprite it shows.
  static bool FlyShown(std::string* sprite) {
    GameObject* go = FindCanvasElement("btn_fly");
    auto* t = go ? go->GetComponent<SteeringButtonToggle>() : nullptr;
    auto* img = go ? go->GetComponent<Image>() : nullptr;
    *sprite = img ? img->sprite.name : "";
    return t && t->is_pressed;
  }
  MyInput* in = nullptr;
};

TEST_F(DesktopKeysTest, DoubleSpaceTogglesFlyAndShiftRuns) {
  TapSpace(30);  // half a second: too slow for a double tap
  TapSpace(30);
  EXPECT_FALSE(in->fly_mode);
  std::string sprite;
  EXPECT_FALSE(FlyShown(&sprite));
  EXPECT_EQ(sprite, "btn_fly");
  TapSpace(5);  // a quick pair
  TapSpace(5);
  EXPECT_TRUE(in->fly_mode);
  EXPECT_TRUE(FlyShown(&sprite)) << "the fly button follows the keys";
  EXPECT_EQ(sprite, "btn_fly_pressed");
  TapSpace(5);
  TapSpace(5);
  EXPECT_FALSE(in->fly_mode);
  EXPECT_FALSE(FlyShown(&sprite));
  EXPECT_EQ(sprite, "btn_fly");
  // After keys, the button itself still switches both the mode and its look in step.
  Tap("btn_fly");
  EXPECT_TRUE(in->fly_mode);
  EXPECT_TRUE(FlyShown(&sprite));
  EXPECT_EQ(sprite, "btn_fly_pressed");
  TapSpace(5);
  TapSpace(5);
  EXPECT_FALSE(in->fly_mode);
  EXPECT_FALSE(FlyShown(&sprite));

  EXPECT_FALSE(in->RunToggled());
  Input::InjectKey(KeyCode::LeftShift, true);
  Frame();
  EXPECT_TRUE(in->RunToggled());
  Input::InjectKey(KeyCode::LeftShift, false);
  Frame();
  EXPECT_FALSE(in->RunToggled());
}

}  // namespace
