// One walking player's physics steps, timed: shared by the benchmarks that walk over chunk
// terrain.
#pragma once

#include <benchmark/benchmark.h>

#include <cmath>

#include "platform/physics/CharacterController.h"
#include "platform/runtime/Runtime.h"
#include "platform/runtime/Time.h"

namespace by::bench {

// A player-sized controller at (12.5, eye, 12.5) settles onto the ground below (100 steps
// of the ground pull), then each iteration is one move with the ground pull, round a circle
// so it stays on the middle chunk.
inline void TimeWalkSteps(benchmark::State& state, float eye) {
  GameObject* go = RT().CreateObject("walker");
  go->transform.localPosition = Vector3(12.5f, eye, 12.5f);
  auto* cc = go->AddComponent<CharacterController>();
  cc->radius = 0.4f;
  cc->height = 1.8f;
  cc->stepOffset = 1.05f;
  Time::deltaTime = 0.02f;
  for (int i = 0; i < 100; ++i) cc->Move(Vector3(0, -0.2f, 0));
  int i = 0;
  for (auto _ : state) {
    const float a = 0.01f * static_cast<float>(i++);
    cc->Move(Vector3(std::cos(a) * 0.08f, -0.2f, std::sin(a) * 0.08f));
  }
  RT().Destroy(go);
}

}  // namespace by::bench
