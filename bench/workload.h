// A workload is one piece of work done twice: through this library and through the C library.
#pragma once

#include <benchmark/benchmark.h>

namespace bench {

using Routine = void (*)(benchmark::State&);

// Once a process has started a thread, both libraries take locks for good. Workloads that start one
// therefore run after all others.
enum class Threads { none, started };

// Defining one of these at namespace scope adds a row to the report. One iteration of `ours` and
// one of `baseline` do the same work. `target` is the most that the ratio of their times may be;
// 0 for a row that is only measured. Both run in an empty, memory-backed working directory.
struct Workload {
  Workload(const char* name, double target, Routine ours, Routine baseline,
           Threads threads = Threads::none);
};

// Fails the whole run when a workload got a wrong result.
void check(bool holds, const char* what);

}  // namespace bench
