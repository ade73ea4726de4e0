// The splash screen's timer: after `seconds` of game time it loads the next scene.
#pragma once

#include <string>

#include "platform/runtime/Runtime.h"

namespace by {

class SplashTimer : public BehaviourOf<SplashTimer> {
  BY_BEHAVIOUR(SplashTimer)
 public:
  float seconds = 1.5f;
  std::string next_scene = "game";
  void Start() override { StartCoroutine(this, Run()); }

 private:
  Routine Run() {
    co_await WaitForSeconds(seconds);
    RT().LoadScene(next_scene);
  }
};

}  // namespace by
