// A thread of the program's that fails while the thread that does the I/O goes on writing: the
// end of the process is one event, and the files keep every record that a statement wrote.
#include <gmock/gmock.h>
#include <pthread.h>
#include <sys/mman.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <string>

#include "numbered_files.h"
#include "openmp_team.h"
#include "support/child.h"
#include "support/formatted.h"
#include "support/scratch_folder.h"
#include "support/unit_io.h"
#include "tavrun/diagnostics.h"
#include "tavrun/program.h"
#include "tavrun/stop.h"
#include "tavrun/unformatted.h"

namespace {

using namespace support;

constexpr int runs = 200;

// The faults are written in assembly, out of sight of the optimizer and the sanitizers.
extern "C" [[gnu::noinline]] void stores_through_null() { asm volatile("movl $0, 0"); }

pthread_t thread_of_no_interest;

// A thread that has stopped the I/O thread frees nothing, since that thread may have stopped
// holding the allocator's lock, and the blocks that the units held stay with the process to its
// end. A leak check in the child would report each of them.
const pid_t test_process = getpid();
extern "C" int __lsan_is_turned_off() { return getpid() != test_process; }

// A compiled procedure that calls itself without end.
[[gnu::noinline]] int64_t recurses(int64_t depth) {
  volatile char frame[1024] = {};
  return depth == 0 ? frame[0] : recurses(depth + 1) + frame[1];
}

// What the I/O thread has written, as far as its statements have returned. It lives in memory
// that the test shares with the child, so that it outlasts the child's end.
struct Progress {
  std::atomic<int32_t> lines, records;
  std::atomic<bool> slow_write_began, slow_write_returned;
};

Progress& shared_progress() {
  static Progress* progress = static_cast<Progress*>(
      mmap(nullptr, sizeof(Progress), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0));
  return *progress;
}

// A line of text on one buffered unit, a VARIABLE record on another, for ever. A statement that
// fails ends the program, as it does without IOSTAT=.
[[noreturn]] void write_for_ever() {
  open_numbered_files();
  Progress& progress = shared_progress();
  for (int32_t n = 1;; ++n) {
    fortran::write_line(10, std::to_string(n), 0);
    progress.lines = n;
    fortran::Statement{11, 0}.run(for_write_seq, fortran::Items(n));
    progress.records = n;
  }
}

// How a thread of the program's fails, and how the process ends: with a status or by a signal,
// with a report, and with or without what C stdio held (an end after a signal leaves by _exit).
struct Failure {
  const char* name;
  void (*fail)();
  int status;
  const char* report;
  bool flushes_stdio = false;
  int signal = 0;
};

const Failure failures[] = {
    {"Fault", stores_through_null, 174,
     "vostra: severe (174): SIGSEGV, segmentation fault occurred\n"},
    {"SevereMessage", [] { for__rtc_uninit_use("x"); }, 193,
     "vostra: severe (193): Run-Time Check Failure. The variable 'x' is being used without being "
     "defined\n",
     true},
    {"StackOverflow", [] { recurses(1); }, 174,
     "vostra: severe (174): SIGSEGV, segmentation fault occurred\n"},
    {"TwoFaults",
     [] {
       pthread_t second;
       pthread_create(
           &second, nullptr, [](void*) -> void* { return stores_through_null(), nullptr; },
           nullptr);
       stores_through_null();
     },
     174, "vostra: severe (174): SIGSEGV, segmentation fault occurred\n"},
    {"ErrorStop", [] { for_error_stop("", 0, 0, 3, 1); }, 3, "", true},
    {"StopWithText", [] { for_stop("done", 4); }, 0, "done\n", true},
    {"ErrorStopWithText", [] { for_error_stop("bad input", 9, 0, 2, 1); }, 2, "bad input\n", true},
    {"Abort", [] { std::abort(); }, -1, "vostra: error (76): Abort trap signal\n", false, SIGABRT},
};

// What the I/O thread gave C stdio before it began to write.
constexpr char buffered_by_stdio[] = "held by stdio";

// The failing thread waits a while first, so that the failure meets the writer everywhere.
void fail_after(int run, const Failure& failure) {
  usleep(100 + run * 37 % 3000);
  failure.fail();
}

// How the failing thread is started.
struct Start {
  const char* name;
  void (*start)(int run, const Failure& failure);
};

void fail_in_pthread(int run, const Failure& failure) {
  static int given_run;
  static const Failure* given_failure;
  given_run = run, given_failure = &failure;
  std::printf("%s", buffered_by_stdio);  // before the failing thread can end the process
  pthread_t thread;
  pthread_create(
      &thread, nullptr, [](void*) -> void* { fail_after(given_run, *given_failure), std::abort(); },
      nullptr);
  write_for_ever();
}

const Start starts[] = {
    {"Pthread", fail_in_pthread},
    {"OpenMP",
     [](int run, const Failure& failure) {
       std::printf("%s", buffered_by_stdio);
       in_openmp_team(2, [&](int member) {
         if (member != 0) fail_after(run, failure), std::abort();
         write_for_ever();
       });
     }},
    // A handler of the program's own for SIGTERM neither sees the end nor keeps the I/O thread
    // from stopping for it.
    {"PthreadBesideAHandlerOfSigterm",
     [](int run, const Failure& failure) {
       std::signal(SIGTERM, [](int) { write(STDERR_FILENO, "SIGTERM\n", 8); });
       fail_in_pthread(run, failure);
     }},
};

class FailureInAnotherThread : public testing::TestWithParam<std::tuple<Start, Failure>> {};

TEST_P(FailureInAnotherThread, EndsWithOneReportAndWholeFiles) {
  const auto& [start, failure] = GetParam();
  for (int run = 0; run < runs; ++run) {
    for (const char* name : {"lines.txt", "records.dat"}) unlink(name);
    Progress& progress = shared_progress();
    progress.lines = progress.records = 0;
    const ChildResult child = run_child(
        [&] {
          for_rtl_init_(nullptr, nullptr);
          start.start(run, failure);
        },
        {.env = {{"FOR_DISABLE_STACK_TRACE", "true"}}});
    SCOPED_TRACE("run " + std::to_string(run));
    ASSERT_EQ(child.status, failure.status) << child.err;
    ASSERT_EQ(child.signal, failure.signal);
    ASSERT_EQ(child.err, failure.report);
    ASSERT_EQ(child.out, failure.flushes_stdio ? buffered_by_stdio : "");
    const int32_t lines = count_lines(file_bytes("lines.txt"));
    const int32_t records = count_records(file_bytes("records.dat"));
    ASSERT_GE(lines, progress.lines) << "lines lost or cut";
    ASSERT_GE(records, progress.records) << "records lost or cut";
    ASSERT_LE(lines, records + 1);
    ASSERT_FALSE(file_exists("fort.10") || file_exists("fort.11"));
  }
}

INSTANTIATE_TEST_SUITE_P(, FailureInAnotherThread,
                         testing::Combine(testing::ValuesIn(starts), testing::ValuesIn(failures)),
                         [](const auto& test) {
                           return std::string(std::get<0>(test.param).name) +
                                  std::get<1>(test.param).name;
                         });

// The one thread whose next write of a file is slow. That write is done at once, but the call
// returns only after `slow_write_time`, by default more time than the end waits for an I/O thread
// that is inside the allocator.
std::atomic<pid_t> slow_writer = 0;
std::chrono::milliseconds slow_write_time = std::chrono::seconds(6);

extern "C" ssize_t write(int fd, const void* bytes, size_t count) {
  const ssize_t written = syscall(SYS_write, fd, bytes, count);
  pid_t self = gettid();
  if (!slow_writer.compare_exchange_strong(self, 0)) return written;
  shared_progress().slow_write_began = true;
  // A signal that the library holds back cuts a sleep short.
  const auto end = std::chrono::steady_clock::now() + slow_write_time;
  while (std::chrono::steady_clock::now() < end) usleep(100'000);
  shared_progress().slow_write_returned = true;
  return written;
}

// However long the I/O thread takes to write out a buffer, the units are not closed under it: the
// end comes after the write has returned.
TEST(SlowWrite, IsWaitedFor) {
  shared_progress().slow_write_returned = false;
  const ChildResult child = run_child(
      [] {
        for_rtl_init_(nullptr, nullptr);
        slow_writer = gettid();
        pthread_create(
            &thread_of_no_interest, nullptr,
            [](void*) -> void* { return usleep(500'000), stores_through_null(), nullptr; },
            nullptr);
        write_for_ever();
      },
      {.env = {{"FOR_DISABLE_STACK_TRACE", "true"}}});
  EXPECT_EQ(child.status, 174);
  EXPECT_EQ(child.err, "vostra: severe (174): SIGSEGV, segmentation fault occurred\n");
  EXPECT_GT(count_lines(file_bytes("lines.txt")), 0);
  EXPECT_GT(count_records(file_bytes("records.dat")), 0);
  EXPECT_TRUE(shared_progress().slow_write_returned);
}

void stop_in_the_slow_write() {
  while (!shared_progress().slow_write_began) usleep(1'000);
  usleep(100'000);
  for_stop("done", 4);
}

// An I/O thread that blocks every signal cannot be stopped, and goes on beside the end; but it
// stands inside a slow write of a buffer when another thread faults, and the end closes the units
// only once that statement is over. Its next statement waits the end out.
TEST(SlowWrite, IsWaitedForWhenTheIoThreadBlocksTheStop) {
  Progress& progress = shared_progress();
  progress.lines = progress.records = 0;
  progress.slow_write_began = progress.slow_write_returned = false;
  const ChildResult child = run_child(
      [] {
        alarm(30);
        for_rtl_init_(nullptr, nullptr);
        slow_write_time = std::chrono::seconds(3);
        slow_writer = gettid();
        pthread_create(
            &thread_of_no_interest, nullptr,
            [](void*) -> void* {
              while (!shared_progress().slow_write_began) usleep(1'000);
              usleep(100'000);
              return stores_through_null(), nullptr;
            },
            nullptr);
        sigset_t all;
        sigfillset(&all);
        pthread_sigmask(SIG_BLOCK, &all, nullptr);
        write_for_ever();
      },
      {.env = {{"FOR_DISABLE_STACK_TRACE", "true"}}});
  EXPECT_EQ(child.status, 174);
  EXPECT_EQ(child.err, "vostra: severe (174): SIGSEGV, segmentation fault occurred\n");
  EXPECT_TRUE(progress.slow_write_returned);
  EXPECT_GE(count_lines(file_bytes("lines.txt")), progress.lines) << "lines lost or cut";
  EXPECT_GE(count_records(file_bytes("records.dat")), progress.records) << "records lost or cut";
}

// A handler that the program puts in after start-up, of SIGTERM or of the library's own stop
// signal, neither takes the stop nor turns it off. The I/O thread stands inside a slow write of a
// buffer when another thread STOPs: the end waits for that write to return, and closes the units
// only then.
TEST(SlowWrite, IsWaitedForBesideAProgramsHandler) {
  for (const int signal : {SIGTERM, SIGRTMAX}) {
    for (const bool openmp : {false, true}) {
      SCOPED_TRACE(testing::Message()
                   << "signal " << signal << (openmp ? ", OpenMP" : ", pthread"));
      for (const char* name : {"lines.txt", "records.dat"}) unlink(name);
      Progress& progress = shared_progress();
      progress.lines = progress.records = 0;
      progress.slow_write_began = progress.slow_write_returned = false;
      const ChildResult child = run_child([&] {
        alarm(30);
        for_rtl_init_(nullptr, nullptr);
        std::signal(signal, [](int) { write(STDERR_FILENO, "program's handler\n", 18); });
        slow_write_time = std::chrono::seconds(2);
        slow_writer = gettid();
        if (openmp) {
          in_openmp_team(
              2, [&](int member) { member == 0 ? write_for_ever() : stop_in_the_slow_write(); });
        }
        pthread_create(
            &thread_of_no_interest, nullptr,
            [](void*) -> void* { return stop_in_the_slow_write(), nullptr; }, nullptr);
        write_for_ever();
      });
      EXPECT_EQ(child.status, 0);
      EXPECT_EQ(child.err, "done\n");
      EXPECT_TRUE(progress.slow_write_returned);
      EXPECT_GE(count_lines(file_bytes("lines.txt")), progress.lines) << "lines lost or cut";
      EXPECT_GE(count_records(file_bytes("records.dat")), progress.records)
          << "records lost or cut";
    }
  }
}

// The end that the program's last call runs is given back, so a later fault is the next end.
TEST(GivenBackEnd, AFaultAfterTheLastShutDownIsReportedAsAnyOther) {
  const ChildResult child = run_child(
      [] {
        alarm(10);  // a thread that waited for an end that is over would hold the join for ever
        for_rtl_init_(nullptr, nullptr);
        for_rtl_finish_();
        pthread_t thread;
        pthread_create(
            &thread, nullptr, [](void*) -> void* { return stores_through_null(), nullptr; },
            nullptr);
        pthread_join(thread, nullptr);
      },
      {.env = {{"FOR_DISABLE_STACK_TRACE", "true"}}});
  EXPECT_EQ(child.status, 174);
  EXPECT_EQ(child.err, "vostra: severe (174): SIGSEGV, segmentation fault occurred\n");
}

// A STOP on another thread whose text cannot be written answers the program, which goes on as
// before: the I/O thread with it, and the heap open to the thread that stopped.
TEST(GivenBackEnd, AStopThatAnswersLeavesBothThreadsAsTheyWere) {
  const ChildResult child = run_child([] {
    for_rtl_init_(nullptr, nullptr);
    fortran::open_unit(0, {{FOR_KEY_FILE, "/dev/full"}, {FOR_KEY_STATUS, "OLD"}});
    static int32_t answer = 0, written = -1;
    static std::string text(8, ' ');
    pthread_create(
        &thread_of_no_interest, nullptr,
        [](void*) -> void* {
          answer = for_stop_core("x", 1, FOR_IO_TAKES_ERRORS, 0, false);
          int32_t n = 42;  // the thread's first internal WRITE takes a block of the heap
          const fortran::Format format = "(I0)";
          fortran::FormattedStatement statement = fortran::Statement{};
          written =
              statement.run_internal(for_write_int_fmt, fortran::Items(text, n), &format.desc);
          return nullptr;
        },
        nullptr);
    pthread_join(thread_of_no_interest, nullptr);
    std::printf("%d %d %s", answer, written, fortran::trimmed(text).c_str());
  });
  EXPECT_EQ(child.status, 0);
  EXPECT_EQ(child.out, "38 0 42");
}

// The I/O thread cannot stop: the end goes on within a bounded time, with its report and its
// status, and without the I/O thread.
TEST(StopThatCannotLand, TheEndGoesOnWithoutTheIoThread) {
  const struct {
    const char* name;
    void (*io_thread)();
  } cases[] = {
      {"BlocksEverySignal",
       [] {
         sigset_t all;
         sigfillset(&all);
         pthread_sigmask(SIG_BLOCK, &all, nullptr);
         for (;;) pause();
       }},
      // As pthread_exit leaves it, without unwinding through the test's frames.
      {"HasLeft", [] { syscall(SYS_exit, 0); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto start = std::chrono::steady_clock::now();
    const ChildResult child = run_child(
        [&] {
          alarm(30);
          for_rtl_init_(nullptr, nullptr);
          pthread_create(
              &thread_of_no_interest, nullptr,
              [](void*) -> void* { return usleep(100'000), stores_through_null(), nullptr; },
              nullptr);
          c.io_thread();
        },
        {.env = {{"FOR_DISABLE_STACK_TRACE", "true"}}});
    EXPECT_EQ(child.status, 174);
    EXPECT_EQ(child.err, "vostra: severe (174): SIGSEGV, segmentation fault occurred\n");
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
  }
}

// A thread that comes to end the process while another ends it takes no part: the status is the
// first thread's, and so is the only report. The I/O thread blocks signals for a while, so that the
// first thread still waits for it to stop when the second comes.
void write_after_a_while() {
  fortran::open_unit(12, {{FOR_KEY_FILE, "lines.txt"}, {FOR_KEY_STATUS, "REPLACE"}});
  sigset_t all, kept;
  sigfillset(&all);
  pthread_sigmask(SIG_BLOCK, &all, &kept);
  usleep(150'000);
  pthread_sigmask(SIG_SETMASK, &kept, nullptr);
  for (int32_t n = 1;; ++n) fortran::write_line(12, std::to_string(n), 0);
}

std::atomic<bool> faulting = false;

void fault_soon() {
  usleep(20'000);
  faulting = true;
  stores_through_null();
}

[[noreturn]] void exit_later(int run) {
  while (!faulting) usleep(1'000);
  usleep(2'000 + 500 * (run % 100));  // after the fault, before the I/O thread unblocks
  const int32_t status = 3;
  for_exit(&status);
}

class EndOnAThirdThread : public testing::TestWithParam<bool> {};

TEST_P(EndOnAThirdThread, TakesTheStatusOfTheThreadThatBeganTheEnd) {
  const bool openmp = GetParam();
  for (int run = 0; run < runs; ++run) {
    const ChildResult child = run_child(
        [&] {
          for_rtl_init_(nullptr, nullptr);
          if (openmp) {
            in_openmp_team(3, [&](int member) {
              if (member == 0) write_after_a_while();
              member == 1 ? fault_soon() : exit_later(run);
            });
          }
          static int given_run;
          given_run = run;
          pthread_t thread;
          pthread_create(
              &thread, nullptr, [](void*) -> void* { return fault_soon(), nullptr; }, nullptr);
          pthread_create(
              &thread, nullptr, [](void*) -> void* { exit_later(given_run); }, nullptr);
          write_after_a_while();
        },
        {.env = {{"FOR_DISABLE_STACK_TRACE", "true"}}});
    SCOPED_TRACE("run " + std::to_string(run));
    ASSERT_EQ(child.status, 174);
    ASSERT_EQ(child.err, "vostra: severe (174): SIGSEGV, segmentation fault occurred\n");
  }
}

INSTANTIATE_TEST_SUITE_P(, EndOnAThirdThread, testing::Bool(),
                         [](const auto& test) { return test.param ? "OpenMP" : "Pthread"; });

// A worker's STOP whose text cannot be written answers the program, again and again, while the
// I/O thread writes: each end is given back, and no stop that comes after it ends the program.
class StopsThatAnswer : public testing::TestWithParam<Start> {};

constexpr int stops = 20'000;
std::atomic<int> answered = 0;
std::atomic<bool> stopped = false;

void stop_again_and_again() {
  for (int n = 0; n < stops; ++n) {
    answered += for_stop_core("x", 1, FOR_IO_TAKES_ERRORS, 0, false) == 38;
  }
  stopped = true;
}

void write_meanwhile() {
  for (int32_t n = 1; !stopped; ++n) fortran::write_line(10, std::to_string(n), 0);
}

TEST_P(StopsThatAnswer, NeverEndTheProgram) {
  const ChildResult child = run_child(
      [] {
        alarm(120);
        for_rtl_init_(nullptr, nullptr);
        fortran::open_unit(0, {{FOR_KEY_FILE, "/dev/full"}, {FOR_KEY_STATUS, "OLD"}});
        fortran::open_unit(10, {{FOR_KEY_FILE, "lines.txt"}, {FOR_KEY_STATUS, "REPLACE"}});
        if (std::string(GetParam().name) == "OpenMP") {
          in_openmp_team(
              2, [&](int member) { member == 0 ? write_meanwhile() : stop_again_and_again(); });
        } else {
          pthread_create(
              &thread_of_no_interest, nullptr,
              [](void*) -> void* {
                stop_again_and_again();
                return nullptr;
              },
              nullptr);
          write_meanwhile();
          pthread_join(thread_of_no_interest, nullptr);
        }
        std::printf("%d", answered.load());
      },
      {.env = {{"FOR_DISABLE_STACK_TRACE", "true"}}});
  EXPECT_EQ(child.status, 0) << child.err;
  EXPECT_EQ(child.signal, 0);
  EXPECT_EQ(child.err, "");
  EXPECT_EQ(child.out, std::to_string(stops));
  EXPECT_GT(count_lines(file_bytes("lines.txt")), 0);
}

INSTANTIATE_TEST_SUITE_P(, StopsThatAnswer, testing::Values(starts[0], starts[1]),
                         [](const auto& test) { return std::string(test.param.name); });

}  // namespace
