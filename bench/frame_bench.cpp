// Cost of whole frames of the running game, headless: the real "game" scene with the default
// draw radius (13 chunks built), the engine services as the app starts them but with the null
// renderer and silent audio, real physics. Measures a steady frame (with its budget line) and,
// for information, a frame in which one new chunk starts (terrain, meshes, collision shape).
// Then, for the view distance: steady frames and triangles drawn at radius 2, 4 and 8 from a
// fixed pose, the time a radius-8 circle takes to fill around a player who arrives where
// nothing is loaded (and the longest frame meanwhile), and, where a GL context can be made,
// GLES3 frames at 1280 x 720 at radius 4 against radius 2 with covered chunk sides drawn (as
// before they were left out), as a ratio from one run. Never fails a run.
#include <benchmark/benchmark.h>

#include "bench/BudgetReport.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>

#include "platform/Engine.h"
#include "platform/render/RenderBackend.h"
#include "platform/render/RenderService.h"
#include "platform/render/Window.h"
#include "platform/runtime/Runtime.h"
#include "platform/services/Log.h"
#include "platform/services/Random.h"
#include "platform/store/Files.h"
#include "platform/store/PlayerPrefs.h"
#include "scenes/Scenes.h"
#include "world/Chunk.h"
#include "world/ChunkManager.h"
#include "world/GameCore.h"

#include <GLES3/gl3.h>
#include <chrono>
#include <cmath>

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

  explicit Game(Window* gl_window = nullptr) {
    Log::SetEcho(false);
    std::string tmpl = (std::filesystem::temp_directory_path() / "blockyard-bench-XXXXXX").string();
    if (char* made = ::mkdtemp(tmpl.data())) data_dir = made;
    Paths::SetDataDir(data_dir);
    Random::InitState(7);
    Runtime::Reset();
    EngineSetup setup;  // silent audio; the null renderer unless a GL window is given
    if (gl_window) {
      setup.render_backend = MakeGles3Backend();
      setup.window = gl_window;
    }
    AddEngineServices(std::move(setup));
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

// Chunks inside the draw circle of `radius`.
size_t CircleChunks(int radius) {
  size_t n = 0;
  for (int i = -radius; i <= radius; ++i)
    for (int j = -radius; j <= radius; ++j) n += i * i + j * j <= radius * radius;
  return n;
}

// The player flies (standing still) at `at`, looking level along +z; the view radius is set
// and the world streams in. Returns the simulated seconds until the circle was whole (or -1)
// and the longest real frame meanwhile.
struct Arrival {
  double fill_secs = -1.0, worst_frame_ms = 0.0, worst_streaming_ms = 0.0;
};
Arrival ArriveAt(Game& g, int radius, Vector3 at) {
  GameObject* player = RT().Find("Player");
  Arrival a;
  if (!player) return a;
  g.streamer->SetViewRadius(radius);
  player->transform.SetPosition(at);
  const size_t want = CircleChunks(radius);
  for (int i = 0; i < 60 * 30; ++i) {
    player->transform.SetPosition(at);  // no falling where the ground is not made yet
    const auto t0 = std::chrono::steady_clock::now();
    const double built = Chunk::build_secs_total;
    RT().Frame(kStep);
    a.worst_streaming_ms = std::max(a.worst_streaming_ms, (Chunk::build_secs_total - built) * 1000.0);
    a.worst_frame_ms = std::max(a.worst_frame_ms,
                                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
    if (ChunkCount() == want && g.streamer->chunk_spawn_list.empty()) {
      a.fill_secs = (i + 1) * kStep;
      break;
    }
  }
  return a;
}

template <class Fn>
double MedianUs(int runs, Fn fn) {
  std::vector<double> t;
  for (int i = 0; i < runs; ++i) {
    auto a = std::chrono::steady_clock::now();
    fn();
    t.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - a).count());
  }
  std::sort(t.begin(), t.end());
  return t[t.size() / 2];
}

