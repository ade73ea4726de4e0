// The engine's assembly: the one ordered list of engine services every program starts (the
// desktop app, whole-scene tests, the frame benchmarks), and the one reset of every piece
// of engine state that tests start from. Main thread.
#pragma once

#include <memory>

#include "platform/audio/AudioService.h"
#include "platform/render/RenderBackend.h"

namespace by {

class Window;

struct EngineSetup {
  // The drawing backend; none: the null backend (no GL, for tests and benchmarks).
  std::unique_ptr<RenderBackend> render_backend;
  // The window whose context the backend draws into; none when there is no GL.
  Window* window = nullptr;
  AudioBackendKind audio = AudioBackendKind::Silent;
};

// Adds the engine services to the runtime in start order. Their frame hooks run in this
// order too: preferences first (loaded before anything reads them), input becomes state
// before the canvas dispatches pointer events, physics and audio, and the renderer last,
// after the canvas has filled its draw list. The caller then starts them
// (Runtime::StartServices). NOTE: services are added here and nowhere else.
void AddEngineServices(EngineSetup setup);

// Everything the engine keeps between frames back to what a fresh process has: the
// runtime (objects, services, scenes, routines, time), input, the log, the preference
// store, the folders, injected file failures, the screen, gravity, the application's
// overrides and recorded URLs. Tests call it before and after each case.
void ResetEngineForTest();

}  // namespace by
