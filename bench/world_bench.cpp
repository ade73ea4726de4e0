// Speed of the world core on a 25 x 100 x 25 terrain chunk of the game scene's world values:
// terrain, the three mesh passes (one chunk, and two chunks of different sizes taking each
// other's mesh buffers), replay of the change log into a chunk, the collision, and what a
// loaded chunk holds (grid, meshes once uploaded, collision; GPU bytes printed apart).
// Prints one budget line per figure after the table. Never fails a run.
#include <benchmark/benchmark.h>

#include "bench/BenchAssets.h"
#include "bench/BudgetReport.h"
#include "bench/WalkSteps.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <map>
#include <random>
#include <string>

#include "editing/AddDelCubes.h"
#include "platform/physics/CharacterController.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/PhysicsService.h"
#include "platform/runtime/Time.h"
#include "platform/runtime/Runtime.h"
#include "platform/services/Log.h"
#include "scenes/Scenes.h"
#include "world/Chunk.h"
#include "world/GameCore.h"

using namespace by;

namespace {

using by::bench::Catalogue;

struct World {
  GameCore* core;
  AddDelCubes* edits;
  World() {
    Log::SetEcho(false);
    Runtime::Reset();
    GameObject* game = RT().CreateObject("Game");
    core = game->AddComponent<GameCore>();
    core->uvfile.text = Catalogue();
    core->ParseUVTables();
    SetGameWorldValues(core);
    core->seed = 4242;
    edits = game->AddComponent<AddDelCubes>();
    RT().AddService<PhysicsService>();
  }
  Chunk* NewChunk(int x, int z) {
    Chunk* c = RT().CreateObject("chunk")->AddComponent<Chunk>();
    c->StartAt(x, z);
    return c;
  }
};

World& W() {
  static World w;
  return w;
}

// A chunk object as the streamer makes one: at its origin, with its collider.
Chunk* NewCollidingChunk(int x, int z) {
  GameObject* go = RT().CreateObject("chunk");
  go->tag = "Chunk";
  go->transform.localPosition = Vector3(static_cast<float>(x), 0.0f, static_cast<float>(z));
  go->AddComponent<MeshCollider>();
  Chunk* c = go->AddComponent<Chunk>();
  c->StartAt(x, z);
  return c;
}

// 13 chunks of the game's terrain: the player's (origin (0, 0)), the 8 around it and 4
// more two chunks out along the axes. Made once.
const std::vector<Chunk*>& ChunkField() {
  static std::vector<Chunk*> field = [] {
    W();
    std::vector<Chunk*> v;
    const int offsets[13][2] = {{0, 0}, {1, 0}, {-1, 0}, {0, 1}, {0, -1}, {1, 1}, {1, -1},
                                {-1, 1}, {-1, -1}, {2, 0}, {-2, 0}, {0, 2}, {0, -2}};
    for (const auto& o : offsets) v.push_back(NewCollidingChunk(o[0] * 25, o[1] * 25));
    return v;
  }();
  return field;
}

float GroundEye() {
  RaycastHit hit;
  return Physics::Raycast(Ray{{12.5f, 200.0f, 12.5f}, {0, -1, 0}}, 500.0f, hit) ? hit.point.y + 1.6f : 50.0f;
}

// The aim from eye height in the middle chunk, turning round, ahead and a little down.
Ray ChunkAim(int i, float eye) {
  const float a = 0.37f * static_cast<float>(i % 17);
  return Ray{Vector3(12.5f, eye, 12.5f), glm::normalize(Vector3(std::cos(a), -0.35f, std::sin(a)))};
}

void BM_TerrainChunk(benchmark::State& state) {
  Chunk* c = W().NewChunk(-25, 50);
  for (auto _ : state) {
    c->CreateBlocks();
    c->GenerateChunkData();
    benchmark::DoNotOptimize(c->GetBlocks(3, 20, 3));
  }
}
BENCHMARK(BM_TerrainChunk)->Unit(benchmark::kMicrosecond)->Repetitions(5);

void TimeRebuilds(benchmark::State& state, Chunk* c) {
  for (auto _ : state) {
    c->RebuildMesh();
    benchmark::DoNotOptimize(c->main_mesh->block_vertices.data());
  }
  state.counters["triangles"] = static_cast<double>(c->main_mesh->triangleCount());
}

void BM_MeshChunk(benchmark::State& state) { TimeRebuilds(state, W().NewChunk(-25, 50)); }
BENCHMARK(BM_MeshChunk)->Unit(benchmark::kMicrosecond)->Repetitions(5);

// Two chunks whose meshes differ in size by about a third, rebuilt in turn: each takes
// buffers the other has just given back. Time per rebuild.
void BM_MeshChunksInTurn(benchmark::State& state) {
  Chunk* a = W().NewChunk(-25, 50);
  Chunk* b = W().NewChunk(250, -500);
  // A floating checkerboard over part of b: about a third more quads than a.
  for (int x = 0; x < 16; ++x)
    for (int z = 0; z < 25; ++z)
      if ((x + z) % 2) b->SetBlocks(x, 60, z, 3);
  for (auto _ : state) {
    a->RebuildMesh();
    b->RebuildMesh();
    benchmark::DoNotOptimize(b->main_mesh->block_vertices.data());
  }
  state.SetItemsProcessed(state.iterations() * 2);
  state.counters["us_per_rebuild"] =
      benchmark::Counter(static_cast<double>(state.iterations()) * 2, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  state.counters["triangles_a"] = static_cast<double>(a->main_mesh->triangleCount());
  state.counters["triangles_b"] = static_cast<double>(b->main_mesh->triangleCount());
}
BENCHMARK(BM_MeshChunksInTurn)->Unit(benchmark::kMicrosecond)->Repetitions(5);

// 100 000 entries in the log, 200 of them in this chunk: replay follows the 200.
void BM_ReplayChunk(benchmark::State& state) {
  World& w = W();
  Chunk* c = w.NewChunk(-25, 50);
  w.edits->changes.clear();
  std::mt19937 rng(5);
  for (int i = 0; i < 100000; ++i) {
    bool mine = i % 500 == 0;
    Vector2 ch = mine ? Vector2(-25, 50) : Vector2(25.0f * (1 + rng() % 40), 25.0f * (rng() % 40));
    w.edits->changes.push_back(Change(Vector3(rng() % 25, rng() % 100, rng() % 25), ch, 3, 0));
  }
  for (auto _ : state) c->ApplyChanges();
  w.edits->changes.clear();
}
BENCHMARK(BM_ReplayChunk)->Unit(benchmark::kMicrosecond)->Repetitions(5);

// The benchmarks above run before any other chunk is loaded: a rebuild there is the
// chunk's own work. Those below share a field of loaded chunks.

// A rebuild of a chunk whose four neighbours are loaded: its own work plus the side-face
// updates of the five chunks (its covered sides, and theirs toward it).
void BM_MeshChunkBesideLoaded(benchmark::State& state) {
  ChunkField();
  TimeRebuilds(state, W().NewChunk(25, 0));  // in the field, between (0, 0), (50, 0), (25, 25) and (25, -25)
}
BENCHMARK(BM_MeshChunkBesideLoaded)->Unit(benchmark::kMicrosecond)->Repetitions(5);

// Collision of a chunk made or edited, ready for queries: per iteration, the rebuild of a
// chunk with its collider less that of the same chunk without one, timed in turn so the
// machine's drift falls on both.
void BM_ChunkCollisionReady(benchmark::State& state) {
  ChunkField();
  Chunk* with = NewCollidingChunk(-250, 500);
  Chunk* bare = W().NewChunk(-250, 500);
  using Clock = std::chrono::steady_clock;
  for (auto _ : state) {
    const auto t0 = Clock::now();
    with->RebuildMesh();
    const auto t1 = Clock::now();
    bare->RebuildMesh();
    const auto t2 = Clock::now();
    state.SetIterationTime(std::max(0.0, std::chrono::duration<double>((t1 - t0) - (t2 - t1)).count()));
  }
}
BENCHMARK(BM_ChunkCollisionReady)->UseManualTime()->Unit(benchmark::kMicrosecond)->Repetitions(5);

// The block aim (8 units) and the builder's (40) over the game's terrain.
void BM_ChunkAimRay(benchmark::State& state) {
  ChunkField();
  const float eye = GroundEye(), length = static_cast<float>(state.range(0));
  int i = 0, hits = 0;
  for (auto _ : state) {
    RaycastHit hit;
    hits += Physics::Raycast(ChunkAim(i++, eye), length, hit) ? 1 : 0;
  }
  state.counters["hit_rate"] = static_cast<double>(hits) / static_cast<double>(std::max(1, i));
}
BENCHMARK(BM_ChunkAimRay)->Arg(8)->Arg(40)->Unit(benchmark::kMicrosecond)->Repetitions(5);

// One physics step of a walking player on the game's terrain: a move with the ground pull,
// round a circle in the middle chunk (over its hills and trees).
void BM_ChunkControllerWalk(benchmark::State& state) {
  ChunkField();
  by::bench::TimeWalkSteps(state, GroundEye());
}
BENCHMARK(BM_ChunkControllerWalk)->Unit(benchmark::kMicrosecond)->Repetitions(5);


}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  by::bench::MedianReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  auto get = [&](const char* n) { return reporter.Median(n); };
  using by::bench::PrintBudget;
  auto Budget = [](const char* name, double figure, const char* unit, double limit, int decimals = 1) {
    PrintBudget(name, figure, unit, limit, decimals);
  };
  Chunk* c = W().NewChunk(0, 0);
  double cells = static_cast<double>(c->SizeX()) * c->SizeY() * c->SizeZ();
  if (get("BM_TerrainChunk") >= 0) Budget("terrain_chunk", get("BM_TerrainChunk"), "us", 30);
  if (get("BM_MeshChunk") >= 0) Budget("mesh_chunk_three_passes", get("BM_MeshChunk"), "us", 50);
  if (get("BM_MeshChunkBesideLoaded") >= 0)
    std::printf("mesh_chunk_beside_loaded %.1f us (four neighbours loaded; no budget)\n", get("BM_MeshChunkBesideLoaded"));
  if (get("BM_MeshChunksInTurn") >= 0)
    Budget("mesh_chunk_buffers_in_turn", get("BM_MeshChunksInTurn") / 2, "us", 50);
  if (get("BM_ChunkCollisionReady") >= 0)
    // Ready for rays, sweeps and the controller after a chunk is made or edited.
    Budget("chunk_collision_ready", get("BM_ChunkCollisionReady"), "us", 100);
  if (get("BM_ReplayChunk") >= 0) Budget("replay_chunk_log_100k", get("BM_ReplayChunk"), "us", 5, 2);
  Budget("chunk_grid_bytes_per_cell", static_cast<double>(c->GridBytes()) / cells, "B", 2);
  {
    // Every byte a loaded chunk keeps on the CPU once drawn: the chunk object, its grid,
    // its three meshes (block meshes let their data go once uploaded: done here as the GL
    // backend does), its side-face list and hidden quads, and its collision (made from the
    // grid; the model meshes it shares with every chunk are not counted). What the GPU
    // holds is printed apart.
    Chunk* t = NewCollidingChunk(-25, 50);
    double gpu = 0;
    for (const auto& m : {t->main_mesh, t->water_mesh, t->plant_mesh}) {
      const size_t v = m->vertexCount(), i = m->drawIndexCount();
      gpu += static_cast<double>(v * (m->blocks ? sizeof(BlockVertex) : 36) + i * (v <= 65536 ? 2 : 4));
      if (m->release_after_upload) m->ReleaseCpuData();
    }
    const double meshes = static_cast<double>(t->main_mesh->CpuBytes() + t->water_mesh->CpuBytes() +
                                              t->plant_mesh->CpuBytes() + 3 * sizeof(Mesh));
    const size_t collision = t->collision ? t->collision->MemoryBytes() : 0;
    const double bytes = static_cast<double>(sizeof(Chunk) + t->GridBytes() + t->plant_blocks.capacity() +
                                             t->border_quads.capacity() * sizeof(BorderQuad) + collision) +
                         meshes;
    std::printf("loaded chunk: grid %zu B, meshes %.0f B, side faces %zu B, collision %zu B; GPU %.0f B\n",
                t->GridBytes(), meshes, t->border_quads.capacity() * sizeof(BorderQuad), collision, gpu);
    Budget("chunk_collision_bytes", static_cast<double>(collision) / 1e3, "KB", 64);
    Budget("bytes_per_loaded_chunk", bytes / 1e6, "MB", 0.5, 2);
  }
  benchmark::Shutdown();
  return 0;
}
