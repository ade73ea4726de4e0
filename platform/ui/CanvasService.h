// The canvas' part of the frame: in the input step (after InputService) it lays the canvas
// out for the current screen size and dispatches pointer events; in the render step it fills
// the frame's UiDrawList, which the renderer then draws over the 3-D scene (so this service
// must come after InputService and before the renderer in the service list). Main thread.
#pragma once

#include "platform/runtime/Runtime.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"

namespace by {

class CanvasService : public EngineService {
 public:
  const char* Name() const override { return "canvas"; }
  void BeginFrame() override;
  void Render() override;
  // Clears `list` and fills it with the current canvas in draw order.
  static void FillDrawList(UiDrawList& list);
  EventSystem& events() { return events_; }

 private:
  EventSystem events_;
  Ref<Canvas> canvas_;
};

}  // namespace by
