/*
 * Checks how raw key, finger and mouse events turn into the per-frame state that callers query
 * from Input. Events come in through Input's Inject calls, through InputService::Translate, or
 * through SDL's own queue. A test feeds events, runs one input step by way of Step or Runtime's
 * Frame, and then queries, because presses, releases and pointer events describe a single step.
 * Input and Screen hold static state that outlives a test, so the fixture prepares both before
 * each test and resets Input again afterwards.
 */
#include "platform/input/Input.h"

#include <SDL.h>
#include <algorithm>
#include <gtest/gtest.h>

#include "platform/input/InputService.h"
#include "platform/render/Screen.h"
#include "platform/runtime/Runtime.h"

using namespace by;

namespace {

class InputTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Runtime::Reset();
    Input::Reset();
    // The sides differ on purpose of the pixel checks: scaling x or y by the wrong side gives a
    // different number.
    Screen::width = 1000;
    Screen::height = 500;
  }
  void TearDown() override { Input::Reset(); }
  // One input step as the frame runs it (no SDL video here, so only queued events arrive).
  void Step() { service.BeginFrame(); }
  // gtest builds a new fixture object for each test, so the service starts fresh without a reset,
  // unlike the static Input.
  InputService service;
};

// x and y are SDL's normalized touch coordinates, 0 to 1 from the top left. The zeroed event
// leaves dx and dy at 0, so a movement delta cannot come from the event itself.
SDL_Event Finger(uint32_t type, int64_t finger, float x, float y) {
  SDL_Event e{};
  e.type = type;
  e.tfinger.fingerId = finger;
  e.tfinger.x = x;
  e.tfinger.y = y;
  return e;
}

SDL_Event KeyEvent(uint32_t type, SDL_Keycode sym, SDL_Scancode sc = SDL_SCANCODE_UNKNOWN, int repeat = 0) {
  SDL_Event e{};
  e.type = type;
  e.key.keysym.sym = sym;
  e.key.keysym.scancode = sc;
  e.key.repeat = static_cast<Uint8>(repeat);
  return e;
}

}  // namespace

TEST_F(InputTest, KeyNamesReadTheScriptedRunsSpellings) {
  // Case does not matter, a space inside a name is accepted, and a bare digit means the Alpha key,
  // not the keypad one. Unknown and empty names give None.
  const std::pair<const char*, KeyCode> cases[] = {
      {"w", KeyCode::W},           {"W", KeyCode::W},           {"space", KeyCode::Space},
      {"escape", KeyCode::Escape}, {"pageup", KeyCode::PageUp}, {"Page Up", KeyCode::PageUp},
      {"PageDown", KeyCode::PageDown}, {"rightshift", KeyCode::RightShift}, {"keypad5", KeyCode::Keypad5},
      {"Keypad0", KeyCode::Keypad0}, {"alpha1", KeyCode::Alpha1}, {"1", KeyCode::Alpha1},
      {"6", KeyCode::Alpha6},      {"backspace", KeyCode::Backspace}, {"F12", KeyCode::F12},
      {"return", KeyCode::Return}, {"nonsense", KeyCode::None}, {"", KeyCode::None},
  };
  for (auto& [name, key] : cases) EXPECT_EQ(KeyFromName(name), key) << name;
  // Every canonical name reads back as its key.
  for (int i = 1; i < kKeyCount; ++i) {
    // Two keys sharing one name would fail here, since a name reads back as one key.
    auto k = static_cast<KeyCode>(i);
    EXPECT_EQ(KeyFromName(KeyName(k)), k) << KeyName(k);
  }
}

TEST_F(InputTest, KeysAreHeldBetweenDownAndUpAndPressedOnlyInTheirFrame) {
  struct Frame {
    int inject;  // +1 down, -1 up, 2 down and up in the same frame, 0 nothing
    bool held, down, up;
  };
  const Frame frames[] = {
      {0, false, false, false}, {+1, true, true, false}, {0, true, false, false},
      {+1, true, false, false},  // a repeated down is not a new press
      {-1, false, false, true},  {0, false, false, false},
      {2, false, true, true},    // a tap within one frame is still seen pressed
      {0, false, false, false},
  };
  int n = 0;
  for (const Frame& f : frames) {
    // For inject 2 the down is queued before the up, so one step sees both: held ends false while
    // down and up are both true.
    if (f.inject == 1 || f.inject == 2) Input::InjectKey(KeyCode::Space, true);
    if (f.inject == -1 || f.inject == 2) Input::InjectKey(KeyCode::Space, false);
    Step();
    SCOPED_TRACE(n++);
    EXPECT_EQ(Input::GetKey(KeyCode::Space), f.held);
    EXPECT_EQ(Input::GetKeyDown(KeyCode::Space), f.down);
    EXPECT_EQ(Input::GetKeyUp(KeyCode::Space), f.up);
    EXPECT_FALSE(Input::GetKey(KeyCode::W));
  }
}

