// Cost of whole frames of the running game, headless: the real "game" scene with the default
// draw radius (13 chunks built), the engine services as the app starts them but with the null
// renderer and silent audio, real physics. Measures a steady frame (with its budget line) and,
// for information, a frame in which one new chunk starts (terrain, meshes, collision shape).
// Never fails a run.
#include <benchmark/benchmark.h>

#include "bench/BudgetReport.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>

#include "platform/Engine.h"
#include "platform/runtime/Runtime.h"
#include "platform/services/Log.h"
#include "platform/services/Random.h"
#include "platform/store/Files.h"
#include "platform/store/PlayerPrefs.h"
#include "scenes/Scenes.h"
#include "world/Chunk.h"
#include "world/ChunkManager.h"
#include "world/GameCore.h"

using namespace by;

namespace {

constexpr float kStep = 1.0f / 60.0f;  // the scripted run's frame time

size_t ChunkCount() {
  size_t n = 0;
  for (GameObject* g : RT().FindGameObjectsWithTag("Chunk"))
    if (g->GetComponent<Chunk>()) ++n;
  return n;
}

// The game scene with an empty world fully streamed in and the player standing on it.
struct Game {
  std::string data_dir;
  ChunkManager* streamer = nullptr;
  bool ready = false;

  Game() {
    Log::SetEcho(false);
    std::string tmpl = (std::filesystem::temp_directory_path() / "blockyard-bench-XXXXXX").string();
    if (char* made = ::mkdtemp(tmpl.data())) data_dir = made;
    Paths::SetDataDir(data_dir);
    Random::InitState(7);
    Runtime::Reset();
    AddEngineServices({});  // null renderer, silent audio
    Runtime& rt = RT();
    if (!rt.StartServices()) return;
    RegisterScenes();
    if (!rt.LoadSceneNow("game")) return;
    rt.Frame(kStep);
    if (!GameCore::instance) return;
    // Without the assets folder (a partial build) the world would be all air.
    if (GameCore::instance->BlockNames().empty()) {
      std::fprintf(stderr, "frame_bench: no block catalogue; run from the build folder after a full build\n");
      return;
    }
    streamer = GameCore::instance->gameObject()->GetComponent<ChunkManager>();
    if (!streamer) return;
    std::string err;
    if (!rt.CallAction("Game", "StartEmpty", "", &err)) return;
    // Stream the world in and let the player land.
    for (int i = 0; i < 600; ++i) rt.Frame(kStep);
    ready = ChunkCount() == 13;
    if (!ready) std::fprintf(stderr, "frame_bench: %zu chunks instead of 13\n", ChunkCount());

  }
  ~Game() {
    RT().StopServices();
    Runtime::Reset();
    std::error_code ec;
    if (!data_dir.empty()) std::filesystem::remove_all(data_dir, ec);
  }
};

// Made on first use and dropped in main, before the engine's own statics go.
Game* g_game = nullptr;
Game& G() {
  if (!g_game) g_game = new Game();
  return *g_game;
}

void BM_HeadlessFrame13Chunks(benchmark::State& state) {
  if (!G().ready) {
    state.SkipWithError("the game scene did not stream in");
    return;
  }
  for (auto _ : state) RT().Frame(kStep);
  state.counters["chunks"] = static_cast<double>(ChunkCount());
}
BENCHMARK(BM_HeadlessFrame13Chunks)->Unit(benchmark::kMicrosecond)->Repetitions(5);

// One chunk goes and the streamer brings it back: the timed frame is the one in which the
// new copy starts and builds itself.
void BM_FrameWithNewChunk(benchmark::State& state) {
  Game& g = G();
  if (!g.ready) {
    state.SkipWithError("the game scene did not stream in");
    return;
  }
  const float pace = g.streamer->spawn_pace_secs;
  g.streamer->spawn_pace_secs = 0.0f;
  // Past the wait of the old pace, the spawn step resumes every frame.
  for (int i = 0; i < 10; ++i) RT().Frame(kStep);
  int missed = 0;
  for (auto _ : state) {
    state.PauseTiming();
    if (GameObject* c = RT().Find("50 0")) DestroyImmediate(c);
    g.streamer->need_refresh = true;
    RT().Frame(kStep);  // lists the missing chunk and copies the template
    state.ResumeTiming();
    RT().Frame(kStep);  // the copy's start-up: terrain, meshes, collision shape
    state.PauseTiming();
    if (!RT().Find("50 0")) ++missed;
    state.ResumeTiming();
  }
  // Counted, not skipped: this benchmark library cannot sum repetitions with an error run.
  state.counters["missed"] = missed;
  g.streamer->spawn_pace_secs = pace;
}
BENCHMARK(BM_FrameWithNewChunk)->Unit(benchmark::kMicrosecond)->Repetitions(5);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  by::bench::MedianReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  double frame_us = reporter.Median("BM_HeadlessFrame13Chunks");
  if (frame_us >= 0) by::bench::PrintBudget("headless_frame_13_chunks", frame_us, "us", 2000);
  delete g_game;
  g_game = nullptr;
  benchmark::Shutdown();
  return 0;
}
