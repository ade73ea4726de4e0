/*
 * Calls the pointer handlers of the steering buttons directly and checks the pressed state, the
 * sprite, the caption and how often the wired action ran. A plain button is pressed from pointer
 * down to pointer up, while the toggles flip on pointer down and ignore the release. Each test
 * sets up its components first and then runs one frame, after which the image or text is found and
 * the starting state is shown. Wired presses go by name to a Counter on an object called "Game",
 * which a test with wiring has to create.
 */
#include <gtest/gtest.h>

#include <memory>

#include "platform/runtime/Runtime.h"
#include "platform/ui/Button.h"
#include "platform/ui/PointerEventData.h"
#include "platform/ui/Text.h"
#include "player/SteeringButton.h"

using namespace by;

namespace {

class SteeringButtonTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Runtime::Reset();
    // Each sprite gets a texture and a name of its own, so that comparing sprites can tell the two
    // states apart.
    pressed = Sprite(std::make_shared<Texture2D>(), "pressed");
    released = Sprite(std::make_shared<Texture2D>(), "released");
  }
  Sprite pressed, released;
  PointerEventData e;
};

// Counts the calls of a named action, like a control wired in the scene.
class Counter : public BehaviourOf<Counter> {
  BY_BEHAVIOUR(Counter)
 public:
  int calls = 0;
  void Awake() override {
    // The action captures this counter by pointer, so the counter has to outlive any press that is
    // wired to it. The string argument is not used.
    RegisterAction("Hit", [this](const std::string&) { ++calls; });
  }
};

}  // namespace

TEST_F(SteeringButtonTest, HeldFromPointerDownToPointerUpOrUntilHidden) {
  GameObject* go = RT().CreateObject("btn_forward");
  Image* image = go->AddComponent<Image>();
  auto* b = go->AddComponent<SteeringButton>();
  b->image_pressed = pressed;
  b->image_released = released;
  RT().Frame(0.02f);
  // The test wires no image by hand: the button must have found the one on its own object.
  // Otherwise the sprite checks below would say nothing, so the test stops here.
  ASSERT_EQ(b->image.get(), image);

  b->OnPointerDown(e);
  EXPECT_TRUE(b->is_pressed);
  EXPECT_EQ(image->sprite, pressed);
  b->OnPointerUp(e);
  EXPECT_FALSE(b->is_pressed);
  EXPECT_EQ(image->sprite, released);

  // Hidden while held (the pointer-up never reaches it): it lets go.
  b->OnPointerDown(e);
  // Letting go happens inside this call; no frame runs before the checks.
  go->SetActive(false);
  EXPECT_FALSE(b->is_pressed);
  EXPECT_EQ(image->sprite, released);
}

TEST_F(SteeringButtonTest, ButtonWithoutSpritesKeepsItsImage) {
  GameObject* go = RT().CreateObject("btn_left");
  Image* image = go->AddComponent<Image>();
  image->sprite = released;
  auto* b = go->AddComponent<SteeringButton>();
  RT().Frame(0.02f);
  b->OnPointerDown(e);
  EXPECT_TRUE(b->is_pressed);
  // The press counts, but with neither sprite set there is nothing to swap in, so the image keeps
  // what it had.
  EXPECT_EQ(image->sprite, released);
}

TEST_F(SteeringButtonTest, ToggleFlipsOnEachPressAndRunsItsWiring) {
  RT().CreateObject("Game")->AddComponent<Counter>();
  GameObject* go = RT().CreateObject("btn_fly");
  Image* image = go->AddComponent<Image>();
  auto* t = go->AddComponent<SteeringButtonToggle>();
  // Starting pressed makes the first press a release: the state goes from true to false, then back
  // to true on the second.
  t->is_pressed = true;
  t->image_pressed = pressed;
  t->image_released = released;
  t->on_press.push_back({"Game", "Hit", ""});
  RT().Frame(0.02f);
  EXPECT_EQ(image->sprite, pressed) << "the first frame shows the scene's state";

  t->OnPointerDown(e);
  EXPECT_FALSE(t->is_pressed);
  EXPECT_EQ(image->sprite, released);
  t->OnPointerUp(e);  // a release changes nothing
  EXPECT_FALSE(t->is_pressed);
  t->OnPointerDown(e);
  EXPECT_TRUE(t->is_pressed);
  EXPECT_EQ(image->sprite, pressed);
  // Two presses give two calls; showing the starting state and the pointer up in between add none.
  EXPECT_EQ(FindObject("Game")->GetComponent<Counter>()->calls, 2);
}

TEST_F(SteeringButtonTest, ToggleTextShowsTheCaptionOfItsStateOnAChildText) {
  RT().CreateObject("Game")->AddComponent<Counter>();
  GameObject* go = RT().CreateObject("btn_switch_side");
  GameObject* label = RT().CreateObject("label", go);
  Text* text = label->AddComponent<Text>();
  auto* t = go->AddComponent<SteeringButtonToggleText>();
  t->text_pressed = "mirrored";
  t->text_released = "normal";
  t->on_press.push_back({"Game", "Hit", ""});
  RT().Frame(0.02f);
  ASSERT_EQ(t->text.get(), text);
  EXPECT_EQ(text->text, "normal");

  t->OnPointerDown(e);
  EXPECT_TRUE(t->is_pressed);
  EXPECT_EQ(text->text, "mirrored");
  t->Swap();  // the code path: flips without running the wiring
  EXPECT_FALSE(t->is_pressed);
  EXPECT_EQ(text->text, "normal");
  // The state flipped twice but only the pointer press ran the wiring, so code can change the
  // state without setting off the action again.
  EXPECT_EQ(FindObject("Game")->GetComponent<Counter>()->calls, 1);
}

TEST_F(SteeringButtonTest, OnAButtonThatCannotBeUsedAPressDoesNothing) {
  RT().CreateObject("Game")->AddComponent<Counter>();
  GameObject* held = RT().CreateObject("btn_jump");
  held->AddComponent<Image>();
  auto* h = held->AddComponent<SteeringButton>();
  GameObject* toggle = RT().CreateObject("btn_run");
  toggle->AddComponent<Image>();
  auto* t = toggle->AddComponent<SteeringButtonToggle>();
  t->on_press.push_back({"Game", "Hit", ""});
  GameObject* caption = RT().CreateObject("btn_shadows");
  RT().CreateObject("label", caption)->AddComponent<Text>();
  auto* c = caption->AddComponent<SteeringButtonToggleText>();
  c->text_released = "on";
  c->text_pressed = "off";
  c->on_press.push_back({"Game", "Hit", ""});
  for (GameObject* go : {held, toggle, caption}) go->AddComponent<Button>()->interactable = false;
  RT().Frame(0.02f);

  h->OnPointerDown(e);
  t->OnPointerDown(e);
  c->OnPointerDown(e);
  EXPECT_FALSE(h->is_pressed);
  EXPECT_FALSE(t->is_pressed);
  EXPECT_FALSE(c->is_pressed);
  EXPECT_EQ(c->text->text, "on");
  EXPECT_EQ(FindObject("Game")->GetComponent<Counter>()->calls, 0);

  // The flag is read at the moment of the press: no frame runs between enabling the button and the
  // press that now works.
  caption->GetComponent<Button>()->interactable = true;
  c->OnPointerDown(e);
  EXPECT_EQ(c->text->text, "off");
  EXPECT_EQ(FindObject("Game")->GetComponent<Counter>()->calls, 1);
}
