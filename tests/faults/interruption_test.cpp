// Input that trickles in, SIGTERM while units hold records, and a STOP on another thread while
// the I/O thread holds the allocator.
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <random>
#include <thread>

#include "faults/file_kinds.h"
#include "faults/injection.h"
#include "support/reports.h"
#include "support/scratch_folder.h"
#include "support/unit_io.h"
#include "tavrun/diagnostics.h"
#include "tavrun/program.h"
#include "tavrun/stop.h"
#include "tavrun/unformatted.h"

namespace {

using namespace faults;
using namespace fortran;
using namespace support;
using std::string;

constexpr int32_t unit = 10;
const string killed = "vostra: error (78): process killed (SIGTERM)\n";

TEST(Trickle, APipeThatGivesOneByteAtATimeGivesWholeRecords) {
  for (const FileKind& kind : file_kinds()) {
    const Records records = records_of(kind, 6);
    const string bytes = undisturbed(kind, records);
    if (kind.is(addressed) || bytes.size() > 16 * PIPE_BUF) continue;
    SCOPED_TRACE(kind);
    int ends[2];
    ASSERT_EQ(pipe(ends), 0);
    ASSERT_EQ(write(ends[1], bytes.data(), bytes.size()), ssize_t(bytes.size()));
    const string name = "/proc/self/fd/" + std::to_string(ends[0]);
    ASSERT_EQ(kind.open(unit, name, false, {{FOR_KEY_STATUS, "OLD"}, {FOR_KEY_ACTION, "READ"}}), 0);
    for (int fd : ends) close(fd);

    inject({"one byte", reads, Effect::cut_short, true}, 1);
    Record found;
    for (const Record& record : records) {
      found.text.assign(record.text.size(), '?');
      EXPECT_EQ(kind.read(unit, found), 0);
      EXPECT_TRUE(found.text == record.text) << record.number;
    }
    EXPECT_EQ(kind.read(unit, found), FOR_IOSTAT_END);
    EXPECT_TRUE(withdraw());
    EXPECT_EQ(close_unit(unit), 0);
  }
}

// A killed program leaves its memory behind, which the sanitizers would take long to search.
void start_program() {
  std::atexit([] { _exit(EXIT_FAILURE); });
  for_rtl_init_(nullptr, nullptr);
}

// The record under way may be in the file too, or a part of it if it took several system calls.
TEST(Termination, AtAnyMomentLeavesEachRecordThatWasReportedOnce) {
  auto* reported = static_cast<volatile size_t*>(
      mmap(nullptr, sizeof(size_t), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0));
  for (const FileKind& kind : file_kinds()) {
    const Records records = records_of(kind, kind.is_huge() ? 12 : 400);
    for (int moment = 1; moment <= 5; ++moment) {
      *reported = 0;
      auto program = [&] {
        start_program();
        kind.open(unit, "f", true, {{FOR_KEY_STATUS, "REPLACE"}});
        terminate_after(1 + moment * 97 % 700);
        for (const Record& record : records)
          *reported = *reported + (kind.write(unit, record) == 0);
        std::raise(SIGTERM);
      };
      ASSERT_EQ(run_child(program, without_tracebacks()).err, killed) << kind;
      const size_t count = *reported;
      const string file = file_bytes("f"), most = undisturbed(kind, records_of(kind, count + 1));
      string least = undisturbed(kind, records_of(kind, count));
      if (!least.empty()) least.pop_back();  // it may mark the file's end
      ASSERT_TRUE(file.starts_with(least) && file.size() <= most.size())
          << kind << ": " << file.size() << " bytes for " << count << " records";
    }
  }
}

// A copy of the process at each instruction takes too long under the sanitizers, and the order of
// stores that this looks for is the optimizer's.
#ifndef TAVRUN_SANITIZED
// The descriptor that this process holds open on file `name`, or -1.
int descriptor_of(const string& name) {
  const std::filesystem::path wanted = std::filesystem::absolute(name);
  for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
    std::error_code gone;
    if (std::filesystem::read_symlink(entry.path(), gone) == wanted)
      return std::stoi(entry.path().filename());
  }
  return -1;
}

const FileKind& kind_named(std::string_view name) {
  for (const FileKind& kind : file_kinds())
    if (kind.name == name) return kind;
  throw std::invalid_argument(string(name));
}

