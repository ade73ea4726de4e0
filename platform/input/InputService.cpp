/*
 * Turns SDL events into queued Input changes once per frame. BeginFrame clears the last frame's
 * flags, passes each polled event through Deliver (listeners first, then Translate) and applies
 * the queue at the end, so behaviours see the whole batch at once. Translate converts positions to
 * drawable pixels with the origin at the bottom left and gives each finger a small pointer id,
 * remembered in fingers_ from touch-down until it lifts or the app is paused.
 */
#include "platform/input/InputService.h"

#include <SDL.h>

#include "platform/render/Screen.h"

namespace by {

namespace {

// Window coordinates (top-left origin, window units) to drawable pixels, bottom-left origin.
// On high-DPI screens the window is smaller in units than the drawable is in pixels.
Vector2 WindowToScreen(uint32_t window_id, int x, int y) {
  // With a 400x300 window and an 800x600 drawable both scales are 2, so (100, 50) becomes (200,
  // 600 - 100) = (200, 500). An unknown window or one of zero size keeps scale 1, which also
  // avoids dividing by zero; y is flipped either way.
  float sx = 1.0f, sy = 1.0f;
  if (SDL_Window* w = SDL_GetWindowFromID(window_id)) {
    int ww = 0, wh = 0;
    SDL_GetWindowSize(w, &ww, &wh);
    if (ww > 0 && wh > 0) {
      sx = static_cast<float>(Screen::width) / static_cast<float>(ww);
      sy = static_cast<float>(Screen::height) / static_cast<float>(wh);
    }
  }
  return {static_cast<float>(x) * sx, static_cast<float>(Screen::height) - static_cast<float>(y) * sy};
}

// 0 means a button that is not tracked. It is also the id of the first finger, so the caller must
// drop it before injecting.
int MouseId(uint8_t button) {
  switch (button) {
    case SDL_BUTTON_LEFT: return kMouseLeft;
    case SDL_BUTTON_RIGHT: return kMouseRight;
    case SDL_BUTTON_MIDDLE: return kMouseMiddle;
    default: return 0;
  }
}

}  // namespace

KeyCode InputService::FromSdlKey(int32_t sym) {
  // The three range tests rely on KeyCode keeping letters, digits and F keys in unbroken runs:
  // SDLK_c is SDLK_a + 2 and so gives A + 2, which is C. Reordering the enum would break this
  // silently.
  if (sym >= SDLK_a && sym <= SDLK_z) return static_cast<KeyCode>(static_cast<int>(KeyCode::A) + (sym - SDLK_a));
  if (sym >= SDLK_0 && sym <= SDLK_9)
    return static_cast<KeyCode>(static_cast<int>(KeyCode::Alpha0) + (sym - SDLK_0));
  if (sym >= SDLK_F1 && sym <= SDLK_F12)
    return static_cast<KeyCode>(static_cast<int>(KeyCode::F1) + (sym - SDLK_F1));
  switch (sym) {
    // Keypad digits are listed one by one because SDL places keypad 0 after keypad 9, so an offset
    // from 0 would not work.
    case SDLK_KP_0: return KeyCode::Keypad0;
    case SDLK_KP_1: return KeyCode::Keypad1;
    case SDLK_KP_2: return KeyCode::Keypad2;
    case SDLK_KP_3: return KeyCode::Keypad3;
    case SDLK_KP_4: return KeyCode::Keypad4;
    case SDLK_KP_5: return KeyCode::Keypad5;
    case SDLK_KP_6: return KeyCode::Keypad6;
    case SDLK_KP_7: return KeyCode::Keypad7;
    case SDLK_KP_8: return KeyCode::Keypad8;
    case SDLK_KP_9: return KeyCode::Keypad9;
    case SDLK_KP_PERIOD: return KeyCode::KeypadPeriod;
    case SDLK_KP_DIVIDE: return KeyCode::KeypadDivide;
    case SDLK_KP_MULTIPLY: return KeyCode::KeypadMultiply;
    case SDLK_KP_MINUS: return KeyCode::KeypadMinus;
    case SDLK_KP_PLUS: return KeyCode::KeypadPlus;
    case SDLK_KP_ENTER: return KeyCode::KeypadEnter;
    case SDLK_ESCAPE: return KeyCode::Escape;
    case SDLK_AC_BACK: return KeyCode::Escape;  // the phone's Back button
    case SDLK_BACKSPACE: return KeyCode::Backspace;
    case SDLK_RETURN: return KeyCode::Return;
    case SDLK_SPACE: return KeyCode::Space;
    case SDLK_TAB: return KeyCode::Tab;
    case SDLK_LSHIFT: return KeyCode::LeftShift;
    case SDLK_RSHIFT: return KeyCode::RightShift;
    case SDLK_LCTRL: return KeyCode::LeftControl;
    case SDLK_RCTRL: return KeyCode::RightControl;
    case SDLK_LALT: return KeyCode::LeftAlt;
    case SDLK_RALT: return KeyCode::RightAlt;
    case SDLK_UP: return KeyCode::UpArrow;
    case SDLK_DOWN: return KeyCode::DownArrow;
    case SDLK_LEFT: return KeyCode::LeftArrow;
    case SDLK_RIGHT: return KeyCode::RightArrow;
    case SDLK_PAGEUP: return KeyCode::PageUp;
    case SDLK_PAGEDOWN: return KeyCode::PageDown;
    case SDLK_DELETE: return KeyCode::Delete;
    case SDLK_INSERT: return KeyCode::Insert;
    case SDLK_HOME: return KeyCode::Home;
    case SDLK_END: return KeyCode::End;
    case SDLK_MINUS: return KeyCode::Minus;
    case SDLK_EQUALS: return KeyCode::Equals;
    case SDLK_LEFTBRACKET: return KeyCode::LeftBracket;
    case SDLK_RIGHTBRACKET: return KeyCode::RightBracket;
    case SDLK_SEMICOLON: return KeyCode::Semicolon;
    case SDLK_QUOTE: return KeyCode::Quote;
    case SDLK_COMMA: return KeyCode::Comma;
    case SDLK_PERIOD: return KeyCode::Period;
    case SDLK_SLASH: return KeyCode::Slash;
    case SDLK_BACKSLASH: return KeyCode::Backslash;
    case SDLK_BACKQUOTE: return KeyCode::BackQuote;
    default: return KeyCode::None;
  }
}

// Only a touch-down may allocate; a motion or lift of an unknown finger gives -1 and is ignored.
// With fingers 0 and 1 down, lifting the first frees 0 and the next finger to land takes it, while
// the other stays 1.
int InputService::FingerIndex(int64_t finger, bool allocate) {
  auto it = fingers_.find(finger);
  if (it != fingers_.end()) return it->second;
  if (!allocate) return -1;
  // The lowest free index, so one finger on the screen is always pointer 0.
  int idx = 0;
  auto taken = [&](int i) {
    for (auto& [f, used] : fingers_)
      if (used == i) return true;
    return false;
  };
  while (taken(idx)) ++idx;
  fingers_[finger] = idx;
  return idx;
}

void InputService::Translate(const SDL_Event& e) {
  switch (e.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
      if (e.key.repeat) return;
      KeyCode k = FromSdlKey(e.key.keysym.sym);
      // Catches a Back button that comes with an unmapped key code but the right scancode.
      if (k == KeyCode::None && e.key.keysym.scancode == SDL_SCANCODE_AC_BACK) k = KeyCode::Escape;
      if (k != KeyCode::None) Input::InjectKey(k, e.type == SDL_KEYDOWN);
      return;
    }
    case SDL_MOUSEMOTION: {
      if (e.motion.which == SDL_TOUCH_MOUSEID) return;  // SDL's copy of a touch
      Vector2 p = WindowToScreen(e.motion.windowID, e.motion.x, e.motion.y);
      Input::QueueMouseMotion(p);
      // Moves of buttons that are not down are dropped when applied; a button pressed
      // earlier in this same batch is not applied yet, so do not test it here.
      for (int id : {kMouseLeft, kMouseRight, kMouseMiddle}) Input::InjectPointer(id, PointerPhase::Move, p);
      return;
    }
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      // Without this test one tap would count twice, as a finger and as a mouse button.
      if (e.button.which == SDL_TOUCH_MOUSEID) return;
      int id = MouseId(e.button.button);
      if (id == 0) return;
      Vector2 p = WindowToScreen(e.button.windowID, e.button.x, e.button.y);
      Input::InjectPointer(id, e.type == SDL_MOUSEBUTTONDOWN ? PointerPhase::Down : PointerPhase::Up, p);
      return;
    }
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
      // Touch coordinates are 0..1 of the window, top-left origin.
      Vector2 p{e.tfinger.x * static_cast<float>(Screen::width),
                (1.0f - e.tfinger.y) * static_cast<float>(Screen::height)};
      int id = FingerIndex(e.tfinger.fingerId, e.type == SDL_FINGERDOWN);
      if (id < 0) return;
      PointerPhase ph = e.type == SDL_FINGERDOWN   ? PointerPhase::Down
                        : e.type == SDL_FINGERUP ? PointerPhase::Up
                                                 : PointerPhase::Move;
      // Frees the index for the next finger. If one lands later in the same batch and reuses it,
      // its Down is queued behind this Up, so the two presses stay apart.
      if (ph == PointerPhase::Up) fingers_.erase(e.tfinger.fingerId);
      Input::InjectPointer(id, ph, p);
      return;
    }
    case SDL_WINDOWEVENT:
      // fingers_ is kept here: a finger still on the screen has its later moves dropped, since its
      // pointer was cancelled, and its lift frees the index.
      if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) Input::ReleaseAll();
      return;
    case SDL_APP_WILLENTERBACKGROUND:
      Input::ReleaseAll();
      // Lifts may not arrive in the background, and a stale entry would keep its index taken, so
      // the next touch would no longer be pointer 0.
      fingers_.clear();
      return;
    default: return;
  }
}

void InputService::BeginFrame() {
  // Last frame's "pressed this frame" state ends before anything new arrives.
  Input::NewFrame();
  // Without SDL video nothing is polled, but injected events are still applied below. Those
  // injected before this call are ahead of the polled ones in the queue.
  if (SDL_WasInit(SDL_INIT_VIDEO)) {
    SDL_Event e;
    while (SDL_PollEvent(&e)) Deliver(e);
  }
  Input::ApplyQueued();
}

void InputService::Deliver(const SDL_Event& e) {
  Input::DispatchToListeners(e);
  Translate(e);
}

void InputService::Stop() { fingers_.clear(); }

// May follow the background event for the same pause; the repeated releases are dropped when
// applied. Resuming needs no work, as held keys must be pressed anew.
void InputService::OnPause(bool paused) {
  if (paused) {
    Input::ReleaseAll();
    fingers_.clear();
  }
}

}  // namespace by
