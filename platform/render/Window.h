// The drawing surface: an SDL2 window with an OpenGL ES 3.0 context (resizable, high-DPI,
// vsync), or the same context on SDL's offscreen driver for headless runs. Sets Screen's
// size. The app opens it before the engine services start; the input service passes every
// SDL event it polls to HandleEvent. Main thread.
#pragma once

#include <functional>
#include <string>

union SDL_Event;
struct SDL_Window;

namespace by {

struct WindowConfig {
  std::string title = "Blockyard";
  int width = 1280;  // window size in screen coordinates (headless: pixels)
  int height = 720;
  // No display: SDL's offscreen video driver over EGL; nothing is shown.
  bool headless = false;
  bool vsync = true;
  // The orientations a phone may turn the window to, in SDL's words ("LandscapeLeft
  // LandscapeRight Portrait PortraitUpsideDown"); SDL's activity locks the screen to them.
  // Empty: whatever the device does.
  std::string orientations;
};

class Window {
 public:
  Window() = default;
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;
  ~Window();

  // Creates the window and its GL context (made current). False with a reason.
  bool Open(const WindowConfig& config, std::string* error = nullptr);
  void Close();
  bool isOpen() const { return window_ != nullptr; }
  bool headless() const { return config_.headless; }

  // Resize updates Screen; close asks the runtime to quit; minimise, focus loss and the
  // app going to the background pause the runtime, the way back resumes it.
  void HandleEvent(const SDL_Event& e);
  // Shows the finished frame (nothing to show when headless).
  void Swap();
  // Drawable size in pixels (larger than the window size on high-DPI screens).
  int drawableWidth() const { return drawable_w_; }
  int drawableHeight() const { return drawable_h_; }
  // Reads the drawable size again and copies it into Screen.
  void RefreshSize();
  SDL_Window* sdlWindow() const { return window_; }
  // SDL's video driver in use ("x11", "wayland", "offscreen", ...).
  const std::string& videoDriver() const { return driver_; }
  // The GL context went away with the app (Android) and came back: the renderer hooks these.
  std::function<void()> onContextLost;
  std::function<void()> onContextRestored;

  // The window opened last, or nullptr.
  static Window* Current();

 private:
  void SetPaused(bool paused);
  // Back in the foreground: a context other than ours means the old one was lost.
  void CheckContext();
  WindowConfig config_;
  std::string driver_;
  SDL_Window* window_ = nullptr;
  void* context_ = nullptr;
  int drawable_w_ = 0;
  int drawable_h_ = 0;
  bool paused_ = false;
  bool owns_video_ = false;
};

}  // namespace by
