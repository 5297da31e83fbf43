#include <gmock/gmock.h>
#include <pthread.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdint>
#include <fstream>
#include <string>

#include "support/reports.h"
#include "support/scratch_folder.h"
#include "support/unit_io.h"
#include "tavrun/program.h"
#include "threads/openmp_team.h"

namespace {

using namespace support;
using testing::ContainsRegex;
using testing::StartsWith;

// The races of a thread's end show in a few runs of a hundred.
constexpr int runs = 100;
constexpr int records = 40;

// As a compiled procedure that calls itself, or one with a large automatic array. This file is
// built to probe each page of a new frame, as compiled programs often are, so that the overflow
// meets the guard below the stack and does not jump over it onto other memory.
[[gnu::noinline]] int64_t recurses(int64_t depth) {
  volatile char frame[1024] = {};
  return depth == 0 ? frame[0] : recurses(depth + 1) + frame[1];
}

[[gnu::noinline]] int64_t has_large_arrays(int64_t depth) {
  volatile char array[256 * 1024];
  array[depth % sizeof array] = 1;
  return depth == 0 ? array[0] : has_large_arrays(depth + 1) + array[1];
}

void* overflows_by_recursion(void*) { return reinterpret_cast<void*>(recurses(1)); }
void* overflows_by_arrays(void*) { return reinterpret_cast<void*>(has_large_arrays(1)); }

// The program's own threads, started with pthread_create or by an OpenMP run time. The main thread
// waits for them and touches no unit meanwhile.
void in_a_thread_of_its_own(void* (*routine)(void*)) {
  pthread_t thread;
  ASSERT_EQ(pthread_create(&thread, nullptr, routine, nullptr), 0);
  pthread_join(thread, nullptr);
}

void in_an_openmp_worker(void* (*routine)(void*)) {
  in_openmp_team(4, [&](int member) {
    if (member == 2) routine(nullptr);
  });
}

std::string numbered_lines(int count) {
  std::string lines;
  for (int line = 1; line <= count; ++line) lines += std::to_string(line) + "\n";
  return lines;
}

struct Overflow {
  const char* name;
  void (*start)(void* (*)(void*));
  void* (*routine)(void*);
  const char* overflowing;
};

void PrintTo(const Overflow& overflow, std::ostream* out) { *out << overflow.name; }

class StackOverflow : public testing::TestWithParam<Overflow> {};

TEST_P(StackOverflow, EndsAsOnTheMainThread) {
  const Overflow& overflow = GetParam();
  for (int run = 1; run <= runs; ++run) {
    SCOPED_TRACE("run " + std::to_string(run));
    const ScratchFolder folder;
    const auto child = run_child([&] {
      for_rtl_init_(nullptr, nullptr);
      for (int unit : {10, 11}) {
        fortran::open_unit(unit, {{FOR_KEY_STATUS, "REPLACE"}, {FOR_KEY_BUFFERED, "YES"}});
        for (int line = 1; line <= records; ++line) fortran::write_line(unit, std::to_string(line));
      }
      overflow.start(overflow.routine);
    });
    ASSERT_EQ(child.status, 174) << child.err;
    ASSERT_THAT(child.err,
                StartsWith("vostra: severe (174): SIGSEGV, segmentation fault occurred\n" +
                           traceback_heading));
    ASSERT_THAT(child.err,
                ContainsRegex(std::string("#0 [^\n]* in [^\n]*") + overflow.overflowing));
    ASSERT_EQ(file_bytes("fort.10"), numbered_lines(records));
    ASSERT_EQ(file_bytes("fort.11"), numbered_lines(records));
  }
}

INSTANTIATE_TEST_SUITE_P(InAThread, StackOverflow,
                         testing::Values(Overflow{"pthread_create_recursion",
                                                  in_a_thread_of_its_own, overflows_by_recursion,
                                                  "recurses"},
                                         Overflow{"pthread_create_arrays", in_a_thread_of_its_own,
                                                  overflows_by_arrays, "has_large_arrays"},
                                         Overflow{"OpenMP_recursion", in_an_openmp_worker,
                                                  overflows_by_recursion, "recurses"},
                                         Overflow{"OpenMP_arrays", in_an_openmp_worker,
                                                  overflows_by_arrays, "has_large_arrays"}),
                         [](const auto& test) { return std::string(test.param.name); });

// What a thread saw of its signal stack.
struct SignalStackSeen {
  stack_t stack = {};
  int ending = 0;
};

enum Ending { returns, exits, is_cancelled };

void* ends_as_told(void* record) {
  auto& seen = *static_cast<SignalStackSeen*>(record);
  sigaltstack(nullptr, &seen.stack);
  if (seen.ending == exits) pthread_exit(&seen);
  if (seen.ending == is_cancelled) {
    pthread_cancel(pthread_self());
    pthread_testcancel();
  }
  return &seen;
}

bool is_mapped(const void* address) {
  unsigned char resident;
  const auto page = reinterpret_cast<uintptr_t>(address) & ~uintptr_t(4095);
  return mincore(reinterpret_cast<void*>(page), 1, &resident) == 0 || errno != ENOMEM;
}

TEST(ThreadStart, EveryThreadHasASignalStackThatItGivesBackHoweverItEnds) {
  for (Ending ending : {returns, exits, is_cancelled}) {
    SCOPED_TRACE(ending);
    SignalStackSeen seen = {.ending = ending};
    pthread_t thread;
    ASSERT_EQ(pthread_create(&thread, nullptr, ends_as_told, &seen), 0);
    void* result = nullptr;
    pthread_join(thread, &result);
    EXPECT_EQ(result, ending == is_cancelled ? PTHREAD_CANCELED : &seen);
    EXPECT_EQ(seen.stack.ss_flags, 0);
    EXPECT_GE(seen.stack.ss_size, 64 * 1024u);  // room for the report and the traceback
    EXPECT_FALSE(is_mapped(seen.stack.ss_sp));
  }
}

size_t mapped_bytes() {
  std::ifstream maps("/proc/self/maps");
  size_t bytes = 0;
  for (std::string line; std::getline(maps, line);) {
    size_t end_at = 0;
    const uintptr_t start = std::stoul(line, &end_at, 16);
    bytes += std::stoul(line.substr(end_at + 1), nullptr, 16) - start;
  }
  return bytes;
}

TEST(ThreadStart, AThreadThatCannotStartLeavesNothingBehind) {
  pthread_attr_t too_large;
  pthread_attr_init(&too_large);
  pthread_attr_setstacksize(&too_large, size_t(1) << 46);
  const auto fails_to_start = [&] {
    pthread_t thread;
    return pthread_create(&thread, &too_large, ends_as_told, nullptr) != 0;
  };
  ASSERT_TRUE(fails_to_start());
  const size_t before = mapped_bytes();
  for (int attempt = 0; attempt < runs; ++attempt) ASSERT_TRUE(fails_to_start());
  // A sanitizer keeps a small record of each attempt; a signal stack is many pages. The mappings
  // may as well shrink meanwhile, as the allocator gives memory back.
  const auto growth = int64_t(mapped_bytes()) - int64_t(before);
  EXPECT_LT(growth, runs * int64_t(4096));
  pthread_attr_destroy(&too_large);
}

}  // namespace
