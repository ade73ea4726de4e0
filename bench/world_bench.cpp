// Speed of the world core on a 25 x 100 x 25 terrain chunk of the game scene's world values:
// terrain, the three mesh passes (one chunk, and two chunks of different sizes taking each
// other's mesh buffers), replay of the change log into a chunk, and the grid's memory.
// Prints one budget line per figure after the table. Never fails a run.
#include <benchmark/benchmark.h>

#include "bench/BenchAssets.h"
#include "bench/BudgetReport.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <random>
#include <string>

#include "editing/AddDelCubes.h"
#include "platform/physics/TriangleGridShape.h"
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

void BM_TerrainChunk(benchmark::State& state) {
  Chunk* c = W().NewChunk(-25, 50);
  for (auto _ : state) {
    c->CreateBlocks();
    c->GenerateChunkData();
    benchmark::DoNotOptimize(c->GetBlocks(3, 20, 3));
  }
}
BENCHMARK(BM_TerrainChunk)->Unit(benchmark::kMicrosecond)->Repetitions(5);

void BM_MeshChunk(benchmark::State& state) {
  Chunk* c = W().NewChunk(-25, 50);
  for (auto _ : state) {
    c->RebuildMesh();
    benchmark::DoNotOptimize(c->main_mesh->vertices.data());
  }
  state.counters["triangles"] = static_cast<double>(c->main_mesh->triangles.size() / 3);
}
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
    benchmark::DoNotOptimize(b->main_mesh->vertices.data());
  }
  state.SetItemsProcessed(state.iterations() * 2);
  state.counters["us_per_rebuild"] =
      benchmark::Counter(static_cast<double>(state.iterations()) * 2, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  state.counters["triangles_a"] = static_cast<double>(a->main_mesh->triangles.size() / 3);
  state.counters["triangles_b"] = static_cast<double>(b->main_mesh->triangles.size() / 3);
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
  if (get("BM_MeshChunksInTurn") >= 0)
    Budget("mesh_chunk_buffers_in_turn", get("BM_MeshChunksInTurn") / 2, "us", 50);
  if (get("BM_ReplayChunk") >= 0) Budget("replay_chunk_log_100k", get("BM_ReplayChunk"), "us", 5, 2);
  Budget("chunk_grid_bytes_per_cell", static_cast<double>(c->GridBytes()) / cells, "B", 2);
  {
    // Every byte a loaded chunk keeps on the CPU once drawn: the chunk object, its grid,
    // its three meshes (block meshes let their data go once uploaded: done here as the GL
    // backend does), its side-face list and hidden quads, and its collision (the collider's
    // float copy of the main mesh's triangles and the shape over them). What the GPU holds
    // is printed apart.
    Chunk* t = W().NewChunk(-25, 50);
    const Mesh collision = t->main_mesh->blocks ? t->main_mesh->Unpacked(true) : Mesh{};
    TriangleGridShape shape(std::shared_ptr<const Mesh>(t->main_mesh->blocks ? std::make_shared<Mesh>(collision)
                                                                             : t->main_mesh));
    double gpu = 0;
    for (const auto& m : {t->main_mesh, t->water_mesh, t->plant_mesh}) {
      const size_t v = m->vertexCount(), i = m->drawIndexCount();
      gpu += static_cast<double>(v * (m->blocks ? sizeof(BlockVertex) : 36) + i * (v <= 65536 ? 2 : 4));
      if (m->release_after_upload) m->ReleaseCpuData();
    }
    const double meshes = static_cast<double>(t->main_mesh->CpuBytes() + t->water_mesh->CpuBytes() +
                                              t->plant_mesh->CpuBytes() + 3 * sizeof(Mesh));
    const double collide = static_cast<double>(collision.CpuBytes() + shape.MemoryBytes());
    const double bytes = static_cast<double>(sizeof(Chunk) + t->GridBytes() + t->plant_blocks.capacity() +
                                             t->border_quads.capacity() * sizeof(BorderQuad)) +
                         meshes + collide;
    std::printf("loaded chunk: grid %zu B, meshes %.0f B, side faces %zu B, collision %.0f B (copy %zu B, shape %zu B); "
                "GPU %.0f B\n",
                t->GridBytes(), meshes, t->border_quads.capacity() * sizeof(BorderQuad), collide, collision.CpuBytes(),
                shape.MemoryBytes(), gpu);
    Budget("bytes_per_loaded_chunk", bytes / 1e6, "MB", 0.5, 2);
  }
  benchmark::Shutdown();
  return 0;
}
