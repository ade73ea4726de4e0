// The running panel's steering through the real input and canvas services: fingers on the
// steering buttons and on the free area at the same time, keys over buttons, the mirrored
// panel, and the mouse dragging the view on desktop.
#include <gtest/gtest.h>

#include "platform/input/InputService.h"
#include "platform/render/Camera.h"
#include "platform/render/Screen.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasService.h"
#include "player/FPController.h"
#include "tests/unit/player/PlayerTestScene.h"

using namespace by;
using namespace by::test;

namespace {

class SteeringPanelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Runtime::Reset();
    Input::Reset();
    ResetPlayerStatics();
    Screen::width = 1280;
    Screen::height = 720;
    RT().AddService<InputService>();
    RT().AddService<CanvasService>();
    GameObject* canvas_go = CreateCanvasObject();
    Canvas* canvas = canvas_go->GetComponent<Canvas>();
    canvas->referenceResolution = {1280, 720};
    canvas->Layout();

    // The free area fills the screen below everything else.
    GameObject* free_area = Element("TouchArea", canvas_go, {0, 0}, {1, 1}, {0, 0}, {0, 0});
    free_area->AddComponent<Image>()->color = Vector4(0.0f);
    area = free_area->AddComponent<TouchArea>();

    // The steering panel fills the screen too (so mirroring swaps the sides) but takes no
    // hits itself; its buttons sit at the lower left.
    GameObject* panel = Element("pnl_steering", canvas_go, {0, 0}, {1, 1}, {0, 0}, {0, 0});
    input = RT().CreateObject("Input")->AddComponent<MyInput>();
    auto button = [&](const char* name, float x, float y) {
      GameObject* go = Element(name, panel, {0, 0}, {0, 0}, {x, y}, {x + 120, y + 120});
      go->AddComponent<Image>();
      return go->AddComponent<SteeringButton>();
    };
    input->b_left = button("btn_left", 40, 40);
    input->b_right = button("btn_right", 180, 40);
    input->b_forward = button("btn_forward", 110, 180);

    player = RT().CreateObject("Player");
    fp = player->AddComponent<FPController>();
    fp->XSensitivity = fp->YSensitivity = 0.25f;
    GameObject* cam = RT().CreateObject("Main Camera", player);
    cam->tag = "MainCamera";
    cam->AddComponent<Camera>();
    Frame();
    GlobalVars::gamestate = GlobalVars::GAME_RUNNING;
  }
  void TearDown() override {
    GlobalVars::gamestate = GlobalVars::GAME_READY;
    Runtime::Reset();
    Input::Reset();
  }
  // A canvas element stretched between two anchors with corner offsets.
  GameObject* Element(const char* name, GameObject* parent, Vector2 amin, Vector2 amax, Vector2 omin,
                      Vector2 omax) {
    GameObject* go = CreateUiObject(name, parent);
    auto* rt = go->GetComponent<RectTransform>();
    rt->SetAnchors(amin, amax);
    rt->SetOffsetMin(omin);
    rt->SetOffsetMax(omax);
    return go;
  }
  void Frame() { RT().Frame(0.02f); }
  float Yaw() const { return player->transform.localEulerAngles().y; }

  PrefsFolder prefs;
  TouchArea* area = nullptr;
  MyInput* input = nullptr;
  GameObject* player = nullptr;
  FPController* fp = nullptr;
};

}  // namespace

