// The lock, the table and the lines of waiting threads.
#include "units/async/turns.h"

#include <ctime>

#include "platform/threads.h"
#include "units/table/unit_table.h"

namespace tavrun {
namespace {

// A thread that must wait for a change sleeps on an Event. It reads the event's count before
// letting the mutex go, so a notice given in between still wakes it. A unit's turn is handed on
// directly: pass_turn names the first waiter as holder under the lock, so no newcomer can slip in
// ahead. The table is not handed on; leave_table wakes the sleepers, and enter_table has them
// compete for it.
constinit pthread_mutex_t aio_mutex = PTHREAD_MUTEX_INITIALIZER;
constinit Thread* table_owner = nullptr;
constinit Event table_left = {};

bool another_thread_ends_program() {
  return aio_rte_thread != nullptr && aio_rte_thread != &this_thread;
}

Thread* call_first_waiter(for_aio_state& state) {
  Thread* first = state.first_waiter;
  if (first == nullptr) return nullptr;
  // `last_waiter` goes stale when the line empties; take_turn reads it only while `first_waiter`
  // is set.
  state.first_waiter = first->next_waiter;
  first->awaited = nullptr;
  first->called.notify();
  return first;
}

}  // namespace

void Event::notify() {
  if (sleepers == 0) return;
  ++count;
  wake_sleepers(count);
}

void AioLock::lock() {
  // Deferral starts before locking and ends after unlocking: a handler run in between would wait
  // for a mutex that its own thread holds.
  deferral_.emplace();
  for__pthread_mutex_lock_ptr(&aio_mutex);
}

void AioLock::unlock() {
  for__pthread_mutex_unlock_ptr(&aio_mutex);
  deferral_.reset();
}

void AioLock::sleep(Event& event, std::chrono::seconds limit) {
  const uint32_t seen = event.count;
  ++event.sleepers;
  unlock();
  sleep_while(event.count, seen, limit);
  lock();
  --event.sleepers;
}

std::chrono::milliseconds AioLock::now() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(monotonic_now());
}

bool AioLock::take_turn(for_aio_state& state) {
  if (state.unit != nullptr && state.holder == nullptr) {
    state.holder = &this_thread;
  } else if (state.unit != nullptr && state.holder != &this_thread) {
    (state.first_waiter ? state.last_waiter->next_waiter : state.first_waiter) = &this_thread;
    state.last_waiter = &this_thread;
    this_thread.next_waiter = nullptr;
    this_thread.awaited = &state;
    wait(this_thread.called, [] { return this_thread.awaited == nullptr; });
  }
  if (state.unit == nullptr && another_thread_ends_program()) park();
  return state.unit != nullptr;
}

// No circle lies on the way: the thread that would have closed it was refused.
bool AioLock::is_held_up(const for_aio_state& state) {
  // The creator sleeps in for_asynchronous until this worker is in line, so a unit it holds cannot
  // come free first.
  const Thread* creator = this_thread.work != nullptr ? this_thread.work->creator : nullptr;
  // If A holds unit 1 and waits for unit 2, whose holder B asks about unit 1, the walk goes from A
  // to unit 2 to B and answers true.
  for (const Thread* thread = state.holder; thread != nullptr;) {
    if (thread == &this_thread || thread == creator || thread->parked) return true;
    thread = thread->awaited != nullptr ? thread->awaited->holder : nullptr;
  }
  return false;
}

void AioLock::enter_table() {
  if (table_owner == &this_thread) return;
  auto is_free = [] { return table_owner == nullptr; };
  if (aio_rte_thread != &this_thread) {
    while (!is_free()) sleep(table_left);
  } else if (!is_free() &&
             !wait_at_most(patience_with(table_owner->on_disk_file), table_left, is_free)) {
    table_owner->parked = true;  // as good as: it is reading a terminal, say
  }
  // Transfers are seen to their end, but the program starts nothing new.
  if (another_thread_ends_program() && this_thread.work == nullptr) park();
  // After a timeout this takes the table from an owner that still had it; leave_table then answers
  // false to that thread.
  table_owner = &this_thread;
}

bool AioLock::leave_table() {
  if (table_owner != &this_thread) return false;
  table_owner = nullptr;
  table_left.notify();
  return true;
}

void AioLock::park() {
  this_thread.parked = true;
  leave_table();
  aio_progress.notify();
  for (Event never = {};;) sleep(never);
}

void pass_turn(for_aio_state& state) {
  state.holder = call_first_waiter(state);
  ++state.turns;
  aio_progress.notify();
}

void dismiss_waiters(for_aio_state& state) {
  while (state.first_waiter != nullptr) call_first_waiter(state);
  pass_turn(state);
}

void drop_user(for_aio_state& state) {
  // The caller must be counted in `users` and must not touch the state afterwards: going from 1 to
  // 0 frees it.
  if (--state.users > 0) return;
  state.requests.free_memory();
  for__free_vm(&state);
}

StateUser::StateUser(int32_t number) {
  const lub* unit = find_unit(number);
  if (unit == nullptr || unit->aio_state == nullptr) return;
  const AioLock lock;
  state = unit->aio_state;
  ++state->users;
}

StateUser::~StateUser() {
  if (state == nullptr) return;
  const AioLock lock;
  drop_user(*state);
}

void take_table() {
  AioLock().enter_table();
  // The depth stays unchanged while AioLock::wait lends the table out, so it counts the
  // give_back_table calls still due, not possession.
  ++this_thread.table_depth;
}

void give_back_table() {
  if (--this_thread.table_depth == 0) AioLock().leave_table();
}

}  // namespace tavrun
