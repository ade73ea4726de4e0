// Physics benchmarks on plain meshes: the collision shape of a chunk-sized block mesh (what a
// mesh collider without a triangle source builds) and aim rays, sweeps and a walking player
// through a field of 13 such meshes. Prints its budget lines after the table.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

#include "bench/WalkSteps.h"
#include "platform/physics/CharacterController.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/PhysicsService.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/TriangleGridShape.h"
#include "platform/runtime/Runtime.h"
#include "tests/unit/platform/physics/BlockMesh.h"

namespace {

using namespace by;

// 13 chunks: the player's, the 8 around it and 4 more two chunks out along the axes.
const int kChunkOffsets[13][2] = {{0, 0},  {1, 0},  {-1, 0}, {0, 1}, {0, -1}, {1, 1}, {1, -1},
                                  {-1, 1}, {-1, -1}, {2, 0}, {-2, 0}, {0, 2}, {0, -2}};

struct World {
  std::vector<MeshCollider*> chunks;
  World() {
    Runtime::Reset();
    RT().AddService<PhysicsService>();
    for (int i = 0; i < 13; ++i) {
      GameObject* go = RT().CreateObject("chunk");
      go->tag = "Chunk";
      go->transform.localPosition = Vector3(kChunkOffsets[i][0] * 25.0f, 0.0f, kChunkOffsets[i][1] * 25.0f);
      auto* mc = go->AddComponent<MeshCollider>();
      mc->SetMesh(test::BuildTerrainChunkMesh(i));
      chunks.push_back(mc);
    }
  }
};

// The aim from eye height above the ground in the middle chunk, turning round, looking
// ahead and a little down.
Ray AimRay(int i, float eye_y) {
  float a = 0.37f * static_cast<float>(i % 17);
  return Ray{Vector3(12.5f, eye_y, 12.5f), glm::normalize(Vector3(std::cos(a), -0.35f, std::sin(a)))};
}

float EyeHeight() {
  RaycastHit hit;
  return Physics::Raycast(Ray{{12.5f, 200.0f, 12.5f}, {0, -1, 0}}, 500.0f, hit) ? hit.point.y + 1.6f : 50.0f;
}

// Rebuilding a shape in place on the mesh's own buffers, as every chunk rebuild does.
void BM_ChunkCollisionShapeBuild(benchmark::State& state) {
  std::shared_ptr<const Mesh> mesh = test::BuildTerrainChunkMesh();
  TriangleGridShape shape(mesh);
  for (auto _ : state) {
    shape.Build(mesh);
    benchmark::DoNotOptimize(shape.triangleCount());
  }
  state.counters["triangles"] = mesh->triangleCount();
}
BENCHMARK(BM_ChunkCollisionShapeBuild)->Unit(benchmark::kMicrosecond);

// A shape in memory never touched before (the first chunks, before any is retired).
void BM_ChunkCollisionShapeFresh(benchmark::State& state) {
  auto mesh = test::BuildTerrainChunkMesh();
  for (auto _ : state) {
    TriangleGridShape shape(*mesh);
    benchmark::DoNotOptimize(shape.triangleCount());
  }
}
BENCHMARK(BM_ChunkCollisionShapeFresh)->Unit(benchmark::kMicrosecond);

// What a chunk rebuild pays: a new mesh on a live collider, ready for queries.
void BM_ChunkColliderSetMesh(benchmark::State& state) {
  World w;
  auto a = test::BuildTerrainChunkMesh(1), b = test::BuildTerrainChunkMesh(2);
  bool flip = false;
  for (auto _ : state) {
    w.chunks[0]->SetMesh((flip = !flip) ? a : b);
  }
  Runtime::Reset();
}
BENCHMARK(BM_ChunkColliderSetMesh)->Unit(benchmark::kMicrosecond);

void BM_AimRay13Chunks(benchmark::State& state) {
  World w;
  const float eye = EyeHeight();
  int i = 0, hits = 0;
  for (auto _ : state) {
    RaycastHit hit;
    hits += Physics::Raycast(AimRay(i++, eye), 8.0f, hit) ? 1 : 0;
  }
  state.counters["hit_rate"] = static_cast<double>(hits) / static_cast<double>(std::max(1, i));
  Runtime::Reset();
}
BENCHMARK(BM_AimRay13Chunks)->Unit(benchmark::kMicrosecond);

// The same aim in a busy world: 13 chunks, 60 loose crates and 20 walkers, all synced
// from their transforms before the cast.
void BM_AimRayBusyWorld(benchmark::State& state) {
  World w;
  for (int i = 0; i < 60; ++i) {
    GameObject* go = RT().CreateObject("crate");
    go->transform.localPosition = Vector3(-20.0f + i, 60.0f, 30.0f);
    go->AddComponent<BoxCollider>();
    go->AddComponent<Rigidbody>();
  }
  for (int i = 0; i < 20; ++i) {
    GameObject* go = RT().CreateObject("npc");
    go->transform.localPosition = Vector3(-20.0f + 2.0f * i, 60.0f, -30.0f);
    go->AddComponent<CharacterController>();
    go->AddComponent<Rigidbody>();
  }
  const float eye = EyeHeight();
  int i = 0;
  for (auto _ : state) {
    RaycastHit hit;
    benchmark::DoNotOptimize(Physics::Raycast(AimRay(i++, eye), 8.0f, hit));
  }
  Runtime::Reset();
}
BENCHMARK(BM_AimRayBusyWorld)->Unit(benchmark::kMicrosecond);

// One physics step of a walking player on chunk terrain: a move with the ground pull.
void BM_ControllerWalkStep(benchmark::State& state) {
  World w;
  by::bench::TimeWalkSteps(state, EyeHeight());
  Runtime::Reset();
}
BENCHMARK(BM_ControllerWalkStep)->Unit(benchmark::kMicrosecond);

// The builder's long aim (five times farther).
void BM_LongAimRay13Chunks(benchmark::State& state) {
  World w;
  const float eye = EyeHeight();
  int i = 0;
  for (auto _ : state) {
    RaycastHit hit;
    benchmark::DoNotOptimize(Physics::Raycast(AimRay(i++, eye), 40.0f, hit));
  }
  Runtime::Reset();
}
BENCHMARK(BM_LongAimRay13Chunks)->Unit(benchmark::kMicrosecond);

template <class Fn>
double MedianMicros(int runs, Fn fn) {
  std::vector<double> t;
  for (int i = 0; i < runs; ++i) {
    auto s = std::chrono::steady_clock::now();
    fn(i);
    t.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - s).count());
  }
  std::sort(t.begin(), t.end());
  return t[t.size() / 2];
}

void Budget(const char* name, double figure, double limit) {
  std::printf("budget: %s %.1f us <= %.0f us %s\n", name, figure, limit, figure <= limit ? "ok" : "over");
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();

  World w;
  auto a = test::BuildTerrainChunkMesh(1), b = test::BuildTerrainChunkMesh(2);
  double shape = MedianMicros(101, [&](int i) { w.chunks[0]->SetMesh(i % 2 ? a : b); });
  // A mesh collider on a plain mesh of chunk size, ready for rays and sweeps. Chunks
  // themselves collide through their grid (world_bench's chunk_collision_ready).
  Budget("mesh_collider_shape", shape, 300);
  std::fflush(stdout);
  Runtime::Reset();
  return 0;
}
