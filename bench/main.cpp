// Runs the workloads and prints, for each, our time, the C library's, their ratio and the target.
// Takes Google Benchmark's options; --benchmark_filter=NAME picks workloads.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "support/scratch_folder.h"
#include "workload.h"

namespace bench {
namespace {

struct Row {
  std::string name;
  double target;
  Routine ours, baseline;
  Threads threads;
};

std::vector<Row>& rows() {
  static std::vector<Row> all;
  return all;
}

// Keeps the best turn of each benchmark: other work on the machine only ever adds time.
class RatioReporter : public benchmark::BenchmarkReporter {
 public:
  bool ReportContext(const Context&) override { return true; }

  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      if (run.run_type != Run::RT_Iteration) continue;
      const double time = run.GetAdjustedRealTime();
      double& best = best_ns_.try_emplace(run.run_name.function_name, time).first->second;
      best = std::min(best, time);
    }
  }

  void Finalize() override {
    std::printf("%-22s %14s %14s %7s %7s\n", "workload", "ours (ns)", "C (ns)", "ratio", "target");
    for (const Row& row : rows()) {
      if (!best_ns_.contains(row.name + "/ours") || !best_ns_.contains(row.name + "/c")) continue;
      const double ours = best_ns_[row.name + "/ours"];
      const double baseline = best_ns_[row.name + "/c"];
      const double ratio = ours / baseline;
      std::printf("%-22s %14.1f %14.1f %7.2f", row.name.c_str(), ours, baseline, ratio);
      if (row.target > 0) std::printf(" %7.2f%s", row.target, ratio > row.target ? "  short" : "");
      std::printf("\n");
    }
  }

 private:
  std::map<std::string, double> best_ns_;
};

// The two sides take turns, so that a slow spell of the machine meets both.
void schedule(const Row& row) {
  constexpr int turns = 15;
  constexpr double seconds_each = 0.02;
  for (int turn = 0; turn < turns; ++turn) {
    for (auto [suffix, routine] : {std::pair{"/ours", row.ours}, std::pair{"/c", row.baseline}}) {
      benchmark::RegisterBenchmark((row.name + suffix).c_str(), routine)
          ->MinTime(seconds_each)
          ->UseRealTime();
    }
  }
}

void schedule_all() {
  std::ranges::stable_sort(rows(), {}, &Row::threads);
  std::ranges::for_each(rows(), schedule);
}

}  // namespace

Workload::Workload(const char* name, double target, Routine ours, Routine baseline,
                   Threads threads) {
  rows().push_back({name, target, ours, baseline, threads});
}

void check(bool holds, const char* what) {
  if (holds) return;
  std::fprintf(stderr, "wrong result: %s\n", what);
  std::exit(EXIT_FAILURE);
}

}  // namespace bench

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return EXIT_FAILURE;
  static const support::ScratchFolder folder("/dev/shm");
  bench::schedule_all();
  bench::RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
}
