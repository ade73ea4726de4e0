// Cost of whole frames of the running game, headless: the real "game" scene with the default
// draw radius (13 chunks built), the engine services as the app starts them but with the null
// renderer and silent audio, real physics. Measures a steady frame (with its budget line) and,
// for information, a frame in which one new chunk starts (terrain, meshes, collision shape).
// Then, for the view distance: steady frames and triangles drawn at radius 2, 4 and 8 from a
// fixed pose, the time a radius-8 circle takes to fill around a player who arrives where
// nothing is loaded (and the longest frame meanwhile), and, where a GL context can be made,
// GLES3 frames at 1280 x 720 at radius 4 against radius 2 drawn as the renderer drew it
// when the frame target was set, interleaved in one run (GlesComparison). Never fails a
// run. BY_GLES_ONLY=1 runs the GLES3 comparison alone.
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
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "player/FPController.h"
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
#include <ctime>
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
    Runtime& rt = RT();
    EngineSetup setup;  // silent audio; the null renderer unless a GL window is given
    if (gl_window) setup.render_backend = MakeGles3Backend();
    setup.window = gl_window;
    AddEngineServices(std::move(setup));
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


// ---- GLES3 through the machine's GL (llvmpipe here) -----------------------------------
// One world of radius 4 loaded once around a flying player who stays put; each
// configuration is made from it, so all are measured in one run, in turns:
//   "radius 2 as filed": the chunks beyond radius 2 switched off, radius 2's fog, covered
//     chunk sides drawn, no frustum culling, one general scene program (the renderer when
//     the frame target was set);
//   "radius 2": the same circle drawn as the game draws it now;
//   "radius 4": the whole circle, as the game draws it now;
//   "radius 4 without shortcuts": covered sides hidden and frustum culling, but without the
//     renderer's same-pixels shortcuts (RenderService::draw_shortcuts);
//   "no chunks": the sky and the controls alone.
struct GlConfig {
  GlConfig(const char* n, int r, bool filed, bool short_cuts = true)
      : name(n), radius(r), as_filed(filed), shortcuts(short_cuts && !filed) {}
  const char* name;
  int radius;
  bool as_filed;
  bool shortcuts;
  std::vector<double> frames_us;
  std::vector<double> cpu_us;  // the process's processor time (every llvmpipe thread) per frame
  int64_t triangles = 0;
  int draw_calls = 0;
};

// `chunks`: every chunk of the loaded circle (switched-off objects are not found by tag).
void ApplyGlConfig(Game& g, const GlConfig& c, const std::vector<Chunk*>& chunks, const Vector3& centre_norm) {
  Chunk::hide_covered_sides = !c.as_filed;
  RenderService::frustum_culling = !c.as_filed;
  RenderService::draw_shortcuts = c.shortcuts;
  for (Chunk* ch : chunks)
    ch->gameObject()->SetActive(glm::length(ch->chunk_xyz_norm - centre_norm) <= static_cast<float>(c.radius));
  CoverSides(!c.as_filed);
  if (Camera* cam = Camera::main()) {
    const auto fog = ChunkManager::FogFor(std::max(0, c.radius), static_cast<float>(g.streamer->chunkXSize()),
                                          cam->gameObject()->transform.position().y);
    cam->fogStart = fog.start;
    cam->fogEnd = fog.end;
    cam->farClipPlane = fog.far_clip;
  }
}

