#include "platform/Engine.h"

#include "platform/input/Input.h"
#include "platform/input/InputService.h"
#include "platform/physics/Physics.h"
#include "platform/physics/PhysicsService.h"
#include "platform/render/RenderService.h"
#include "platform/render/Screen.h"
#include "platform/render/UiDraw.h"
#include "platform/runtime/Runtime.h"
#include "platform/services/AdSdk.h"
#include "platform/services/Application.h"
#include "platform/services/JavaBridge.h"
#include "platform/services/Log.h"
#include "platform/store/Files.h"
#include "platform/store/PlayerPrefs.h"
#include "platform/ui/CanvasService.h"

namespace by {

void AddEngineServices(EngineSetup setup) {
  Runtime& rt = RT();
  // A second list would run every frame step twice (two renderers, two physics worlds).
  if (rt.GetService<InputService>()) {
    Log::Write("engine services are already added; the second list is ignored");
    return;
  }
  rt.AddService<PrefsService>();
  rt.AddService<InputService>();
  rt.AddService<CanvasService>();
  rt.AddService<AdsService>();
  rt.AddService<PhysicsService>();
  rt.AddService<AudioService>(setup.audio);
  rt.AddService<RenderService>(setup.render_backend ? std::move(setup.render_backend) : MakeNullBackend(),
                               setup.window);
}

void ResetEngineForTest() {
  Runtime::Reset();  // objects, services, scenes, routines, Time and the main-thread queue
  Input::Reset();
  Log::Clear();
  PlayerPrefs::ResetForTest();
  Paths::ResetForTest();
  Files::ClearFailuresForTest();
  Screen::Reset();
  Physics::gravity = Physics::kDefaultGravity;
  Application::ResetForTest();
  AdSdk::Install(nullptr);  // a fresh simulator
  SetUiOverlay(nullptr);
  JavaBridge::ResetForTest();
}

}  // namespace by
