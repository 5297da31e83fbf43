// Queued transfers beside the program's own statements.
#include <malloc.h>
#include <pthread.h>

#include <csignal>
#include <fstream>
#include <numeric>
#include <utility>

#include "async/queue.h"
#include "tavrun/errsns.h"

namespace {

using namespace fortran;
using testing::ElementsAre;
using testing::MatchesRegex;

std::vector<int32_t> count_to(int32_t count) {
  std::vector<int32_t> numbers(count);
  std::iota(numbers.begin(), numbers.end(), 0);
  return numbers;
}

std::string asynchronous_answer(int32_t unit) {
  // Nine characters hold the longest answer, UNDEFINED; shorter ones are padded with blanks.
  std::string answer(9, '?');
  EXPECT_EQ(inquire(unit, {{FOR_KEY_ASYNCHRONOUS, answer}}), 0);
  return answer;
}

TEST(Transfer, RunsBesideTheProgramAndInArrivalOrder) {
  open_async(10);
  open_async(11, "NO");
  Gate gate;
  queue(10, gate.write(0));
  for (int32_t i = 1; i < 20; ++i) queue(10, write_of(i));

  // Unit 10 is stuck behind its gate, so this transfer can finish only if the units do not wait
  // for each other.
  queue(11, write_of(7));
  EXPECT_EQ(wait_all(11), 0);
  EXPECT_THAT(numbers_on(11), ElementsAre(7));

  gate.open = true;
  // The program's own statement has to wait for the twenty queued transfers, which puts 20 after 0
  // to 19. The close then waits for the slow 21.
  EXPECT_EQ(write_of(20)(10), 0);
  queue(10, slow_write_of(21));
  EXPECT_EQ(close_unit(10), 0);
  EXPECT_EQ(numbers_on(10), count_to(22));
}

// The functions in the lists use internal files, fail on them, and write to the program's unit.
TEST(Transfer, ManyUnitsMixWithEveryOtherStatement) {
  constexpr int32_t rounds = 300, own = 20, units[] = {10, 11, 1000};
  auto through_text = [](int32_t number) {
    std::string text(20, ' ');
    Statement{}.run_internal(for_write_int_lis, Items(text, number));
    int32_t back = -1, missing = 0;
    // The text holds a single number, so the read fills the first variable and meets the end, -1,
    // at the second.
    EXPECT_EQ(Statement{}.run_internal(for_read_int_lis, Items(text, back, missing)), -1);
    EXPECT_EQ(write_of(1)(own), 0);
    return back;
  };
  for (int32_t unit : units) open_async(unit);
  open_unit(own, {{FOR_KEY_FILE, file_of(own)}, {FOR_KEY_BUFFERED, "YES"}});

  for (int32_t i = 0; i < rounds; ++i) {
    Request request;
    for (int32_t unit : units) {
      // The transfers of the three units run this function at the same time as the program does,
      // so the statements on internal files and on unit 20 overlap across threads.
      queue(unit, write_result_of([=] { return through_text(i); }), request, with_id);
    }
    EXPECT_EQ(through_text(i), i);
    int32_t number = 0;
    for_errsns(&number, nullptr, nullptr, nullptr, nullptr);
    // The three units share one request, and the id left in it is that of unit 1000, the last in
    // the list.
    if (i % 3 == 0) wait_id(1000, request.id);
    if (i % 7 == 0) wait_all(11);
    if (i % 11 == 0) inquire(0, {{FOR_KEY_FILE, file_of(10)}, {FOR_KEY_NUMBER, number}});
    // Connects and disconnects another unit in every round while the workers are busy.
    open_unit(0, {{FOR_KEY_NEWUNIT, number}, {FOR_KEY_STATUS, "SCRATCH"}});
    close_unit(number);
  }
  for (int32_t unit : units) {
    EXPECT_EQ(close_unit(unit), 0);
    EXPECT_EQ(numbers_on(unit), count_to(rounds));
  }
  close_unit(own);
  // One record per round from each of the three units and one from the program: 4 * 300.
  EXPECT_EQ(numbers_on(own), std::vector<int32_t>(4 * rounds, 1));
}

TEST(Transfer, StoresIdAndIostatInTheirWidths) {
  open_async(10);
  for (unsigned width = 0; width < 4; ++width) {
    // The bytes beyond the variable's width, which must keep their ones. Width 1 means two bytes:
    // the shift is 16, an id of 0 clears the low 16 bits, and an end-of-file of -1 sets just those
    // in status. Width 3 would shift by 64, which is undefined, so it is set apart.
    const int64_t rest = width == 3 ? 0 : int64_t{-1} << (8 << width);
    int64_t id = -1, status = 0;
    int32_t number = 0;
    const Transfer transfer = read_into(number);
    being_queued = &transfer;
    for_asynchronous(statement_routine, 10, &id, &status,
                     FOR_AIO_ID | FOR_AIO_IOSTAT | width << FOR_AIO_ID_WIDTH_SHIFT |
                         width << FOR_AIO_IOSTAT_WIDTH_SHIFT);
    EXPECT_EQ(wait_all(10), FOR_IOSTAT_END);
    EXPECT_EQ(id, rest);
    EXPECT_EQ(status, ~rest);
  }
}

// A fault in a transfer is reported even when it has spent the worker's stack.
TEST(Transfer, RunsOnAThreadWithASignalStack) {
  open_async(10);
  // Starts as disabled, so that flags of 0 must come from the worker's thread and mean that an
  // alternate stack is installed there.
  stack_t seen = {.ss_sp = nullptr, .ss_flags = SS_DISABLE, .ss_size = 0};
  queue(10, write_result_of([&] { return sigaltstack(nullptr, &seen); }));
  EXPECT_EQ(wait_all(10), 0);
  EXPECT_EQ(seen.ss_flags, 0);
}

TEST(Wait, IdsComeInFoursAndAreFreedByTheirWait) {
  open_async(10, "NO");
  // No transfer has been queued yet, so even 0 is out of range.
  EXPECT_EQ(wait_id(10, 0), 102);
  Gate gate;
  Request requests[5];
  for (int32_t i = 0; i < 5; ++i) {
    queue(10, i == 0 ? slow_write_of(i) : i == 4 ? gate.write(i) : write_of(i), requests[i]);
    EXPECT_EQ(requests[i].id, i);
  }
  EXPECT_EQ(wait_id(10, 3), 0);  // does not wait for the transfer behind it
  EXPECT_EQ(numbers_on(10), count_to(4));
  // Five ids have made two groups of four, 0 to 7. An id in that range is accepted even if it was
  // waited for before, like 3, or never handed out, like 7; -1 and 8 lie outside.
  for (int64_t id : {3, 7, 1}) EXPECT_EQ(wait_id(10, id), 0);
  for (int64_t id : {-1, 8}) EXPECT_EQ(wait_id(10, id), 102);

  // Ids 0, 2 and 4 have not been waited for and stay taken, so the lowest free ones are 1, 3 and
  // 5.
  for (int32_t expected : {1, 3, 5}) {
    Request next;
    queue(10, write_of(0), next, with_id);
    EXPECT_EQ(next.id, expected);
  }
  gate.open = true;
  EXPECT_EQ(close_unit(10), 0);
}

TEST(Wait, DoesNothingOnOtherUnits) {
  open_unit(10, {{FOR_KEY_FILE, "plain"}});
  // Unit 10 is connected but not asynchronous and unit 11 is not connected; a wait on either
  // succeeds. A number that cannot be a unit gives 32.
  for (int32_t unit : {10, 11}) {
    EXPECT_EQ(wait_all(unit), 0);
    EXPECT_EQ(wait_id(unit, 5), 0);
  }
  EXPECT_EQ(wait_all(-77), 32);
}

TEST(Wait, OutlastsSignalsThatTheProgramHandles) {
  struct sigaction action = {};
  // The flags stay 0, without SA_RESTART, so a signal can make a blocking call return early with
  // EINTR.
  action.sa_handler = [](int) {};
  sigaction(SIGUSR1, &action, nullptr);
  open_async(10, "NO");
  // The capture is evaluated here, on the program's thread, so the worker aims its 20 signals at
  // the thread that waits.
  const Transfer pestering = write_result_of([program = pthread_self()] {
    for (int i = 0; i < 20; ++i) pthread_kill(program, SIGUSR1), usleep(1000);
    return 1;
  });
  queue(10, pestering);
  EXPECT_EQ(wait_all(10), 0);
  EXPECT_THAT(numbers_on(10), ElementsAre(1));
  queue(10, pestering);
  EXPECT_EQ(wait_id(10, 0), 0);
  EXPECT_THAT(numbers_on(10), ElementsAre(1, 1));
}

TEST(Inquire, WaitsForTheTransfersAndForgetsTheirResults) {
  open_async(10, "NO");
  Request request;
  queue(10, slow_write_of(1), request);
  Logical<> pending = true_value;
  EXPECT_EQ(
      inquire(0,
              {{FOR_KEY_FILE, file_of(10)}, {FOR_KEY_ID, request.id}, {FOR_KEY_PENDING, pending}}),
      0);
  EXPECT_EQ(pending, false_value);
  EXPECT_THAT(numbers_on(10), ElementsAre(1));

  int32_t number = 0, beyond = 4;
  queue(10, read_into(number), request);
  // The id is beyond the first group of four and is refused, but only after the transfer has
  // finished: its status is set by then, and its end-of-file is no longer there for wait_all.
  EXPECT_EQ(inquire(10, {{FOR_KEY_ID, beyond}, {FOR_KEY_PENDING, pending}}), 102);
  EXPECT_EQ(request.status, FOR_IOSTAT_END);
  EXPECT_EQ(wait_all(10), 0);
}

TEST(Open, AUnitIsAsynchronousForAsLongAsItsConnection) {
  // Returns the unit's answer followed by the message, which stays blank if the open succeeds. A
  // pattern such as "NO +" thus demands success as well.
  auto reopen = [](const char* file, const char* asynchronous) {
    std::string message(100, ' ');
    open_unit(
        10, {{FOR_KEY_FILE, file}, {FOR_KEY_ASYNCHRONOUS, asynchronous}, {FOR_KEY_IOMSG, message}});
    return asynchronous_answer(10) + message;
  };
  EXPECT_THAT(reopen("no/folder", "YES"), MatchesRegex("UNDEFINEDfile not found.*"));
  EXPECT_THAT(reopen("a", "NO"), MatchesRegex("NO +"));
  EXPECT_THAT(reopen("a", "YES"), MatchesRegex("NO .*ASYNCHRONOUS=.*"));
  EXPECT_THAT(reopen("b", "YES"), MatchesRegex("YES +"));
  EXPECT_THAT(reopen("b", "YES"), MatchesRegex("YES +"));
  // The same file cannot change its mode while connected: the open fails and the unit stays as it
  // was. Another file makes a new connection, for which the slow transfer to "b" is completed
  // first.
  EXPECT_THAT(reopen("b", "NO"), MatchesRegex("YES .*ASYNCHRONOUS=.*"));
  queue(10, slow_write_of(1));
  EXPECT_THAT(reopen("c", "NO"), MatchesRegex("NO +"));
  EXPECT_THAT(numbers_in(support::file_bytes("b")), ElementsAre(1));
}

#ifndef TAVRUN_SANITIZED  // the sanitizers keep records of every thread
// In bytes: the heap, and all that is mapped.
std::pair<int64_t, int64_t> memory_in_use() {
  // The first field of statm is the size of the whole address space, in pages.
  int64_t pages = 0;
  std::ifstream("/proc/self/statm") >> pages;
  return {mallinfo2().uordblks + mallinfo2().hblkhd, pages * getpagesize()};
}

TEST(Resources, MemoryStaysFlat) {
  // mallinfo2 tells of the main arena only, so the workers' allocations have to go there too.
  mallopt(M_ARENA_MAX, 1);
  open_async(10);
  auto run = [](int32_t count) {
    for (Request request; count-- > 0;) {
      queue(10, write_of(count), request, count % 2 ? with_id : 0);
      if (count % 2) wait_id(10, request.id);
    }
    return memory_in_use();
  };
  // The first run lets caches and pools fill up. The 20,000 transfers after it may then add less
  // than 32 KiB, under two bytes each, so even a tiny leak per transfer shows.
  const auto [heap_before, mapped_before] = run(1000);
  const auto [heap, mapped] = run(20'000);
  EXPECT_LT(heap - heap_before, 32 << 10);
  EXPECT_LT(mapped - mapped_before, 256 << 20);
}

TEST(Resources, ARequestWithoutAThreadIsRefusedAndFreed) {
  open_async(10);
  queue(10, slow_write_of(1));
  pthread_attr_t usual, impossible;
  pthread_getattr_default_np(&usual);
  pthread_attr_init(&impossible);
  // No thread can have a stack of 2^60 bytes, so creating one with these defaults fails.
  pthread_attr_setstacksize(&impossible, size_t{1} << 60);
  pthread_setattr_default_np(&impossible);
  Request request;
  queue(10, write_of(2), request);
  EXPECT_EQ(request.status, 41);

  pthread_setattr_default_np(&usual);
  queue(10, write_of(3), request);
  // The refused request has given its id back, so the next one gets 0.
  EXPECT_EQ(request.id, 0);
  close_unit(10);
  EXPECT_THAT(numbers_on(10), ElementsAre(1, 3));
}
#endif

TEST(Resources, ASlowUnitSlowsTheProgramDownInsteadOfGatheringThreads) {
  constexpr int32_t count = 400;
  open_async(10);
  std::atomic<int32_t> queued = 0;
  queue(10, write_result_of([&] {
          // Sleeps until the count has stood still for one whole pause, which means that the
          // program is being held back in queue.
          for (int32_t seen = -1; std::exchange(seen, queued) != queued;) dawdle();
          EXPECT_LT(queued, 300);
          // The first number of the sequence that is checked at the end.
          return 0;
        }));
  for (int32_t i = 1; i < count; ++i, ++queued) queue(10, write_of(i));
  // Waits for the transfers, the first of which refers to the local counter.
  close_unit(10);
  EXPECT_EQ(numbers_on(10), count_to(count));
}

}  // namespace