double CpuUs() {
  timespec ts{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
  return static_cast<double>(ts.tv_sec) * 1e6 + static_cast<double>(ts.tv_nsec) / 1e3;
}

double Median(std::vector<double> v) {
  if (v.empty()) return -1.0;
  std::sort(v.begin(), v.end());
  return v.size() % 2 ? v[v.size() / 2] : 0.5 * (v[v.size() / 2 - 1] + v[v.size() / 2]);
}

void GlesComparison() {
  // llvmpipe draws with one thread per core by default; on a shared machine a fixed, small
  // number of threads gives steadier frames (LP_NUM_THREADS set beforehand wins).
  setenv("LP_NUM_THREADS", "4", 0);
  Window window;
  WindowConfig cfg;
  cfg.headless = true;
  cfg.width = 1280;
  cfg.height = 720;
  std::string err;
  if (!window.Open(cfg, &err)) {
    std::fprintf(stderr, "no GL context (%s): GLES3 frames skipped\n", err.c_str());
    return;
  }
  {
    Game g(&window);
    GameObject* player = RT().Find("Player");
    auto* fp = player ? player->GetComponent<FPController>() : nullptr;
    const Vector3 at(12.5f, 45.0f, 12.5f);
    if (g.ready && fp && ArriveAt(g, 4, at).fill_secs >= 0) {
      // Landed, then hovering still at the player's eye height, looking a little down along
      // +z over the hills beyond the flat centre, with the running game's controls on
      // screen: the same picture every frame, so the shadow map is kept and the frames
      // differ only in what is drawn.
      std::string err;
      RT().CallAction("Canvas", "SetPanel", "pnl_running", &err);
      for (int i = 0; i < 120; ++i) RT().Frame(kStep);
      fp->FlyMode(true);
      fp->m_CharacterTargetRot = QuaternionIdentity();
      fp->m_CameraTargetRot = Euler(Vector3(12, 0, 0));
      for (int i = 0; i < 10; ++i) RT().Frame(kStep);
      g.streamer->enabled = false;  // it would set the fog back and stream
      const Vector3 centre_norm = g.streamer->current_chunk_norm;
      std::vector<Chunk*> chunks;
      for (GameObject* go : RT().FindGameObjectsWithTag("Chunk"))
        if (Chunk* ch = go->GetComponent<Chunk>()) chunks.push_back(ch);
      std::vector<GlConfig> configs = {{"radius 2 as filed", 2, true}, {"radius 2", 2, false}, {"radius 4", 4, false},
                                       {"radius 4 without shortcuts", 4, false, false}, {"no chunks", -1, false}};
      const int rounds = 12, warm = 3, timed = 8;
      std::vector<double> round_ratio;
      for (int round = 0; round < rounds; ++round) {
        std::map<std::string, double> round_median;
        for (size_t k = 0; k < configs.size(); ++k) {
          GlConfig& c = configs[(k + round) % configs.size()];  // a different order each round
          ApplyGlConfig(g, c, chunks, centre_norm);
          for (int i = 0; i < warm; ++i) {  // uploads of the changed subsets, the shadow map
            RT().Frame(kStep);
            glFinish();
          }
          std::vector<double> t;
          for (int i = 0; i < timed; ++i) {
            const double cpu0 = CpuUs();
            const auto t0 = std::chrono::steady_clock::now();
            RT().Frame(kStep);
            glFinish();
            t.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count());
            c.cpu_us.push_back(CpuUs() - cpu0);
          }
          c.frames_us.insert(c.frames_us.end(), t.begin(), t.end());
          c.triangles = RT().GetService<RenderService>()->stats().triangles;
          c.draw_calls = RT().GetService<RenderService>()->stats().draw_calls;
          round_median[c.name] = Median(t);
        }
        round_ratio.push_back(round_median["radius 4"] / round_median["radius 2 as filed"]);
      }
      std::sort(round_ratio.begin(), round_ratio.end());
      const Light* sun = Light::Active();
      std::printf("gles3 frames 1280x720, shadows %s, LP_NUM_THREADS=%s, %d rounds of %d frames each (medians):\n",
                  sun && sun->shadows != LightShadows::None ? "on" : "off", std::getenv("LP_NUM_THREADS"), rounds, timed);
      for (const GlConfig& c : configs)
        std::printf("  %-28s %6.2f ms, processor %6.2f ms, %6lld triangles sent, %3d draws\n", c.name,
                    Median(c.frames_us) / 1000.0, Median(c.cpu_us) / 1000.0, static_cast<long long>(c.triangles),
                    c.draw_calls);
      const double filed = Median(configs[0].frames_us), now2 = Median(configs[1].frames_us),
                   now4 = Median(configs[2].frames_us), before4 = Median(configs[3].frames_us);
      std::printf("radius 4 / radius 2 as filed: frame %.2f x (per round %.2f .. %.2f, median %.2f), processor %.2f x\n",
                  now4 / filed, round_ratio.front(), round_ratio.back(), Median(round_ratio),
                  Median(configs[2].cpu_us) / Median(configs[0].cpu_us));
      std::printf("radius 4 / radius 2 now: %.2f x; radius 4 / radius 4 without shortcuts: frame %.2f x, processor %.2f x\n",
                  now4 / now2, now4 / before4, Median(configs[2].cpu_us) / Median(configs[3].cpu_us));
      by::bench::PrintBudget("gles3_frame_radius_4_over_radius_2_as_filed", now4 / filed, "x", 1.0, 2);
      ApplyGlConfig(g, configs[2], chunks, centre_norm);
    } else {
      std::fprintf(stderr, "frame_bench: the GL world did not stream in\n");
    }
  }
  window.Close();
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (const char* only = std::getenv("BY_GLES_ONLY"); only && *only == '1') {  // the GLES3 comparison alone
    GlesComparison();
    return 0;
  }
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
  GlesComparison();
  benchmark::Shutdown();
  return 0;
}
