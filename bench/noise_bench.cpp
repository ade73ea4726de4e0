// Speed of the terrain's noise: the 1250 Perlin samples one 25 x 25 chunk column takes (two
// per cell). Terrain of a whole chunk has 30 us; the noise may use half of it.
#include <benchmark/benchmark.h>

#include "bench/BudgetReport.h"

#include <cstdio>
#include <string>

#include "platform/services/Noise.h"

namespace {

void BM_PerlinNoiseChunk(benchmark::State& state) {
  int chunk = 0;
  for (auto _ : state) {
    // Chunk origins and a seed shift the samples like the terrain does.
    float ox = static_cast<float>((chunk % 7) * 25 + 48211), oz = static_cast<float>((chunk / 7 % 7) * 25 + 48211);
    float sum = 0;
    for (int x = 0; x < 25; ++x)
      for (int z = 0; z < 25; ++z) {
        sum += by::PerlinNoise((ox + x) / 37.0f, (oz + z) / 37.0f);
        sum += by::PerlinNoise((ox + x) / 11.0f, (oz + z) / 11.0f);
      }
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
