// Shared by the benchmarks: a console reporter that keeps each repeated benchmark's median,
// and the one-line budget verdict every benchmark prints after its table.
#pragma once

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace by::bench {

class MedianReporter : public benchmark::ConsoleReporter {
 public:
  // No colour codes: the budget lines that follow the table must start the line.
  MedianReporter() : ConsoleReporter(OO_Tabular) {}
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& r : runs)
      if (r.run_type == Run::RT_Aggregate && r.aggregate_name == "median")
        median_[r.run_name.function_name] = r.GetAdjustedRealTime();
  }
  // The median of a benchmark in its own time unit, or -1 when it did not run.
  double Median(const std::string& function_name) const {
    auto it = median_.find(function_name);
    return it == median_.end() ? -1.0 : it->second;
  }

 private:
  std::map<std::string, double> median_;
};

// "budget: NAME FIGURE UNIT <= LIMIT UNIT ok" (or "over").
inline void PrintBudget(const char* name, double figure, const char* unit, double limit, int decimals = 1) {
  std::printf("budget: %s %.*f %s <= %g %s %s\n", name, decimals, figure, unit, limit, unit,
              figure <= limit ? "ok" : "over");
}

}  // namespace by::bench
