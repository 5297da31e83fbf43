// Who may touch what, once a program has asynchronous units.
//
//   An asynchronous unit belongs to the thread whose turn it is. The others wait in line.
//   "The table" is the unit table, the open-file table and all other external units. One thread
//   has it at a time: for the length of a statement, except while it waits for something here. A
//   queued transfer does without it, which is what lets it run beside the program's own I/O.
//   One mutex guards the records of this file. It is held for moments, and never while asleep.
#pragma once

#include <atomic>
#include <chrono>
#include <optional>

#include "core/signal_deferral.h"
#include "tavrun/async.h"
#include "units/async/requests.h"

namespace tavrun {

struct Thread;

struct for_aio_state {
  lub* unit;  // null once the unit has ceased to be asynchronous
  RequestTable requests;
  Thread* holder;
  Thread* first_waiter;
  Thread* last_waiter;
  int32_t users;     // the unit and each thread at work here; the last one frees the state
  int32_t workers;   // transfers that have not ended
  int32_t starting;  // those of them that are not in line yet
  uint64_t turns;    // how many have ended
  bool abandoned;    // the end of the program has given up waiting
};

// A queued transfer, in its worker's frame.
struct for_aio_work {
  for_aio_state* state;
  for_aio_statement* statement;
  for_aio_arguments arguments;
  void* iostat;
  int64_t id = 0;
  Thread* creator = nullptr;  // waits in for_asynchronous; null once the worker is in line
  bool* begun = nullptr;      // what it waits for
  bool in_statement = false;
  Outcome outcome = {};
  std::span<char> iomsg = {};
};

// Something to sleep on until a record changes.
struct Event {
  std::atomic<uint32_t> count;
  int32_t sleepers;

  void notify();  // under the lock
};

struct Thread {
  for_aio_work* work;      // the transfer that it is running, if any
  for_aio_state* awaited;  // the unit whose holder it is waiting for, if any
  Thread* next_waiter;
  Event called;                    // its turn has come, or never will
  int32_t table_depth;             // how often it has taken the table
  std::atomic<bool> on_disk_file;  // its latest statement with the table is on a seekable file
  bool parked;                     // asleep for good: another thread is ending the program
};

inline constinit thread_local Thread this_thread = {};

// Notified when a transfer begins or ends, a turn ends, or a thread parks.
inline constinit Event aio_progress = {};

// The thread that takes the transfers down for good, after a signal or a severe error on one of the
// library's workers, if any. Those workers take no part in claiming the end, since the owner of the
// end waits for them, so this word alone keeps the owner and a failing worker from both taking the
// transfers down; the exit status is claimed in `for__ending` as for any end.
inline constinit Thread* aio_rte_thread = nullptr;

// Holds the mutex. Signals wait meanwhile, because their handler needs it too.
class AioLock {
 public:
  AioLock() { lock(); }
  AioLock(const AioLock&) = delete;
  AioLock& operator=(const AioLock&) = delete;
  ~AioLock() { unlock(); }

  // Sleeps until `done()`. Other threads may have the table in that time.
  template <typename Condition>
  void wait(Event& event, Condition done) {
    if (done()) return;
    const bool had_table = leave_table();
    while (!done()) sleep(event);
    if (had_table) enter_table();
  }

  // The same for something that the unit's holder must bring about. Fails with msg::recursive_io
  // if that is itself waiting for this thread.
  template <typename Condition>
  [[nodiscard]] Status wait_for_holder(for_aio_state& state, Condition done) {
    if (!done() && is_held_up(state)) return msg::recursive_io;
    this_thread.awaited = &state;
    wait(aio_progress, done);
    this_thread.awaited = nullptr;
    return ok;
  }

  // Sleeps until `done()`, but for `patience` at most. Answers `done()`.
  template <typename Condition>
  [[nodiscard]] bool wait_at_most(std::chrono::seconds patience, Event& event, Condition done) {
    const std::chrono::milliseconds deadline = now() + patience;
    while (!done() && now() < deadline) sleep(event, std::chrono::seconds(1));
    return done();
  }

  // Joins the unit's line and sleeps until it is this thread's turn. False if the unit has ceased
  // to be asynchronous instead. The caller must be one of the state's users.
  [[nodiscard]] bool take_turn(for_aio_state& state);

  // Whether the unit's holder cannot go on before this thread does, or never will.
  static bool is_held_up(const for_aio_state& state);

  void enter_table();
  bool leave_table();  // false if this thread did not have it

  [[noreturn]] void park();

 private:
  void lock();
  void unlock();
  void sleep(Event& event, std::chrono::seconds limit = std::chrono::hours(1));
  static std::chrono::milliseconds now();

  std::optional<DeferSignals> deferral_;
};

// How long a program that is being ended waits for another thread's statement. A file on a disk
// takes its time, but does not block for ever as a pipe or a terminal can.
constexpr std::chrono::seconds patience_with(bool disk_file) {
  return std::chrono::seconds(disk_file ? 60 : 2);
}

// These three need the lock.
void pass_turn(for_aio_state& state);
void dismiss_waiters(for_aio_state& state);
void drop_user(for_aio_state& state);

// Keeps a unit's state, if it has one, from being freed. The caller has the table.
struct StateUser {
  explicit StateUser(int32_t number);
  StateUser(const StateUser&) = delete;
  StateUser& operator=(const StateUser&) = delete;
  ~StateUser();

  for_aio_state* state = nullptr;
};

// These two nest.
void take_table();
void give_back_table();

}  // namespace tavrun