TEST_F(InputTest, InjectedEventsWaitForTheNextFramesInputStep) {
  Input::InjectKey(KeyCode::W, true);
  Input::InjectPointer(0, PointerPhase::Down, {10, 20});
  EXPECT_FALSE(Input::GetKey(KeyCode::W));
  EXPECT_FALSE(Input::IsPointerDown(0));
  // The runtime gets its own InputService, separate from the fixture's, and Frame drives it. The
  // events injected above still arrive because they wait in Input, not in a service.
  RT().AddService<InputService>();
  RT().Frame(0.016f);
  EXPECT_TRUE(Input::GetKeyDown(KeyCode::W));
  // Fatal on failure, because the next check indexes the list.
  ASSERT_EQ(Input::pointerEvents().size(), 1u);
  EXPECT_EQ(Input::pointerEvents()[0].position, Vector2(10, 20));
  RT().Frame(0.016f);
  EXPECT_TRUE(Input::GetKey(KeyCode::W));
  EXPECT_FALSE(Input::GetKeyDown(KeyCode::W));
  EXPECT_TRUE(Input::pointerEvents().empty());
}

TEST_F(InputTest, TouchesBecomePointersInPixelsFromTheBottomLeft) {
  service.Translate(Finger(SDL_FINGERDOWN, 77, 0.25f, 0.2f));
  service.Translate(Finger(SDL_FINGERDOWN, 12, 0.5f, 0.5f));
  Step();
  ASSERT_EQ(Input::touchCount(), 2);
  // x is 0.25 * 1000 = 250. SDL's y runs down, so 0.2 is 100 pixels from the top and 500 - 100 =
  // 400 from the bottom.
  EXPECT_EQ(Input::PointerPosition(0), Vector2(250, 400));  // first finger down is pointer 0
  EXPECT_EQ(Input::PointerPosition(1), Vector2(500, 250));
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);

  service.Translate(Finger(SDL_FINGERMOTION, 77, 0.3f, 0.2f));
  service.Translate(Finger(SDL_FINGERUP, 12, 0.5f, 0.5f));
  Step();
  // The lifted finger 12 no longer counts in the step that handles its up event.
  ASSERT_EQ(Input::touchCount(), 1);
  Touch t = Input::GetTouch(0);
  EXPECT_EQ(t.fingerId, 0);
  EXPECT_EQ(t.phase, TouchPhase::Moved);
  // From 0.25 to 0.3 of 1000 pixels is 50, worked out from the two positions because the event's
  // own dx is 0.
  EXPECT_NEAR(t.deltaPosition.x, 50, 1e-3f);

  // A new finger takes the lowest free index.
  service.Translate(Finger(SDL_FINGERDOWN, 99, 0.9f, 0.9f));
  Step();
  // Finger 77 still holds index 0, and index 1 was freed when finger 12 lifted.
  EXPECT_TRUE(Input::IsPointerDown(1));
  EXPECT_NEAR(Input::PointerPosition(1).x, 900, 1e-3f);
}

TEST_F(InputTest, MouseIsItsOwnPointerAndSdlsTouchCopiesAreIgnored) {
  SDL_Event down{};
  down.type = SDL_MOUSEBUTTONDOWN;
  down.button.button = SDL_BUTTON_LEFT;
  down.button.x = 100;
  down.button.y = 100;
  SDL_Event copy = down;
  // SDL marks mouse events it makes from touches with this id. The copy uses the right button so
  // that, if it got through, GetMouseButton(1) below would be true.
  copy.button.which = SDL_TOUCH_MOUSEID;
  copy.button.button = SDL_BUTTON_RIGHT;
  service.Translate(copy);
  service.Translate(down);
  SDL_Event motion{};
  motion.type = SDL_MOUSEMOTION;
  motion.motion.x = 120;
  motion.motion.y = 50;
  service.Translate(motion);
  Step();
  EXPECT_TRUE(Input::GetMouseButton(0));
  EXPECT_TRUE(Input::GetMouseButtonDown(0));
  EXPECT_FALSE(Input::GetMouseButton(1));
  // The position is that of the later motion event, with y flipped: 500 - 50 = 450.
  EXPECT_EQ(Input::mousePosition(), Vector2(120, 450));
  EXPECT_EQ(Input::touchCount(), 0);
  ASSERT_EQ(Input::pointerEvents().size(), 2u);
  EXPECT_EQ(Input::pointerEvents()[0].id, kMouseLeft);
  EXPECT_EQ(Input::pointerEvents()[1].phase, PointerPhase::Move);
}