TEST_F(SteeringPanelTest, AThumbSteersWhileAnotherFingerTurnsTheView) {
  Input::InjectPointer(0, PointerPhase::Down, {100, 100});  // on btn_left
  Input::InjectPointer(1, PointerPhase::Down, {800, 400});  // on the free area
  Frame();
  EXPECT_TRUE(input->b_left->is_pressed);
  EXPECT_EQ(MyInput::my_steering_h, -1.0f);
  Input::InjectPointer(1, PointerPhase::Move, {840, 400});
  Frame();
  EXPECT_NEAR(Yaw(), 10.0f, 1e-3f);
  EXPECT_EQ(MyInput::my_steering_h, -1.0f);

  // The key of the same axis beats the held button.
  Input::InjectKey(KeyCode::D, true);
  Frame();
  EXPECT_EQ(MyInput::my_steering_h, 1.0f);
  Input::InjectKey(KeyCode::D, false);

  Input::InjectPointer(1, PointerPhase::Up, {840, 400});
  Input::InjectPointer(0, PointerPhase::Up, {100, 100});
  Frame();
  EXPECT_FALSE(input->b_left->is_pressed);
  EXPECT_EQ(MyInput::my_steering_h, 0.0f);
  const float yaw = Yaw();
  Frame();
  EXPECT_NEAR(Yaw(), yaw, 1e-4f) << "lifted: no more turning";
}

TEST_F(SteeringPanelTest, TheViewTurnsAsFarAsTheFingerMovedAndNoFurther) {
  struct Case {
    const char* what;
    int moves;        // move events of 30 px to the right
    int still_after;  // frames without an event after each move
  };
  const Case cases[] = {
      {"one drag, then the finger rests for 30 frames", 1, 30},
      {"a move every other frame", 8, 1},
      {"a move every frame", 8, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fp->m_CharacterTargetRot = QuaternionIdentity();
    Input::InjectPointer(1, PointerPhase::Down, {700, 400});
    Frame();
    float x = 700;
    for (int i = 0; i < c.moves; ++i) {
      x += 30;
      Input::InjectPointer(1, PointerPhase::Move, {x, 400});
      Frame();
      for (int k = 0; k < c.still_after; ++k) Frame();
    }
    // 0.25 degrees a pixel.
    EXPECT_NEAR(Yaw(), 30.0f * 0.25f * static_cast<float>(c.moves), 1e-3f);
    Input::InjectPointer(1, PointerPhase::Up, {x, 400});
    Frame();
    EXPECT_NEAR(Yaw(), 30.0f * 0.25f * static_cast<float>(c.moves), 1e-3f);
  }
}

TEST_F(SteeringPanelTest, OnTheMirroredPanelTheButtonOnTheRightSteersRight) {
  input->SwitchSteeringSides();
  Frame();
  // btn_left now sits at the lower right; the lower left is free area.
  Input::InjectPointer(0, PointerPhase::Down, {1280 - 100, 100});
  Frame();
  EXPECT_TRUE(input->b_left->is_pressed);
  EXPECT_EQ(MyInput::my_steering_h, 1.0f);
  Input::InjectPointer(0, PointerPhase::Up, {1280 - 100, 100});
  Input::InjectPointer(1, PointerPhase::Down, {100, 100});
  Frame();
  EXPECT_FALSE(input->b_left->is_pressed);
  EXPECT_FALSE(input->b_right->is_pressed);
  EXPECT_EQ(MyInput::my_steering_h, 0.0f);
}

TEST_F(SteeringPanelTest, TheMouseDragsTheViewOnDesktop) {
  Input::InjectPointer(kMouseLeft, PointerPhase::Down, {640, 360});
  Frame();
  Input::InjectPointer(kMouseLeft, PointerPhase::Move, {640, 376});  // 16 px up: a drag
  Frame();
  EXPECT_NEAR(fp->camera()->transform()->localEulerAngles().x, 360.0f - 4.0f, 1e-3f) << "tilted up";
  Frame();  // the mouse holds still
  EXPECT_NEAR(fp->camera()->transform()->localEulerAngles().x, 360.0f - 4.0f, 1e-3f);
  Input::InjectPointer(kMouseLeft, PointerPhase::Up, {640, 376});
  Frame();
  EXPECT_NEAR(fp->camera()->transform()->localEulerAngles().x, 360.0f - 4.0f, 1e-3f);
}
