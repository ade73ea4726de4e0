/*
 * Builds and tears down the SDL window with its GL context, and turns SDL events into size
 * updates, pause changes and quit requests for the runtime. Open works in a fixed order (video
 * subsystem, GL attributes, window, context), and a failure at one of these steps goes through
 * Close, which undoes whatever part exists. Pausing passes through one flag, so several events
 * with the same meaning reach the runtime once. A replaced GL context is announced through the two
 * callbacks.
 */
#include "platform/render/Window.h"

#include <SDL2/SDL.h>

#include "platform/render/Screen.h"
#include "platform/runtime/Runtime.h"
#include "platform/services/Log.h"

namespace by {

namespace {
Window* g_current = nullptr;
}

Window* Window::Current() { return g_current; }

Window::~Window() { Close(); }

bool Window::Open(const WindowConfig& config, std::string* error) {
  Close();
  config_ = config;
  // The SDL error text is copied before Close runs, because the teardown calls SDL again and could
  // overwrite it.
  auto fail = [&](const std::string& what) {
    std::string msg = what + ": " + SDL_GetError();
    if (error) *error = msg;
    Close();
    return false;
  };
  // Headless wins over an SDL_VIDEODRIVER from the environment: no display is needed.
  if (config.headless)
    SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "offscreen", SDL_HINT_OVERRIDE);
  else
    SDL_ResetHint(SDL_HINT_VIDEODRIVER);
  // Video that was already running is not marked as owned, so Close leaves it up for whoever
  // started it.
  if (!SDL_WasInit(SDL_INIT_VIDEO)) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return fail("cannot start SDL video");
    owns_video_ = true;
  }
  // SDL reads these attributes when it creates the window and the context, so they have to be set
  // before both.
  SDL_GL_ResetAttributes();
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
  SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  if (!config.orientations.empty()) SDL_SetHint(SDL_HINT_ORIENTATIONS, config.orientations.c_str());
  Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
  flags |= config.headless ? SDL_WINDOW_HIDDEN : (SDL_WINDOW_RESIZABLE | SDL_WINDOW_SHOWN);
  window_ = SDL_CreateWindow(config.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, config.width,
                             config.height, flags);
  if (!window_) return fail("cannot open a window");
  context_ = SDL_GL_CreateContext(window_);
  if (!context_) return fail("cannot create an OpenGL ES 3.0 context");
  if (SDL_GL_MakeCurrent(window_, static_cast<SDL_GLContext>(context_)) != 0) return fail("cannot use the GL context");
  if (!config.headless) {
    // Adaptive vsync first, plain vsync if the driver has no adaptive mode.
    if (config.vsync && SDL_GL_SetSwapInterval(-1) != 0) SDL_GL_SetSwapInterval(1);
    if (!config.vsync) SDL_GL_SetSwapInterval(0);
    float ddpi = 0;
    if (SDL_GetDisplayDPI(SDL_GetWindowDisplayIndex(window_), &ddpi, nullptr, nullptr) == 0) Screen::SetDpi(ddpi);
  }
  RefreshSize();
  // SDL returns null when no driver is active, and a std::string must not be built from null.
  driver_ = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "?";
  // Set last, so a window that failed to open does not become the current one.
  g_current = this;
  return true;
}

// Runs the steps of Open backwards: the context goes before its window, the window before the
// video subsystem. Each member is reset, so a repeated call does nothing more; Open and the
// destructor rely on that. The current window is cleared only if it is this one, so closing an
// older window leaves a newer one registered.
void Window::Close() {
  if (context_) SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context_));
  context_ = nullptr;
  if (window_) SDL_DestroyWindow(window_);
  window_ = nullptr;
  if (owns_video_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
  owns_video_ = false;
  if (g_current == this) g_current = nullptr;
}

void Window::RefreshSize() {
  if (!window_) return;
  SDL_GL_GetDrawableSize(window_, &drawable_w_, &drawable_h_);
  // The window size stands in when SDL reports no drawable area.
  if (drawable_w_ <= 0 || drawable_h_ <= 0) SDL_GetWindowSize(window_, &drawable_w_, &drawable_h_);
  // A minimised window reports 0 x 0; keep the last real size for the camera and canvas.
  if (drawable_w_ > 0 && drawable_h_ > 0) {
    Screen::width = drawable_w_;
    Screen::height = drawable_h_;
  }
}

void Window::SetPaused(bool paused) {
  // Minimising may send both a minimise and a focus-lost event; the second finds the flag already
  // set and stops here.
  if (paused_ == paused) return;
  paused_ = paused;
  RT().Pause(paused);
}

void Window::HandleEvent(const SDL_Event& e) {
  switch (e.type) {
    case SDL_QUIT: RT().RequestQuit(); break;
    case SDL_APP_TERMINATING: RT().RequestQuit(); break;
    case SDL_APP_WILLENTERBACKGROUND: SetPaused(true); break;
    case SDL_APP_DIDENTERFOREGROUND:
      // Checked before the resume, so the context callbacks have run by the time the runtime is
      // unpaused.
      CheckContext();
      SetPaused(false);
      break;
    case SDL_RENDER_DEVICE_RESET:
      if (onContextLost) onContextLost();
      if (onContextRestored) onContextRestored();
      break;
    case SDL_WINDOWEVENT:
      // SDL delivers the events of all its windows in one queue; the ID filters out those of
      // others.
      if (!window_ || e.window.windowID != SDL_GetWindowID(window_)) break;
      switch (e.window.event) {
        case SDL_WINDOWEVENT_SIZE_CHANGED:
        case SDL_WINDOWEVENT_RESIZED: RefreshSize(); break;
        case SDL_WINDOWEVENT_CLOSE: RT().RequestQuit(); break;
        case SDL_WINDOWEVENT_MINIMIZED:
        case SDL_WINDOWEVENT_FOCUS_LOST: SetPaused(true); break;
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_FOCUS_GAINED: SetPaused(false); break;
        default: break;
      }
      break;
    default: break;
  }
}

void Window::CheckContext() {
  if (!window_) return;
  // A phone may drop the GL context while the app is in the background; SDL then makes a
  // new one (or none). Either way every GL object of the old one is gone.
  SDL_GLContext cur = SDL_GL_GetCurrentContext();
  if (cur && cur == context_) return;
  if (!cur) {
    cur = SDL_GL_CreateContext(window_);
    if (!cur) {
      Log::Write(std::string("window: no GL context after resume: ") + SDL_GetError());
      return;
    }
  }
  // The new context is stored and made current before the callbacks, which may need it for GL
  // calls. The lost callback comes first, so old handles can be dropped before the restored one
  // builds new ones.
  context_ = cur;
  SDL_GL_MakeCurrent(window_, cur);
  if (onContextLost) onContextLost();
  if (onContextRestored) onContextRestored();
}

void Window::Swap() {
  if (window_ && !config_.headless) SDL_GL_SwapWindow(window_);
}

}  // namespace by
