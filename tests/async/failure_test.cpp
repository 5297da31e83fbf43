// Conditions on asynchronous units, and programs that end with transfers outstanding.
#include <sys/stat.h>

#include <csignal>

#include "async/queue.h"
#include "support/reports.h"
#include "tavrun/diagnostics.h"
#include "tavrun/program.h"
#include "tavrun/stop.h"

// The library's signal handler closes the units, which allocates.
extern "C" const char* __tsan_default_options() {
  // halt_on_error ends a program at its first race, and atexit_sleep_ms=0 drops the pause that the
  // sanitizer otherwise makes at exit, which would add up over the child processes.
  return "report_signal_unsafe=0:halt_on_error=1:atexit_sleep_ms=0";
}

namespace {

using namespace fortran;
using support::ChildResult;
using testing::ElementsAre;
using testing::MatchesRegex;

ChildResult run_program(const std::function<void()>& program) {
  return support::run_child(
      [&] {
        // SIGALRM by default ends a child that has deadlocked, so a lost wakeup shows as a failed
        // test and not as a run that never finishes.
        alarm(20);
        for_rtl_init_(nullptr, nullptr);
        program();
        for_rtl_finish_();
      },
      support::without_tracebacks());
}

// The four reads meet 1, x, 3 and the end of the file. The second fails with 59, yet the third
// still reads its 3: a failed transfer does not hold up those queued behind it.
TEST(Failure, ReachesItsIostatAndThenOneWait) {
  support::make_file(file_of(10), "1\nx\n3\n");
  open_async(10);
  int32_t numbers[4] = {};
  Request requests[4];
  std::string message(10, '?'), wait_message(200, '?');
  queue(10, read_into(numbers[0]), requests[0]);
  queue(
      10,
      [&](int32_t unit) {
        return Statement{unit, 0}
            .with({{FOR_KEY_IOMSG, message}})
            .run(for_read_seq_lis, Items(numbers[1]));
      },
      requests[1], with_iostat);
  queue(10, read_into(numbers[2]), requests[2]);
  queue(10, read_into(numbers[3]), requests[3]);

  Statement wait{10, FOR_IO_TAKES_END};
  // This wait takes the end-of-file of the fourth read, so a second wait for the same id yields 0.
  // The 59 of the second read, which asked for no id, is left for the first wait_all.
  EXPECT_EQ(wait.with({{FOR_KEY_IOMSG, wait_message}}).position(for_waitid, requests[3].id), -1);
  EXPECT_THAT(wait_message, MatchesRegex("end-of-file during read, unit 10, file /.*/unit10 +"));
  EXPECT_EQ(wait_id(10, requests[3].id), 0);
  EXPECT_EQ(wait_all(10), 59);
  EXPECT_EQ(wait_all(10), 0);
  EXPECT_THAT(numbers, ElementsAre(1, 0, 3, 0));
  EXPECT_EQ(requests[1].status, 59);
  EXPECT_EQ(message, "list-direc");
}

TEST(Failure, IsTakenByAWaitThatIsWaitingForIt) {
  open_async(10);
  Request request;
  int32_t number = 0;
  // The slow write holds the read back for 100 ms, so that the program is already inside wait_id
  // when the end-of-file comes up.
  queue(10, slow_write_of(1));
  queue(10, read_into(number), request, with_id);
  EXPECT_EQ(wait_id(10, request.id), FOR_IOSTAT_END);
}

TEST(Failure, AUnitThatIsNotAsynchronousRefuses) {
  open_unit(10, {{FOR_KEY_FILE, "plain"}});
  open_async(11);
  close_unit(11);
  // Connected without ASYNCHRONOUS, closed again, and never connected. With an IOSTAT variable the
  // call returns 0 and stores 101; with FOR_AIO_ERR alone it returns 1.
  for (int32_t unit : {10, 11, -77}) {
    Request request;
    EXPECT_EQ(queue(unit, write_of(1), request), 0);
    EXPECT_EQ(request.status, 101);
    EXPECT_THAT(request.message, MatchesRegex("Asynchronous data .*, file Unknown *"));
    EXPECT_EQ(queue(unit, write_of(1), request, FOR_AIO_ERR), 1);
  }
}

TEST(Failure, WaitingForOneselfIsRecursiveIo) {
  open_async(10);
  open_async(11);
  const Transfer recursive = write_result_of([] {
    Request request;
    // Called directly and not through queue, which would write the shared being_queued from the
    // worker.
    for_asynchronous(statement_routine, 10, nullptr, &request.status, with_iostat);
    EXPECT_THAT((std::vector{request.status, wait_all(10), wait_id(10, 0), write_of(0)(10)}),
                testing::Each(40));
    return 1;
  });
  queue(10, recursive);
  // The same list now runs on the program's own thread, in the middle of a statement on unit 10,
  // and must get 40 there too.
  EXPECT_EQ(recursive(10), 0);

  // The program holds unit 10 and waits for 11, whose transfer wants 10. One of them gives way.
  write_result_of([] {
    queue(11, write_result_of([] { return dawdle(), wait_all(10); }));
    return wait_all(11);
  })(10);
  close_unit(11);
  close_unit(10);
  // The third number on unit 10 is what the program's wait returned, the first on unit 11 what the
  // worker's wait returned. A sum of 40 means that one was refused and the other got 0.
  EXPECT_EQ(numbers_on(10).at(2) + numbers_on(11).at(0), 40);
}

// The routine stands for a statement that ends with asterisks in a field.
TEST(Failure, AReportedOverflowClosesTheUnitAndRefusesTheTransfersBehindIt) {
  // The gate holds the first transfer until the second is queued, so the second is already waiting
  // when the unit is closed. The record with 1 is written before the routine returns 63, which is
  // why it is in the file.
  const ChildResult result = run_program([] {
    open_async(10);
    Gate gate;
    Request overflowing, behind;
    queue(
        10, [&](int32_t unit) { return gate.write(1)(unit), 63; }, overflowing);
    queue(10, write_of(2), behind);
    gate.open = true;
    wait_all(10);
    // Starts as true, so that the 0 printed below must come from the inquiry.
    Logical<> opened = true_value;
    inquire(10, {{FOR_KEY_OPENED, opened}});
    std::printf("%d %d %d", overflowing.status, behind.status, opened.bits);
  });
  EXPECT_EQ(result.out, "63 101 0");
  EXPECT_THAT(result.err, MatchesRegex("[^\n]*error \\(63\\): output conversion[^\n]*unit10\n"));
  EXPECT_THAT(numbers_on(10), ElementsAre(1));
}

void traces_back() {
  const int32_t go_on = TBK_RETURN;
  TRACEBACKQQ(nullptr, &go_on, nullptr, nullptr, 0);
}

// The worker's stack may be as deep as the program's.
TEST(Failure, ADeepTracebackOnTheWorkerEndsOnAWholeLine) {
  const auto traceback_at = [](int depth) {
    // Not run_program, which turns the tracebacks off.
    return support::run_child([=] {
             for_rtl_init_(nullptr, nullptr);
             open_async(10);
             queue(10, write_result_of([=] { return support::recurse(depth, traces_back), 1; }));
             wait_all(10);
           })
        .err;
  };
  const std::string deep = traceback_at(300), deeper = traceback_at(450);
  for (const std::string& traceback : {deep, deeper}) {
    // Must end the test when it fails: with fewer than 200 characters the subtraction below would
    // wrap around.
    ASSERT_THAT(traceback.size(), testing::AllOf(testing::Gt(200), testing::Le(TBK_BUFFER_SIZE)));
    EXPECT_THAT(traceback.substr(traceback.size() - 200),
                testing::ContainsRegex(support::ends_by_leaving_out_frames));
  }
  // Both texts are cut short, but the count includes the frames left out: 450 - 300 = 150.
  EXPECT_EQ(support::frames_told(deeper) - support::frames_told(deep), 150);
}

// Target of reads whose value does not matter. It is global because the transfers outlive the
// functions that queue them.
int32_t ignored;

// Nothing has been written to the unit, so the read meets the end of the file. FOR_AIO_ERR covers
// the queueing only: the failure of the transfer still ends the program with 24.
void fail_on_worker(int32_t unit) {
  open_async(unit);
  Request request;
  queue(unit, read_into(ignored), request, FOR_AIO_ERR);
}

// Nothing writes to the pipe, so a read from it blocks for good.
void open_silent_pipe(int32_t unit) {
  mkfifo(file_of(unit).c_str(), 0600);
  open_async(unit);
}

void signal_soon() {
  open_async(12);
  queue(12, write_result_of([] { return usleep(20'000), kill(getpid(), SIGTERM); }));
}

// The function runs in the child while transfers are outstanding. The report is a pattern for the
// whole of the error output, so an empty one demands silence.
struct Ending {
  const char* name;
  void (*how)();
  int status;
  const char* report;
};

const Ending endings[] = {
    {"End", [] {}, 0, ""},
    {"StopInAList", [] { write_result_of([] { return for_stop("", 0); })(20); }, 0, ""},
    {"StopInAQueuedList",
     [] {
       open_async(12);
       // The program reaches for_stop with 0 while this transfer sleeps. The error stop on the
       // worker then decides the status, 7.
       queue(12, write_result_of([] { return dawdle(), for_error_stop("", 0, 0, 7, 1); }));
       queue(12, write_of(1));
       for_stop("", 0);
     },
     7, ".*"},
    {"NotAsynchronous", [] { queue(20, write_of(1)); }, 101, ".*unit 20, file unknown\n"},
    {"BadId", [] { wait_id(10, 99, 0); }, 102, ".*ID value is out of range, unit 10, .*"},
    {"WorkerFailsAtTheEnd", [] { fail_on_worker(12); }, 24, "[^\n]*end-of-file[^\n]*unit12\n"},
    {"TwoWorkersFail", [] { fail_on_worker(12), fail_on_worker(13); }, 24, ".*end-of-file.*"},
    {"WorkerFailsWhileTheProgramWrites",
     [] {
       // The loop has no exit of its own; the worker's failure has to end the program.
       for (fail_on_worker(12);;) write_of(1)(21);
     },
     24, "[^\n]*unit12\n"},
#ifndef __SANITIZE_THREAD__  // the units are taken from a thread that cannot hand them over
    {"WorkerFailsWhileTheProgramIsBlocked",
     [] {
       mkfifo("pipe", 0600);
       open_unit(21, {{FOR_KEY_FILE, "pipe"}, {FOR_KEY_STATUS, "OLD"}});
       open_async(12);
       // Delays the failing read until the program is blocked in its own read from the pipe.
       queue(12, slow_write_of(1));
       queue(12, read_into(ignored));
       read_into(ignored)(21);
     },
     24, "[^\n]*unit12\n"},
#endif
    {"SignalInWait", [] { signal_soon(), wait_all(10), dawdle(); }, 1, "[^\n]*\\(78\\)[^\n]*\n"},
    {"SignalWithABlockedRead",
     [] {
       // This worker never returns from its read, so the end of the program must not depend on it.
       open_silent_pipe(13);
       queue(13, read_into(ignored));
       signal_soon();
     },
     1, "[^\n]*\\(78\\)[^\n]*\n"},
    {"CloseFails",
     [] {
       open_unit(12, {{FOR_KEY_FILE, "/dev/full"},
                      {FOR_KEY_STATUS, "OLD"},
                      {FOR_KEY_ASYNCHRONOUS, "YES"},
                      {FOR_KEY_BUFFERED, "YES"}});
       // The buffer takes the record, so /dev/full gets to refuse it only when the unit is closed
       // at the end.
       queue(12, write_of(1));
     },
     28, ".*\\(28\\).*unit 12.*"},
};

class EndOfProgram : public testing::TestWithParam<Ending> {};

// Each ending starts with a buffered record on unit 20 and, on units 10 and 11, a slow transfer
// with two more behind it. However the program ends, all of them must reach their files.
TEST_P(EndOfProgram, LosesNoTransfer) {
  const ChildResult result = run_program([] {
    open_unit(20, {{FOR_KEY_FILE, file_of(20)}, {FOR_KEY_BUFFERED, "YES"}});
    write_of(5)(20);
    for (int32_t unit : {10, 11}) {
      open_async(unit);
      queue(unit, slow_write_of(1));
      for (int32_t number : {2, 3}) queue(unit, write_of(number));
    }
    GetParam().how();
  });
  EXPECT_EQ(result.status, GetParam().status);
  EXPECT_THAT(result.err, MatchesRegex(GetParam().report));
  for (int32_t unit : {10, 11}) EXPECT_THAT(numbers_on(unit), ElementsAre(1, 2, 3));
  EXPECT_THAT(numbers_on(20), ElementsAre(5));
}

INSTANTIATE_TEST_SUITE_P(, EndOfProgram, testing::ValuesIn(endings),
                         [](const auto& test) { return test.param.name; });

TEST(StandardOutput, QueuedRecordsAndPrintStayWhole) {
  const ChildResult result = run_program([] {
    open_unit(FOR_UNIT_STDOUT, {{FOR_KEY_ASYNCHRONOUS, "YES"}});
    for (int i = 0; i < 100; ++i) {
      queue(FOR_UNIT_STDOUT, write_of(1));
      write_of(1)(FOR_UNIT_PRINT);
    }
  });
  EXPECT_EQ(result.err, "");
  // A record broken into by another would join digits or lose some, and no longer read as 200
  // separate ones.
  EXPECT_EQ(numbers_in(result.out), std::vector<int32_t>(200, 1));
}

}  // namespace
