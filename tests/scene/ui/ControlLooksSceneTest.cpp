// What the game scene's controls show a player: a button that cannot be used looks dimmed and
// ignores taps, a held steering button looks pressed, the run and fly toggles show when they
// are on, and on-screen messages grow with the screen and carry a rim.
#include <gtest/gtest.h>

#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "player/SteeringButton.h"
#include "tests/scene/GameSceneFixture.h"
#include "ui/SmallControls.h"

using namespace by;
using namespace by::test;

namespace {

class ControlLooksSceneTest : public GameSceneTest {
 protected:
  static Image* ImageOf(const std::string& name) {
    GameObject* go = FindCanvasElement(name);
    return go ? go->GetComponent<Image>() : nullptr;
  }
  static std::string SpriteOf(const std::string& name) {
    Image* img = ImageOf(name);
    return img ? img->sprite.name : "";
  }
  static float Brightness(const Vector4& c) { return (c.r + c.g + c.b) / 3.0f * c.a; }
  void Press(const std::string& name, int finger) {
    Vector2 c;
    ASSERT_TRUE(CanvasElementCentre(name, c)) << name;
    Input::InjectPointer(finger, PointerPhase::Down, c);
    Frame();
  }
  void Lift(const std::string& name, int finger) {
    Vector2 c;
    ASSERT_TRUE(CanvasElementCentre(name, c)) << name;
    Input::InjectPointer(finger, PointerPhase::Up, c);
    Frame();
  }
};

}  // namespace

TEST_F(ControlLooksSceneTest, TheLoadButtonWithNoSaveIsDimmedAndIgnoresTaps) {
  GameObject* load = FindCanvasElement("btn_load");
  ASSERT_NE(load, nullptr);
  ASSERT_FALSE(load->GetComponent<Button>()->interactable);
  // Dimmed against its enabled neighbour of the same colour, caption included.
  Image* img = ImageOf("btn_load");
  Image* other = ImageOf("btn_structures");
  EXPECT_LT(Brightness(img->DrawColor()), 0.6f * Brightness(other->DrawColor()));
  Text* caption = load->GetComponentInChildren<Text>();
  Text* other_caption = other->gameObject()->GetComponentInChildren<Text>();
  EXPECT_LT(Brightness(caption->DrawColor()), 0.6f * Brightness(other_caption->DrawColor()));

  // A tap (and a held press) does nothing at all: no world, no panel change, no message, and
  // no pressed look.
  Press("btn_load", 0);
  EXPECT_EQ(img->tint, load->GetComponent<Button>()->disabledColor);
  Lift("btn_load", 0);
  Frames(2);
  EXPECT_EQ(GlobalVars::gamestate, GlobalVars::GAME_READY);
  EXPECT_EQ(ui->curr_pnl, "pnl_title");
  EXPECT_TRUE(FindObjectsOfType<FadeTextAlpha>().empty());
  EXPECT_FALSE(Log::Contains("seed: "));

  // The same tap on a usable button starts a world.
  Tap("btn_structures");
  EXPECT_EQ(GlobalVars::gamestate, GlobalVars::GAME_RUNNING);
  EXPECT_EQ(ui->curr_pnl, "pnl_running");
}

TEST_F(ControlLooksSceneTest, HeldSteeringButtonsLookPressedAndTogglesShowWhenOn) {
  StartEmptyWorld();
  ui->SetPanel("pnl_running");
  Frames(2);
  // Two thumbs: the pad and jump held together, each shows pressed until it is let go.
  EXPECT_EQ(SpriteOf("btn_forward"), "btn_forward");
  Press("btn_forward", 0);
  Press("btn_jump", 1);
  EXPECT_EQ(SpriteOf("btn_forward"), "btn_forward_pressed");
  EXPECT_EQ(SpriteOf("btn_jump"), "btn_jump_pressed");
  EXPECT_EQ(SpriteOf("btn_left"), "btn_left");
  EXPECT_EQ(MyInput::my_steering_v, 1.0f);
  Lift("btn_forward", 0);
  EXPECT_EQ(SpriteOf("btn_forward"), "btn_forward");
  EXPECT_EQ(SpriteOf("btn_jump"), "btn_jump_pressed");
  Lift("btn_jump", 1);
  EXPECT_EQ(SpriteOf("btn_jump"), "btn_jump");

  // The toggles keep the pressed look while they are on, also after the finger lifts.
  struct Case {
    const char* toggle;
    const char* on_sprite;
  };
  for (const Case& c : {Case{"btn_run", "btn_run_pressed"}, Case{"btn_fly", "btn_fly_pressed"}}) {
    SCOPED_TRACE(c.toggle);
    EXPECT_EQ(SpriteOf(c.toggle), c.toggle);
    Tap(c.toggle);
    EXPECT_EQ(SpriteOf(c.toggle), c.on_sprite);
    EXPECT_TRUE(FindCanvasElement(c.toggle)->GetComponent<SteeringButtonToggle>()->is_pressed);
    Frames(3);
    EXPECT_EQ(SpriteOf(c.toggle), c.on_sprite);
  }
  EXPECT_NE(FindCanvasElement("btn_up"), nullptr) << "flying: the up button shows";
  Tap("btn_fly");
  EXPECT_EQ(SpriteOf("btn_fly"), "btn_fly");
  EXPECT_EQ(FindCanvasElement("btn_up"), nullptr);
  EXPECT_EQ(SpriteOf("btn_run"), "btn_run_pressed") << "run stays on";
}

TEST_F(ControlLooksSceneTest, MessagesGrowWithTheScreenAndCarryARim) {
  // The same message on a screen twice as large covers twice the pixels each way.
  Screen::SetDpi(0);  // a monitor's density: the canvas follows the screen's size alone
  auto message_rect = [&](int w, int h) {
    Screen::width = w;
    Screen::height = h;
    Frame();
    core->ShowMessage("prefs reset");
    Frame();
    std::vector<FadeTextAlpha*> all = FindObjectsOfType<FadeTextAlpha>();
    EXPECT_FALSE(all.empty());
    GameObject* m = all.back()->gameObject();
    Text* t = m->GetComponent<Text>();
    EXPECT_GT(t->outlineColor.a, 0.5f) << "a dark rim reads over snow and sand";
    EXPECT_LT(Brightness(t->outlineColor), 0.2f);
    return RectTransform::Of(m)->GetScreenRect();
  };
  Rect small = message_rect(1280, 720);
  Rect large = message_rect(2560, 1440);
  EXPECT_NEAR(large.height / small.height, 2.0f, 1e-3f);
  EXPECT_NEAR(large.width / small.width, 2.0f, 1e-3f);
  // Both sit above the screen's centre by the same share of the screen.
  EXPECT_NEAR(small.center().y / 720, large.center().y / 1440, 1e-3f);
  EXPECT_GT(small.center().y, 360);
}
