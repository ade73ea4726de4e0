// What the window does with the SDL events the input service hands it: quit requests and
// pausing when the app leaves the foreground (once, however many events say so).
#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include "platform/render/Screen.h"
#include "platform/render/Window.h"
#include "platform/runtime/Runtime.h"

namespace by {
namespace {

class PauseLog : public BehaviourOf<PauseLog> {
  BY_BEHAVIOUR(PauseLog)
 public:
  std::vector<bool>* log = nullptr;
  void OnApplicationPause(bool paused) override { log->push_back(paused); }
};

SDL_Event AppEvent(Uint32 type) {
  SDL_Event e{};
  e.type = type;
  return e;
}

SDL_Event WindowEvent(const Window& w, Uint8 ev) {
  SDL_Event e{};
  e.type = SDL_WINDOWEVENT;
  e.window.windowID = SDL_GetWindowID(w.sdlWindow());
  e.window.event = ev;
  return e;
}

TEST(WindowTest, QuitEventsRequestQuit) {
  for (Uint32 type : {SDL_QUIT, SDL_APP_TERMINATING}) {
    Runtime::Reset();
    Window w;
    w.HandleEvent(AppEvent(type));
    EXPECT_TRUE(RT().quitRequested()) << type;
  }
}

TEST(WindowTest, LeavingTheForegroundPausesOnce) {
  Runtime::Reset();
  std::vector<bool> log;
  RT().CreateObject("p")->AddComponent<PauseLog>()->log = &log;
  RT().Frame(0.01f);
  WindowConfig cfg;
  cfg.headless = true;
  cfg.width = 64;
  cfg.height = 32;
  Window w;
  std::string err;
  if (!w.Open(cfg, &err)) GTEST_SKIP() << err;
  EXPECT_EQ(Screen::width, 64);
  EXPECT_EQ(Screen::height, 32);

  w.HandleEvent(WindowEvent(w, SDL_WINDOWEVENT_FOCUS_LOST));
  w.HandleEvent(WindowEvent(w, SDL_WINDOWEVENT_MINIMIZED));
  w.HandleEvent(AppEvent(SDL_APP_WILLENTERBACKGROUND));
  EXPECT_EQ(log, (std::vector<bool>{true}));
  w.HandleEvent(AppEvent(SDL_APP_DIDENTERFOREGROUND));
  w.HandleEvent(WindowEvent(w, SDL_WINDOWEVENT_FOCUS_GAINED));
  EXPECT_EQ(log, (std::vector<bool>{true, false}));

  // Another window's events are not ours; our close button asks to quit.
  SDL_Event other = WindowEvent(w, SDL_WINDOWEVENT_CLOSE);
  other.window.windowID += 100;
  w.HandleEvent(other);
  EXPECT_FALSE(RT().quitRequested());
  w.HandleEvent(WindowEvent(w, SDL_WINDOWEVENT_CLOSE));
  EXPECT_TRUE(RT().quitRequested());
  Runtime::Reset();
}

}  // namespace
}  // namespace by