// Covered chunk sides drawn or not, worked out again in every chunk.
void CoverSides(bool hide) {
  Chunk::hide_covered_sides = hide;
  for (GameObject* go : RT().FindGameObjectsWithTag("Chunk"))
    if (Chunk* c = go->GetComponent<Chunk>()) c->UpdateCoveredSides();
}

struct RadiusFigures {
  double frame_us = -1, triangles = 0, all_triangles = 0;
};

// Steady frames and triangles at each radius, all from one place (far from the arrival
// place of the fill figure, so every radius starts from nothing).
std::map<int, RadiusFigures> RadiusRun(Game& g) {
  std::map<int, RadiusFigures> out;
  int k = 0;
  for (int r : {2, 4, 8}) {
    const Vector3 at(12.5f + 5000.0f * ++k, 45.0f, 12.5f);
    if (ArriveAt(g, r, at).fill_secs < 0) continue;
    for (int i = 0; i < 30; ++i) RT().Frame(kStep);
    RadiusFigures f;
    f.frame_us = MedianUs(200, [] { RT().Frame(kStep); });
    RenderService* rs = RT().GetService<RenderService>();
    f.triangles = static_cast<double>(rs->stats().triangles);
    for (GameObject* go : RT().FindGameObjectsWithTag("Chunk"))
      if (Chunk* c = go->GetComponent<Chunk>())
        if (c->main_mesh) f.all_triangles += static_cast<double>(c->main_mesh->triangleCount());
    out[r] = f;
  }
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  by::bench::MedianReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  double frame_us = reporter.Median("BM_HeadlessFrame13Chunks");
  if (frame_us >= 0) by::bench::PrintBudget("headless_frame_13_chunks", frame_us, "us", 2000);
  if (G().ready) {
    // Triangles drawn are compared with every loaded chunk's whole main mesh.
    for (const auto& [r, f] : RadiusRun(G())) {
      const std::string n = std::to_string(r);
      by::bench::PrintBudget(("headless_frame_radius_" + n).c_str(), f.frame_us, "us", 1000);
      by::bench::PrintBudget(("triangles_drawn_radius_" + n).c_str(), f.triangles, "tri", f.all_triangles, 0);
    }
    const Arrival a = ArriveAt(G(), 8, Vector3(-40000.0f, 45.0f, 12.5f));
    by::bench::PrintBudget("fill_radius_8_circle", a.fill_secs, "s", 3, 2);
    by::bench::PrintBudget("most_streaming_in_a_frame_radius_8", a.worst_streaming_ms, "ms", 4, 2);
    std::printf("longest frame while filling (the first one also drops the old circle): %.2f ms\n", a.worst_frame_ms);
  }
  delete g_game;
  g_game = nullptr;
  // GLES3 through the machine's GL (llvmpipe here): radius 4 now against radius 2 with the
  // covered chunk sides drawn, as the game drew them before.
  Window window;
  WindowConfig cfg;
  cfg.headless = true;
  cfg.width = 1280;
  cfg.height = 720;
  std::string err;
  if (window.Open(cfg, &err)) {
    {
      Game gl(&window);
      if (gl.ready) {
        auto frame = [] {
          RT().Frame(kStep);
          glFinish();
        };
        ArriveAt(gl, 2, Vector3(12.5f, 45.0f, 12.5f));
        CoverSides(false);
        for (int i = 0; i < 5; ++i) frame();
        const double before = MedianUs(15, frame);
        CoverSides(true);
        ArriveAt(gl, 4, Vector3(12.5f, 45.0f, 12.5f));
        for (int i = 0; i < 5; ++i) frame();
        const double after = MedianUs(15, frame);
        std::printf("gles3 frame 1280x720: radius 2 with covered sides %.2f ms, radius 4 %.2f ms\n", before / 1000.0,
                    after / 1000.0);
        by::bench::PrintBudget("gles3_frame_radius_4_over_radius_2_before", after / before, "x", 1.0, 2);
      }
    }
    window.Close();
  } else {
    std::fprintf(stderr, "no GL context (%s): GLES3 frames skipped\n", err.c_str());
  }
  benchmark::Shutdown();
  return 0;
}