TEST_F(InputTest, BackButtonIsEscapeAndRepeatsAreNoPresses) {
  service.Translate(KeyEvent(SDL_KEYDOWN, SDLK_AC_BACK, SDL_SCANCODE_AC_BACK));
  Step();
  EXPECT_TRUE(Input::GetKeyDown(KeyCode::Escape));
  service.Translate(KeyEvent(SDL_KEYUP, SDLK_AC_BACK, SDL_SCANCODE_AC_BACK));
  // No scancode is given, so the key has to be recognized by its keycode.
  service.Translate(KeyEvent(SDL_KEYDOWN, SDLK_PAGEUP));
  Step();
  EXPECT_TRUE(Input::GetKeyUp(KeyCode::Escape));
  EXPECT_TRUE(Input::GetKeyDown(KeyCode::PageUp));
  // The last argument marks an auto-repeat: the key stays held but is not pressed anew.
  service.Translate(KeyEvent(SDL_KEYDOWN, SDLK_PAGEUP, SDL_SCANCODE_PAGEUP, 1));
  Step();
  EXPECT_FALSE(Input::GetKeyDown(KeyCode::PageUp));
  EXPECT_TRUE(Input::GetKey(KeyCode::PageUp));
  EXPECT_EQ(InputService::FromSdlKey(SDLK_KP_5), KeyCode::Keypad5);
  EXPECT_EQ(InputService::FromSdlKey(SDLK_RSHIFT), KeyCode::RightShift);
  EXPECT_EQ(InputService::FromSdlKey(SDLK_3), KeyCode::Alpha3);
}

TEST_F(InputTest, GoingToTheBackgroundReleasesEverythingHeld) {
  // The matching up events never come when the app is paused with a finger down.
  Input::InjectKey(KeyCode::W, true);
  service.Translate(Finger(SDL_FINGERDOWN, 5, 0.1f, 0.1f));
  Step();
  ASSERT_TRUE(Input::IsPointerDown(0));
  service.OnPause(true);
  // The releases show up in the step after the pause, as an ordinary key up and a pointer Cancel
  // rather than an Up.
  Step();
  EXPECT_FALSE(Input::GetKey(KeyCode::W));
  EXPECT_TRUE(Input::GetKeyUp(KeyCode::W));
  EXPECT_FALSE(Input::IsPointerDown(0));
  ASSERT_EQ(Input::pointerEvents().size(), 1u);
  EXPECT_EQ(Input::pointerEvents()[0].phase, PointerPhase::Cancel);
}

TEST_F(InputTest, PolledSdlEventsReachListenersAndBecomeInput) {
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) GTEST_SKIP() << "no SDL video here: " << SDL_GetError();
  std::vector<uint32_t> seen;
  // The listener refers to the local seen, so it must be removed before the test returns. The skip
  // above leaves before it is added.
  int h = Input::AddEventListener([&](const SDL_Event& e) { seen.push_back(e.type); });
  SDL_PumpEvents();
  // Drops events that starting video may have queued, so they do not mix with the ones pushed
  // below.
  SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
  SDL_Event k = KeyEvent(SDL_KEYDOWN, SDLK_d);
  SDL_PushEvent(&k);
  SDL_Event f = Finger(SDL_FINGERDOWN, 3, 0.5f, 0.5f);
  SDL_PushEvent(&f);
  Step();
  // Searches instead of comparing the whole list, as SDL may add events of its own.
  EXPECT_NE(std::find(seen.begin(), seen.end(), static_cast<uint32_t>(SDL_KEYDOWN)), seen.end());
  EXPECT_NE(std::find(seen.begin(), seen.end(), static_cast<uint32_t>(SDL_FINGERDOWN)), seen.end());
  EXPECT_TRUE(Input::GetKeyDown(KeyCode::D));
  EXPECT_TRUE(Input::IsPointerDown(0));
  Input::RemoveEventListener(h);
  seen.clear();
  SDL_Event u = KeyEvent(SDL_KEYUP, SDLK_d);
  SDL_PushEvent(&u);
  Step();
  EXPECT_TRUE(seen.empty());
  EXPECT_TRUE(Input::GetKeyUp(KeyCode::D));
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}
