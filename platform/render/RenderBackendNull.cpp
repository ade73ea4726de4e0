// The null backend: no GL at all. Meshes stay CPU-side; it counts what would be drawn so
// tests can check culling and ordering. Main thread.
#include "platform/render/RenderBackend.h"

namespace by {

namespace {

class NullBackend : public RenderBackend {
 public:
  const char* Name() const override { return "null"; }
  bool Init(std::string*) override { return true; }
  void Shutdown() override {}
  void DrawFrame(const FrameData& frame, const UiDrawList& ui, RenderStats& stats) override {
    for (auto* list : {&frame.opaque, &frame.translucent})
      for (const DrawItem& d : *list) stats.triangles += static_cast<int64_t>((*d.mesh)->drawIndexCount() / 3);
    stats.ui_commands = static_cast<int>(ui.cmds.size());
    // What a GL backend would issue for the view: one draw per mesh and per canvas command.
    stats.draw_calls = static_cast<int>(frame.opaque.size() + frame.translucent.size() + ui.cmds.size());
  }
  bool ReadPixels(std::vector<uint8_t>&, int&, int&) override { return false; }
};

}  // namespace

std::unique_ptr<RenderBackend> MakeNullBackend() { return std::make_unique<NullBackend>(); }

}  // namespace by