// A unit marks what it has on its way to the file, for the end to take back, with a flag and an
// offset that no system call separates: only a signal at each instruction finds the moment between
// them. The records before the WRITE must stay whole, and its own must be all there or not at all.
TEST(Termination, AtEachInstructionOfAWriteLeavesTheRecordsBeforeItWhole) {
  struct Case {
    const char* kind;
    bool buffered;
  };
  constexpr Case cases[] = {
      {"Lines", false},     {"Lines", true},    {"Fixed", false},        {"Fixed", true},
      {"Segmented", false}, {"Blocked", false}, {"HugeVariable", false},
  };
  for (const auto& [name, buffered] : cases) {
    const FileKind& kind = kind_named(name);
    SCOPED_TRACE(testing::Message() << kind << (buffered ? ", buffered" : ""));
    const Records records = records_of(kind, 4);
    const string before = undisturbed(kind, records_of(kind, 3)),
                 after = undisturbed(kind, records);
    // A file may end in a mark that the next record replaces, and that a statement under way keeps
    // from being written.
    const size_t mark = before.size() - (std::ranges::mismatch(before, after).in1 - before.begin());
    const string outcomes[] = {before, before.substr(0, before.size() - mark), after,
                               after.substr(0, after.size() - mark)};
    auto program = [&] {
      start_program();
      kind.open(unit, "f", buffered, {{FOR_KEY_STATUS, "REPLACE"}});
      for (size_t n = 0; n + 1 < records.size(); ++n) kind.write(unit, records[n]);
      auto judge = [&](const Aftermath& end) {
        const bool whole = std::ranges::find(outcomes, end.file) != std::end(outcomes);
        if (end.status == 1 && end.err == killed && whole) return;
        char line[160];
        const int length = snprintf(line, sizeof line, "at instruction %ld: status %d, %zu bytes\n",
                                    long(end.instruction), end.status, end.file.size());
        [[maybe_unused]] const ssize_t written = write(STDOUT_FILENO, line, size_t(length));
      };
      const int64_t moments = terminate_at_each_instruction(
          descriptor_of("f"), [&] { kind.write(unit, records.back()); }, judge);
      _exit(moments > 0 ? 0 : 2);
    };
    const ChildResult run = run_child(program, without_tracebacks());
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, "");
  }
}
#endif

// A record longer than the buffer goes to the file while its statement runs.
TEST(Termination, InAnUnformattedRecordCutsItsPartOffTheFile) {
  const string length("\5\0\0\0", 4), first = length + "first" + length;
  for (int64_t nth = 1;; ++nth) {
    auto program = [&] {
      start_program();
      open_unit(unit, {{FOR_KEY_STATUS, "REPLACE"}, {FOR_KEY_FORM, "UNFORMATTED"}});
      Statement{unit}.run(for_write_seq, Items(string("first")));
      inject({"SIGTERM", writes, Effect::terminate}, nth);
      Statement{unit}.run(for_write_seq, Items(string(1'000'000, 'x')));
      _exit(withdraw() ? 2 : 0);
    };
    const ChildResult run = run_child(program, without_tracebacks());
    if (run.status == 0) break;
    SCOPED_TRACE(nth);
    ASSERT_EQ(run.err, killed);
    const string file = file_bytes("fort.10");
    ASSERT_TRUE(file == first) << file.size() << " bytes";
  }
}

TEST(Termination, WhileTheUnitsAreBeingClosedCostsNoneOfThemItsRecords) {
  constexpr int32_t units[] = {9, 10, 11, 1000};
  for (int64_t nth = 1;; ++nth) {
    auto program = [&] {
      start_program();
      open_unit(8, {{FOR_KEY_DISPOSE, "DELETE"}});
      for (int32_t number : units) {
        open_unit(number, {{FOR_KEY_STATUS, "REPLACE"}, {FOR_KEY_BUFFERED, "YES"}});
        write_line(number, "held");
        write_part(number, "partial");
      }
      inject({"SIGTERM", file_calls, Effect::terminate}, nth);
      for_rtl_finish_();
    };
    const ChildResult run = run_child(program, without_tracebacks());
    SCOPED_TRACE(nth);
    for (int32_t number : units) {
      EXPECT_EQ(file_bytes("fort." + std::to_string(number)), "held\npartial\n") << number;
    }
    EXPECT_FALSE(file_exists("fort.8"));
    if (run.status == 0 && nth > 1) break;
    ASSERT_EQ(run.err, killed);
  }
}

