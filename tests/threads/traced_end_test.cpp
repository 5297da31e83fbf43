// The end of the process with its traceback, which the ending thread takes while the other threads
// stand wherever they stood: several of them failing at once, or the I/O thread inside the loader.
#include <gmock/gmock.h>
#include <link.h>
#include <pthread.h>
#include <sys/mman.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <stdexcept>
#include <string>

#include "numbered_files.h"
#include "openmp_team.h"
#include "support/child.h"
#include "support/formatted.h"
#include "support/reports.h"
#include "support/scratch_folder.h"
#include "support/unit_io.h"
#include "tavrun/program.h"
#include "tavrun/unformatted.h"

namespace {

using namespace support;
using testing::ContainsRegex;
using testing::EndsWith;
using testing::HasSubstr;
using testing::Not;
using testing::StartsWith;

const std::string segmentation_fault =
    "vostra: severe (174): SIGSEGV, segmentation fault occurred\n";

// Longer than any end may take: a child that is still there then has waited for ever.
constexpr unsigned hangs_after_seconds = 30;

[[gnu::noinline]] void stores_through_null() { asm volatile("movl $0, 0"); }

// A compiled procedure that calls itself without end. Each frame is written whole, so the overflow
// meets the guard page below the stack.
[[gnu::noinline]] int64_t recurses(int64_t depth) {
  volatile char frame[1024] = {};
  return depth == 0 ? frame[0] : recurses(depth + 1) + frame[1];
}

// What the I/O thread has written, as far as its statements have returned. It lives in memory that
// the test shares with the child, so that it outlasts the child's end.
struct Progress {
  std::atomic<int32_t> lines, records;
};

Progress& shared_progress() {
  static auto* progress = static_cast<Progress*>(
      mmap(nullptr, sizeof(Progress), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0));
  return *progress;
}

// Line n on a buffered text unit, then record n on a buffered unformatted one.
void write_pair(int32_t n) {
  Progress& progress = shared_progress();
  fortran::write_line(10, std::to_string(n), 0);
  progress.lines = n;
  fortran::Statement{11, 0}.run(for_write_seq, fortran::Items(n));
  progress.records = n;
}

// The I/O thread's loop: `step` writes pair n, in whatever setting it wants to be caught in.
[[noreturn]] void write_for_ever(void (*step)(int32_t n)) {
  open_numbered_files();
  for (int32_t n = 1;; ++n) step(n);
}

size_t reports_in(const std::string& err) {
  size_t count = 0;
  for (size_t at = err.find("vostra: "); at != std::string::npos; at = err.find("vostra: ", at + 1))
    ++count;
  return count;
}

// A child that ended as a fault on a thread of its own ends it: one report with its traceback,
// status 174, and every record whose statement returned whole in its file.
void expect_one_report_and_whole_files(const ChildResult& child) {
  ASSERT_EQ(child.status, 174) << "signal " << child.signal << "\n" << child.err;
  ASSERT_THAT(child.err, StartsWith(segmentation_fault + traceback_heading));
  ASSERT_EQ(reports_in(child.err), 1u) << child.err;
  const Progress& progress = shared_progress();
  const int32_t lines = count_lines(file_bytes("lines.txt"));
  const int32_t records = count_records(file_bytes("records.dat"));
  ASSERT_GE(lines, progress.lines) << "lines lost or cut";
  ASSERT_GE(records, progress.records) << "records lost or cut";
  ASSERT_LE(lines, records + 1);
}

ChildResult run_with_tracebacks(const std::function<void()>& program) {
  for (const char* name : {"lines.txt", "records.dat"}) unlink(name);
  Progress& progress = shared_progress();
  progress.lines = progress.records = 0;
  return run_child([&] {
    alarm(hangs_after_seconds);
    for_rtl_init_(nullptr, nullptr);
    program();
  });
}

// Several threads overflow their stacks at the same moment, while the I/O thread writes. Each
// overflow must reach the library's handler on a signal stack, the first to come reports, and the
// others wait. The runs are shared out over parallel cases.
constexpr int runs = 200, shares = 4;

struct Team {
  const char* name;
  int overflowing;
  void (*start)(int overflowing, int run);
};

// The overflowing threads go together, once each has come and the run's wait is over, so that
// they meet the writer everywhere.
std::atomic<int> come;
std::atomic<bool> go;

void overflow_with_the_others(int overflowing, int run) {
  if (come.fetch_add(1) + 1 == overflowing) {
    usleep(100 + run * 37 % 3000);
    go = true;
  }
  while (!go) {
  }
  recurses(1);
}

const Team teams[] = {
    {"Pthreads", 2,
     [](int overflowing, int run) {
       static int given_overflowing, given_run;
       given_overflowing = overflowing, given_run = run;
       for (int thread = 0; thread < overflowing; ++thread) {
         pthread_t id;
         pthread_create(
             &id, nullptr,
             [](void*) -> void* {
               overflow_with_the_others(given_overflowing, given_run);
               return nullptr;
             },
             nullptr);
       }
       write_for_ever(write_pair);
     }},
    {"OpenMPTeamOfFour", 3,
     [](int overflowing, int run) {
       in_openmp_team(overflowing + 1, [&](int member) {
         if (member == 0) write_for_ever(write_pair);
         overflow_with_the_others(overflowing, run);
       });
     }},
};

class SimultaneousOverflows : public testing::TestWithParam<std::tuple<Team, int>> {};

TEST_P(SimultaneousOverflows, EndWithOneReportAndWholeFiles) {
  const auto& [team, share] = GetParam();
  for (int run = share; run < runs; run += shares) {
    SCOPED_TRACE("run " + std::to_string(run));
    const ChildResult child = run_with_tracebacks([&] { team.start(team.overflowing, run); });
    ASSERT_NO_FATAL_FAILURE(expect_one_report_and_whole_files(child));
  }
}

INSTANTIATE_TEST_SUITE_P(, SimultaneousOverflows,
                         testing::Combine(testing::ValuesIn(teams), testing::Range(0, shares)),
                         [](const auto& test) {
                           return std::string(std::get<0>(test.param).name) + "_" +
                                  std::to_string(std::get<1>(test.param));
                         });

// The I/O thread is stopped where it holds a lock that the traceback might want: the loader's,
// inside a dl_iterate_phdr callback, or whatever an exception on its way takes.
constexpr int runs_in_the_loader = 50;

struct Setting {
  const char* name;
  void (*step)(int32_t n);
};

const Setting settings[] = {
    {"InsideDlIteratePhdr",
     [](int32_t n) {
       dl_iterate_phdr(
           [](dl_phdr_info*, size_t, void* pair) {
             write_pair(*static_cast<int32_t*>(pair));
             return 1;  // the first object is enough
           },
           &n);
     }},
    {"WhileAnExceptionIsThrown",
     [](int32_t n) {
       write_pair(n);
       try {
         throw std::runtime_error("on its way");
       } catch (const std::exception&) {
       }
     }},
};

class IoThreadStopped : public testing::TestWithParam<Setting> {};

TEST_P(IoThreadStopped, DoesNotKeepTheTracebackWaiting) {
  for (int run = 0; run < runs_in_the_loader; ++run) {
    SCOPED_TRACE("run " + std::to_string(run));
    static int given_run;
    given_run = run;
    const ChildResult child = run_with_tracebacks([&] {
      pthread_t thread;
      pthread_create(
          &thread, nullptr,
          [](void*) -> void* {
            return usleep(100 + given_run * 37 % 3000), stores_through_null(), nullptr;
          },
          nullptr);
      write_for_ever(GetParam().step);
    });
    ASSERT_NO_FATAL_FAILURE(expect_one_report_and_whole_files(child));
    ASSERT_THAT(child.err, ContainsRegex("\n  #0 [^\n]* in [^\n]*stores_through_null"));
    ASSERT_THAT(child.err, Not(HasSubstr("Stack trace terminated abnormally.")));
  }
}

INSTANTIATE_TEST_SUITE_P(, IoThreadStopped, testing::ValuesIn(settings),
                         [](const auto& test) { return std::string(test.param.name); });

// A thread that stays inside the loader for good keeps its lock: the traceback cannot be had
// safely, so it is cut short by a line that says so, and the end goes on.
TEST(LoaderLockThatNeverComesFree, CutsTheTracebackShort) {
  const auto start = std::chrono::steady_clock::now();
  const ChildResult child = run_with_tracebacks([] {
    pthread_t thread;
    pthread_create(
        &thread, nullptr,
        [](void*) -> void* {
          dl_iterate_phdr([](dl_phdr_info*, size_t, void*) { return pause(), 1; }, nullptr);
          return nullptr;
        },
        nullptr);
    pthread_create(
        &thread, nullptr,
        [](void*) -> void* { return usleep(200'000), stores_through_null(), nullptr; }, nullptr);
    write_for_ever(write_pair);
  });
  expect_one_report_and_whole_files(child);
  EXPECT_THAT(child.err, EndsWith("\nStack trace terminated abnormally.\n"));
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(15));
}

}  // namespace
