// The input step of the frame: polls every SDL event (when SDL's video is up), hands each to
// the Input listeners and turns keys, mouse and touches into Input state; injected events
// go through the same path. First in the service list. Main thread.
#pragma once

#include <cstdint>
#include <map>

#include "platform/input/Input.h"
#include "platform/runtime/Runtime.h"

namespace by {

class InputService : public EngineService {
 public:
  const char* Name() const override { return "input"; }
  void BeginFrame() override;
  void Stop() override;
  void OnPause(bool paused) override;

  // Translates one SDL event into queued Input changes (public for tests).
  void Translate(const SDL_Event& e);
  // One event down the path every polled event takes: the listeners (the window's
  // lifecycle handling among them), then Translate. The harness uses it to play the
  // phone's lifecycle events.
  void Deliver(const SDL_Event& e);
  // SDL key code to ours; None for keys the game does not know.
  static KeyCode FromSdlKey(int32_t sym);

 private:
  int FingerIndex(int64_t finger, bool allocate);
  std::map<int64_t, int> fingers_;  // SDL finger id -> our pointer id
};

}  // namespace by
