// Speed of block editing on 25 x 100 x 25 terrain chunks of the game's scene values: one
// aimed edit from the crosshair ray to the new mesh and collider, the edit rule with 100 000
// entries in the log, a 20 x 20 x 20 box fill across four chunks, and a box fill whose
// corners are 100 000 cells apart. Prints one budget line per figure after the table.
// Never fails a run.
#include <benchmark/benchmark.h>

#include "bench/BenchAssets.h"
#include "bench/BudgetReport.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <random>
#include <string>

#include "editing/AddDelCubes.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsService.h"
#include "platform/render/Camera.h"
#include "platform/render/Screen.h"
#include "platform/runtime/Runtime.h"
#include "platform/services/Log.h"
#include "world/Chunk.h"
#include "world/GameCore.h"

using namespace by;

namespace {

using by::bench::Catalogue;

// Four chunks around the origin, as the streamer makes them, a far-away player and a
// camera looking down at the ground of chunk (0, 0).
struct World {
  GameCore* core;
  AddDelCubes* edits;
  int rebuilds = 0;
  World() {
    Log::SetEcho(false);
    Runtime::Reset();
    Screen::width = 1280;
    Screen::height = 720;
    RT().AddService<PhysicsService>();
    GameObject* game = RT().CreateObject("Game");
    core = game->AddComponent<GameCore>();
    core->uvfile.text = Catalogue();
    core->ParseUVTables();
    GameCore::instance = core;
    core->seed = 4242;
    core->chunk_x_size = core->chunk_z_size = 25;
    core->height_scale = 32;
    core->detail_scale = 30;
    core->base_y = 5;
    core->level_snow = 27;
    core->level_grass = 17;
    core->level_water = 17;
    edits = game->AddComponent<AddDelCubes>();
    edits->ray_length = 100;
    edits->add_distance = 1.5f;
    for (int x : {-25, 0})
      for (int z : {-25, 0}) {
        GameObject* go = RT().CreateObject("chunk");
        go->tag = "Chunk";
        go->AddComponent<MeshCollider>();
        go->AddComponent<Chunk>()->StartAt(x, z);
      }
    GameObject* player = RT().CreateObject("Player");
    player->transform.SetPosition({500, 90, 500});
    core->player = player;
    GameObject* cam = RT().CreateObject("Main Camera");
    cam->tag = "MainCamera";
    cam->AddComponent<Camera>();
    cam->transform.SetPositionAndRotation({12.5f, 90, 12.5f}, Euler(90, 0, 0));
    Chunk::on_meshes_built = [this](Chunk&) { ++rebuilds; };
  }
};

World& W() {
  static World w;
  return w;
}

// Add and delete in turn at the crosshair: every iteration is one whole edit, the aim ray,
// the log, the grid, the three meshes and the collision shape.
void BM_SingleEdit(benchmark::State& state) {
  World& w = W();
  w.edits->current_block = std::max<int>(1, w.core->GetBlockIndex("stone"));
  bool add = true;
  w.rebuilds = 0;
  int64_t edits = 0;
  for (auto _ : state) {
    ++edits;
    if (add) {
      w.edits->AddCube();
    } else {
      w.edits->DelCube();
    }
    add = !add;
  }
  // 1 when every iteration really edited (and rebuilt its chunk).
  state.counters["rebuilds_per_edit"] = static_cast<double>(w.rebuilds) / static_cast<double>(edits);
  w.edits->changes.clear();
}
BENCHMARK(BM_SingleEdit)->Unit(benchmark::kMicrosecond)->Repetitions(5);

void BM_DoChange100k(benchmark::State& state) {
  AddDelCubes* e = W().edits;
  e->changes.clear();
  std::mt19937 rng(3);
  auto cell = [&] {
    return std::make_pair(Vector3(rng() % 25, rng() % 100, rng() % 25),
                          Vector2(25.0f * (static_cast<int>(rng() % 40) - 20),
                                  25.0f * (static_cast<int>(rng() % 40) - 20)));
  };
  while (e->changes.size() < 100000) {
    auto [p, ch] = cell();
    e->DoChange(p, ch, 7, 0);
  }
  for (auto _ : state) {
    auto [p, ch] = cell();
    e->DoChange(p, ch, 9, 1);
  }
  e->changes.clear();
}
BENCHMARK(BM_DoChange100k)->Unit(benchmark::kMicrosecond)->Repetitions(5);

// 8 000 cells through the ground where four chunks meet, alternating two blocks so every
// box replaces the last one's entries.
void BM_BoxFill20(benchmark::State& state) {
  World& w = W();
  w.edits->changes.clear();
  const int stone = std::max<int>(1, w.core->GetBlockIndex("stone")), dirt = w.core->GetBlockIndex("dirt");
  int boxes = 0;
  w.rebuilds = 0;
  for (auto _ : state) {
    w.edits->BoxOfCubes({-10, 15, -10}, {9, 34, 9}, boxes % 2 ? dirt : stone);
    ++boxes;
  }
  state.counters["rebuilds_per_box"] = static_cast<double>(w.rebuilds) / boxes;
  state.counters["log_entries"] = static_cast<double>(w.edits->changes.size());
  w.edits->changes.clear();
}
BENCHMARK(BM_BoxFill20)->Unit(benchmark::kMillisecond)->Repetitions(5);

// One layer over the four chunks from corners 100 000 cells apart on x and on z: a fill
// walks only the chunks in the scene, so this costs what its 2 500 reachable cells cost.
void BM_BoxFillFarCorners(benchmark::State& state) {
  World& w = W();
  w.edits->changes.clear();
  const int stone = std::max<int>(1, w.core->GetBlockIndex("stone")), dirt = w.core->GetBlockIndex("dirt");
  int boxes = 0;
  w.rebuilds = 0;
  for (auto _ : state) {
    w.edits->BoxOfCubes({-50000, 40, -50000}, {50000, 40, 50000}, boxes % 2 ? dirt : stone);
    ++boxes;
  }
  state.counters["rebuilds_per_box"] = static_cast<double>(w.rebuilds) / boxes;
  state.counters["log_entries"] = static_cast<double>(w.edits->changes.size());
  w.edits->changes.clear();
}
BENCHMARK(BM_BoxFillFarCorners)->Unit(benchmark::kMillisecond)->Repetitions(5);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  by::bench::MedianReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  auto get = [&](const char* n) { return reporter.Median(n); };
  auto Budget = [](const char* name, double figure, const char* unit, double limit) {
    by::bench::PrintBudget(name, figure, unit, limit, 2);
  };
  if (get("BM_SingleEdit") >= 0) Budget("single_block_edit", get("BM_SingleEdit") / 1000.0, "ms", 2);
  if (get("BM_DoChange100k") >= 0) Budget("do_change_100k_log", get("BM_DoChange100k"), "us", 2);
  if (get("BM_BoxFill20") >= 0) Budget("box_fill_20x20x20", get("BM_BoxFill20"), "ms", 50);
  // Held to the box fill's limit: it fills fewer cells than the 20 x 20 x 20 box.
  if (get("BM_BoxFillFarCorners") >= 0)
    Budget("box_fill_far_corners", get("BM_BoxFillFarCorners"), "ms", 50);
  benchmark::Shutdown();
  return 0;
}
