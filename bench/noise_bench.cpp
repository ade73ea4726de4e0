// Speed of the terrain's noise: the 625 Perlin samples of one 25 x 25 chunk (one per column,
// at the game scene's detail scale, shifted by the seed as the terrain does). Terrain of a
// whole chunk has 30 us; the noise may use half of it.
#include <benchmark/benchmark.h>

#include "bench/BudgetReport.h"

#include <cstdio>
#include <string>

#include "platform/services/Noise.h"

namespace {

constexpr float kDetailScale = 30.0f;  // the game scene's

void BM_PerlinNoiseChunk(benchmark::State& state) {
  int chunk = 0;
  for (auto _ : state) {
    // Chunk origins and a seed shift the samples like the terrain does.
    const int seed = 48211, ox = (chunk % 7) * 25, oz = (chunk / 7 % 7) * 25;
    float sum = 0;
    for (int z = 0; z < 25; ++z)
      for (int x = 0; x < 25; ++x)
        sum += by::PerlinNoise(static_cast<float>(ox + x + seed) / kDetailScale,
                               static_cast<float>(seed + z + oz) / kDetailScale);
    benchmark::DoNotOptimize(sum);
    ++chunk;
  }
}
BENCHMARK(BM_PerlinNoiseChunk)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  by::bench::MedianReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  double chunk_us = reporter.Median("BM_PerlinNoiseChunk");
  if (chunk_us >= 0) by::bench::PrintBudget("terrain_chunk_noise", chunk_us, "us", 15);
  return 0;
}
