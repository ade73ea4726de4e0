// The renderer as an engine service: every frame it turns the live MeshRenderers, the main
// camera and the light into a culled, sorted FrameData, has the backend draw the 3-D scene
// and then the canvas' draw list (which it clears), and shows the frame. Put it last in the
// service list (after input and the canvas). Main thread.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/render/RenderBackend.h"
#include "platform/runtime/Runtime.h"

namespace by {

class Window;
class Camera;

// Start-up, in the app (the window first: the backend needs its GL context current):
//   Window window;  window.Open({"Blockyard", w, h, headless}, &err);
//   RT().AddService<InputService>(...);   // polls SDL, hands every event to window.HandleEvent
//   RT().AddService<CanvasService>(...);  // fills CurrentUiDrawList() in its Render()
//   RT().AddService<RenderService>(headless_without_gl ? MakeNullBackend() : MakeGles3Backend(), &window);
//   RT().StartServices();
// and at the end RT().StopServices() (or Runtime::Reset()) before window.Close().
class RenderService : public EngineService {
 public:
  // `window` may be null (null backend, or a GL context made current by someone else).
  explicit RenderService(std::unique_ptr<RenderBackend> backend, Window* window = nullptr);
  ~RenderService() override;

  const char* Name() const override { return "render"; }
  bool Start() override;
  void Stop() override;
  void Render() override;

  // The GL context was lost: every GL object is forgotten, CPU data stays; then every
  // context_lost_hooks entry runs (owners of meshes that let their CPU data go once
  // uploaded make them again).
  void OnContextLost();
  static inline std::vector<void (*)()> context_lost_hooks;
  // A new context is current: GL objects are made again as they are next drawn.
  void OnContextRestored();

  // Writes the last drawn frame (3-D scene and canvas) to a PNG. False with a reason.
  bool Screenshot(const std::string& path, std::string* error = nullptr);
  // The last drawn frame, RGBA8, row 0 at the bottom. False if the backend keeps none.
  bool ReadPixels(std::vector<uint8_t>& rgba, int& width, int& height);

  // The frame as it would be drawn now (exposed for tests and tools).
  FrameData BuildFrame() const;
  const RenderStats& stats() const { return stats_; }
  RenderBackend& backend() { return *backend_; }
  bool started() const { return started_; }
  // Meshes outside the view frustum are not drawn; off only for tests that compare
  // pictures with and without.
  static inline bool frustum_culling = true;
  // Shortcuts that draw the same pixels for less work (FrameData::shortcuts); off only for
  // tests and benchmarks that compare with the renderer without them.
  static inline bool draw_shortcuts = true;

 private:
  std::unique_ptr<RenderBackend> backend_;
  Window* window_;
  RenderStats stats_;
  bool started_ = false;
  bool context_lost_ = false;
};

// Writes RGBA8 pixels (row 0 at the bottom) to a PNG file, top row first, as an atomic write:
// on any failure (a full disk, a path that is not a regular file) no PNG is left cut short and
// an older file of that name stays. False with a reason.
bool WritePNG(const std::string& path, int width, int height, const std::vector<uint8_t>& rgba_bottom_up,
              std::string* error = nullptr);

}  // namespace by