// Two threads that allocate and free as fast as they can, so that the signal often comes while
// one of them holds the allocator's lock, and three units that hold records. The thread that
// handles the signal allocates too, so that the signal often finds it inside the allocator.
[[noreturn]] void write_while_others_allocate(int signal, int microseconds) {
  alarm(10);  // a hang ends in SIGALRM
  for_rtl_init_(nullptr, nullptr);
  for (int32_t number : {10, 11, 12})
    open_unit(number, {{FOR_KEY_STATUS, "REPLACE"}, {FOR_KEY_BUFFERED, "YES"}});
  for (int i = 0; i < 2; ++i) {
    std::thread([] {
      for (size_t size = 1;; size = size * 7 % 100'003) std::free(std::malloc(size));
    }).detach();
  }
  sigevent event = {};
  event.sigev_notify = SIGEV_SIGNAL;
  event.sigev_signo = signal;
  timer_t timer;
  timer_create(CLOCK_MONOTONIC, &event, &timer);
  const itimerspec when = {.it_interval = {}, .it_value = {0, microseconds * 1000L}};
  timer_settime(timer, 0, &when, nullptr);
  for (int n = 0;; ++n) {
    std::free(std::malloc(size_t(n) * 4099 % 100'003));
    write_line(10 + n % 3, "record " + std::to_string(100'000 + n));
  }
}

TEST(Termination, AtRandomMomentsAmidAllocatingThreadsEndsWithWholeRecords) {
  const std::pair<int, string> signals[] = {
      {SIGTERM, killed}, {SIGINT, "vostra: error (69): process interrupted (SIGINT)\n"}};
  std::mt19937 random(16);
  for (int run = 0; run < 500; ++run) {
    const auto& [signal, message] = signals[run % 2];
    const int moment = int(random() % 3000);
    const ChildResult child =
        run_child([&] { write_while_others_allocate(signal, moment); }, without_tracebacks());
    ASSERT_EQ(child.err, message) << "run " << run << ", after " << moment << " us, ended by "
                                  << child.signal;
    ASSERT_EQ(child.status, 1);
    for (const char* name : {"fort.10", "fort.11", "fort.12"}) {
      const string file = file_bytes(name);
      constexpr size_t record = sizeof "record 100000";
      ASSERT_EQ(file.size() % record, 0u) << name << " in run " << run;
      for (size_t at = 0; at < file.size(); at += record)
        ASSERT_EQ(file.substr(at, 7) + file[at + record - 1], "record \n") << name << " at " << at;
    }
  }
}

// The I/O thread stays inside the allocator, which it holds, when another thread ends the process.
// The end goes on without it once the wait for it is over, takes nothing from the allocator, and
// skips what would wait on it for ever, as the program's exit handlers do: it flushes stdout and
// leaves at once.
TEST(EndOnAnotherThread, WhileTheIoThreadHoldsTheAllocatorSkipsTheExitHandlers) {
  const struct {
    const char* name;
    void (*end)();
    int status;
    const char* report;
  } ends[] = {
      {"Stop", [] { for_stop("done", 4); }, 0, "done\n"},
      // Its text comes from the message catalog, which the end has not opened yet.
      {"SevereMessage", [] { for__rtc_uninit_use("x"); }, 193,
       "vostra: severe (193): Run-Time Check Failure. The variable 'x' is being used without "
       "being defined\n"},
  };
  for (const auto& end : ends) {
    SCOPED_TRACE(end.name);
    const auto start = std::chrono::steady_clock::now();
    const ChildResult child = run_child(
        [&] {
          alarm(30);
          for_rtl_init_(nullptr, nullptr);
          std::printf("held by stdio");
          static std::atomic<bool> started = false;  // a thread allocates as it starts
          std::thread([&] {
            started = true;
            usleep(200'000);
            end.end();
          }).detach();
          while (!started) usleep(1'000);
          inject({"holding", allocations, Effect::hold}, 1);
          open_unit(unit, {{FOR_KEY_STATUS, "REPLACE"}});
        },
        without_tracebacks());
    EXPECT_EQ(child.status, end.status);
    EXPECT_EQ(child.err, end.report);
    EXPECT_EQ(child.out, "held by stdio");
    // The wait for the I/O thread is 5 s; the exit handlers would have had 10 s more.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(9));
  }
}

}  // namespace
