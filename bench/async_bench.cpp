// One asynchronous request with its WAIT, beside a thread that writes the same line with stdio.
#include <pthread.h>

#include <cstdio>

#include "support/fortran.h"
#include "tavrun/async.h"
#include "tavrun/list_io.h"
#include "workload.h"

namespace {

using namespace fortran;

// Times a full request cycle: one routine hands write_record to for_asynchronous and then runs a
// WAIT on the unit, the other starts a thread that prints a line and joins it. Both keep their
// file open across the whole loop, so opening and closing are not timed.
constexpr int32_t unit = 10;

int32_t write_record(for_aio_arguments* arguments) {
  // Static, so the item list is built on the first call and later requests reuse it.
  static const Items items(1);
  return Statement{arguments->unit}.run(for_write_seq_lis, items);
}

void request_and_wait(benchmark::State& state) {
  bench::check(open_unit(unit, {{FOR_KEY_FILE, "async.txt"},
                                {FOR_KEY_STATUS, "REPLACE"},
                                {FOR_KEY_ASYNCHRONOUS, "YES"},
                                {FOR_KEY_BUFFERED, "YES"}}) == 0,
               "OPEN");
  Statement wait{unit};
  for (auto _ : state) {
    for_asynchronous(write_record, unit, nullptr, nullptr, 0);
    // Waiting inside the iteration makes the time cover the request's completion, and finishes it
    // before the next one starts.
    bench::check(wait.position(for_wait) == 0, "WAIT");
  }
  close_unit(unit);
}

void* print_line(void* file) {
  std::fprintf(static_cast<FILE*>(file), "%12d\n", 1);
  return nullptr;
}

void create_and_join(benchmark::State& state) {
  FILE* file = std::fopen("async.txt", "w");
  for (auto _ : state) {
    pthread_t thread = {};
    bench::check(pthread_create(&thread, nullptr, print_line, file) == 0, "pthread_create");
    // The join has to come before fclose, since the thread prints to that same FILE.
    pthread_join(thread, nullptr);
  }
  std::fclose(file);
}

const bench::Workload async_request("async_request", 0, request_and_wait, create_and_join,
                                    bench::Threads::started);

}  // namespace
