/*
 * Registers the engine services on the global runtime, and puts that runtime and the engine's
 * other global state back to defaults between tests.
 */
#include "platform/Engine.h"

#include "platform/input/Input.h"
#include "platform/input/InputService.h"
#include "platform/physics/Physics.h"
#include "platform/physics/PhysicsService.h"
#include "platform/render/RenderService.h"
#include "platform/render/Screen.h"
#include "platform/runtime/Runtime.h"
#include "platform/services/Application.h"
#include "platform/services/Log.h"
#include "platform/store/Files.h"
#include "platform/store/PlayerPrefs.h"
#include "platform/ui/CanvasService.h"

namespace by {

void AddEngineServices(EngineSetup setup) {
  Runtime& rt = RT();
  rt.AddService<PrefsService>();
  rt.AddService<InputService>();
  rt.AddService<CanvasService>();
  rt.AddService<PhysicsService>();
  rt.AddService<AudioService>(setup.audio);
  // The backend is moved out of setup, which is why setup is taken by value; an empty pointer is
  // replaced by the null backend.
  rt.AddService<RenderService>(setup.render_backend ? std::move(setup.render_backend) : MakeNullBackend(),
                               setup.window);
}

void ResetEngineForTest() {
  // Goes first, so anything written to the log or preferences during teardown is wiped by the
  // lines below.
  Runtime::Reset();  // objects, services, scenes, routines and Time
  Input::Reset();
  Log::Clear();
  PlayerPrefs::ResetForTest();
  Paths::ResetForTest();
  Files::ClearFailuresForTest();
  Screen::Reset();
  Physics::gravity = Physics::kDefaultGravity;
  Application::ResetForTest();
}

}  // namespace by
