// Keeps a loose body (a pushable object) from falling out of the world: with nothing below
// it within 1000 units (its chunk not built yet, or dropped by the streamer) it holds still
// with gravity off until ground is there again. Every physics step; main thread.
#pragma once

#include "platform/runtime/Object.h"

namespace by {

class BodyHold : public BehaviourOf<BodyHold> {
  BY_BEHAVIOUR(BodyHold)
 public:
  void FixedUpdate() override;
  // True while the body is held.
  bool held() const { return state_.held; }

 private:
  struct State {
    bool held = false;
    State() = default;
    State(const State&) {}
    State& operator=(const State&) { return *this; }
  } state_;
};

}  // namespace by
