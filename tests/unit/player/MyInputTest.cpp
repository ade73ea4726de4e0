/*
 * Feeds button presses, injected keys and a stored side into a whole steering scene and checks the
 * steering values, the mirroring and fly mode that come out. Held input reaches the statics of
 * MyInput during a frame, so a test presses, calls Step and then reads them. Switching side or fly
 * mode is checked straight after the call, with no frame between. The statics outlive a scene,
 * which is why they are reset before each test.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/ui/PointerEventData.h"
#include "player/FPController.h"
#include "tests/unit/player/PlayerTestScene.h"

using namespace by;
using namespace by::test;

namespace {

class MyInputTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Runtime::Reset();
    Input::Reset();
    ResetPlayerStatics();
  }
  void TearDown() override { Input::Reset(); }
  // As a member this is built before SetUp and destroyed after TearDown, so the store stays open
  // on its own folder for the whole test, and each test starts with no stored side.
  PrefsFolder prefs;
  PointerEventData e;
};

}  // namespace

TEST_F(MyInputTest, PollsButtonsAndKeysIntoTheSteeringValuesEveryFrame) {
  SteeringScene s;
  EXPECT_EQ(MyInput::instance, s.input) << "set at creation";
  Step();
  EXPECT_EQ(MyInput::my_steering_h, 0.0f);
  EXPECT_EQ(MyInput::my_steering_v, 0.0f);
  EXPECT_FALSE(MyInput::jump);

  s.left->OnPointerDown(e);
  s.jump->OnPointerDown(e);
  Input::InjectKey(KeyCode::W, true);
  Input::InjectKey(KeyCode::F, true);
  Step();
  EXPECT_EQ(MyInput::my_steering_h, -1.0f);
  EXPECT_EQ(MyInput::my_steering_v, 1.0f);
  EXPECT_EQ(MyInput::my_steering_up_down, -1.0f);
  EXPECT_TRUE(MyInput::jump);

  // The key is held, not pressed: it keeps steering on later frames.
  Step();
  EXPECT_EQ(MyInput::my_steering_v, 1.0f);

  s.left->OnPointerUp(e);
  s.jump->OnPointerUp(e);
  Input::InjectKey(KeyCode::W, false);
  Input::InjectKey(KeyCode::F, false);
  Step();
  EXPECT_EQ(MyInput::my_steering_h, 0.0f);
  EXPECT_EQ(MyInput::my_steering_v, 0.0f);
  EXPECT_EQ(MyInput::my_steering_up_down, 0.0f);
  EXPECT_FALSE(MyInput::jump);
}

TEST_F(MyInputTest, StoredSideMirrorsThePanelAndFlipsTheCaptionOnce) {
  struct Row {
    const char* what;
    bool stored;
    int value;
    float scale_x;
    int side;
    const char* caption;
  };
  const Row rows[] = {
      {"no stored side", false, 0, 1, 1, "left hand"},
      {"stored 1", true, 1, 1, 1, "left hand"},
      {"stored -1", true, -1, -1, -1, "right hand"},
      {"a damaged value reads as unmirrored", true, 7, 1, 1, "left hand"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    // SetUp runs once per test, not per row, so the loop repeats its resets and also empties the
    // store; the row order then does not matter.
    Runtime::Reset();
    Input::Reset();
    ResetPlayerStatics();
    PlayerPrefs::DeleteAll();
    if (r.stored) PlayerPrefs::SetInt("side_steering", r.value);
    SteeringScene s;
    Step();
    EXPECT_EQ(s.panel->transform.localScale, Vector3(r.scale_x, 1, 1));
    EXPECT_EQ(s.input->side_modifier, r.side);
    EXPECT_EQ(s.caption->text, r.caption);
    EXPECT_EQ(s.side_switch->is_pressed, r.side == -1);

    // The button now on the right steers right, whichever button that is.
    SteeringButton* on_right = r.side == 1 ? s.right : s.left;
    // With -1 stored this is button left: its raw -1 times the side -1 gives the expected 1.
    on_right->OnPointerDown(e);
    Step();
    EXPECT_EQ(MyInput::my_steering_h, 1.0f);
    on_right->OnPointerUp(e);
  }
}

TEST_F(MyInputTest, SwitchingSidesTogglesThePanelAndTheQuitStoresIt) {
  SteeringScene s;
  Step();
  s.input->SwitchSteeringSides();
  EXPECT_EQ(s.panel->transform.localScale, Vector3(-1, 1, 1));
  EXPECT_EQ(s.input->side_modifier, -1);
  Input::InjectKey(KeyCode::A, true);
  Step();
  EXPECT_EQ(MyInput::my_steering_h, 1.0f) << "keys are mirrored too";

  // Not stored until the quit; then written and saved to the file.
  EXPECT_FALSE(PlayerPrefs::HasKey("side_steering"));
  RT().Quit();
  // Dropping the store and opening the same folder again makes the -1 come back from the file
  // rather than from memory.
  PlayerPrefs::ResetForTest();
  PlayerPrefs::Open(prefs.path());
  EXPECT_EQ(PlayerPrefs::GetInt("side_steering"), -1);

  s.input->SwitchSteeringSides();
  EXPECT_EQ(s.panel->transform.localScale, Vector3(1, 1, 1));
  EXPECT_EQ(s.input->side_modifier, 1);
  // Sent to the background (where a phone may kill it), the side is recorded too.
  RT().Pause(true);
  // The quit above left -1 in the store, so reading 1 shows that the pause wrote the new side.
  EXPECT_EQ(PlayerPrefs::GetInt("side_steering"), 1);
}

TEST_F(MyInputTest, SwitchIsReachableByNameFromTheScene) {
  SteeringScene s;
  Step();
  // Object and action are looked up by these strings, so renaming either side breaks the binding
  // without a compile error.
  ActionBinding{"Input", "SwitchSteeringSides", ""}.Invoke();
  EXPECT_EQ(s.input->side_modifier, -1);
  ActionBinding{"Input", "ToogleFlyMode", ""}.Invoke();
  EXPECT_TRUE(s.input->fly_mode);
}

TEST_F(MyInputTest, FlyToggleSwapsTheButtonsAndTellsTheController) {
  SteeringScene s;
  FPController* fp = RT().CreateObject("Player")->AddComponent<FPController>();
  Step();
  EXPECT_TRUE(s.jump->gameObject()->activeSelf());
  EXPECT_FALSE(s.up->gameObject()->activeSelf());
  EXPECT_FALSE(s.down->gameObject()->activeSelf());

  // Holding jump while entering fly mode: the hidden button lets go instead of sticking.
  s.jump->OnPointerDown(e);
  s.input->ToogleFlyMode();
  EXPECT_TRUE(s.input->fly_mode);
  EXPECT_TRUE(fp->fly_mode);
  EXPECT_FALSE(s.jump->gameObject()->activeSelf());
  EXPECT_TRUE(s.up->gameObject()->activeSelf());
  EXPECT_TRUE(s.down->gameObject()->activeSelf());
  EXPECT_FALSE(s.jump->is_pressed);

  s.input->ToogleFlyMode();
  EXPECT_FALSE(s.input->fly_mode);
  EXPECT_FALSE(fp->fly_mode);
  EXPECT_TRUE(s.jump->gameObject()->activeSelf());
  EXPECT_FALSE(s.up->gameObject()->activeSelf());
  EXPECT_FALSE(s.down->gameObject()->activeSelf());
  // The jump value is refreshed by a frame, so one must run before the check; a press stuck on the
  // hidden button would show here, now that it is active again.
  Step();
  EXPECT_FALSE(MyInput::jump);
}

TEST_F(MyInputTest, SceneFlyModeShowsUpAndDownAtStart) {
  SteeringScene s(/*fly_mode=*/true);
  // The scene sets fly_mode after adding MyInput, so the first frame is where the buttons must
  // have taken it up.
  Step();
  EXPECT_FALSE(s.jump->gameObject()->activeSelf());
  EXPECT_TRUE(s.up->gameObject()->activeSelf());
  EXPECT_TRUE(s.down->gameObject()->activeSelf());
}
