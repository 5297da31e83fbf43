// Making units asynchronous, and acquiring and releasing units in a program that has such.
#include "units/async/async_units.h"

#include <utility>

#include "platform/threads.h"
#include "units/async/transfer.h"
#include "units/table/unit_table.h"

namespace tavrun {
namespace {

// The statements in progress began without the table, but will give it back.
void start_taking_turns() {
  for__aio_init();
  for (const lub* unit = for__get_next_lub(nullptr); unit; unit = for__get_next_lub(unit)) {
    if (unit->busy) take_table();
  }
  aio_in_use = true;
}

// These forget the results that no WAIT has asked for.
bool implies_wait(StatementKind kind) {
  return kind >= StatementKind::close && kind <= StatementKind::inquire;
}

// The unit may be closed, and its number even connected anew, while this thread is in line.
Status find_unit_in_turn(int32_t number, StatementKind kind, lub*& unit) {
  for (bool found = false; !found;) {
    if (Status s = find_or_enter_unit(number, kind, unit)) return s;
    for_aio_state* state = unit->aio_state;
    if (state == nullptr) break;

    AioLock lock;
    const bool kept_for_transfer = state->holder == &this_thread && own_transfer(*unit) != nullptr;
    if (!kept_for_transfer && AioLock::is_held_up(*state)) return msg::recursive_io;
    ++state->users;
    found = lock.take_turn(*state);
    if (found && implies_wait(kind)) state->requests.collect_finished();
    drop_user(*state);
  }
  if (unit->busy) return msg::recursive_io;
  if (!unit->connected && own_transfer(*unit) == nullptr) detach_aio_state(*unit);
  return ok;
}

}  // namespace

Status attach_aio_state(lub& unit) {
  if (unit.aio_state != nullptr) return ok;
  auto* state = allocate<for_aio_state>();
  if (state == nullptr) return msg::out_of_memory;
  if (!aio_in_use) start_taking_turns();
  unit.aio_state = new (state) for_aio_state{};
  state->unit = &unit;
  state->holder = &this_thread;
  state->users = 1;
  return ok;
}

void detach_aio_state(lub& unit) {
  for_aio_state* state = std::exchange(unit.aio_state, nullptr);
  if (state == nullptr) return;
  const AioLock lock;
  state->unit = nullptr;
  dismiss_waiters(*state);
  drop_user(*state);
}

Status for__aio_acquire_lun(int32_t number, StatementKind kind, lub*& unit) {
  for_aio_work* work = this_thread.work;
  if (work != nullptr && work->arguments.unit == number && kind <= StatementKind::text_write) {
    return begin_queued_statement(*work, unit);
  }
  take_table();
  if (Status s = find_unit_in_turn(number, kind, unit)) {
    give_back_table();
    return s;
  }
  this_thread.on_disk_file = unit->seekable;
  return ok;
}

void for__aio_release_lun(lub& unit) {
  for_aio_work* work = own_transfer(unit);
  if (work != nullptr && work->in_statement) return end_queued_statement(*work, unit);

  // A unit that a worker has closed keeps its line, so that the program still waits for all in it.
  if (work != nullptr) unit.closing = false;
  if (work == nullptr && !unit.connected) detach_aio_state(unit);
  for_aio_state* state = unit.aio_state;
  end_hold(unit);
  if (state != nullptr && work == nullptr) {
    const AioLock lock;
    pass_turn(*state);
  }
  give_back_table();
}

bool on_worker() { return this_thread.work != nullptr; }

bool is_in_mid_statement(const lub& unit) {
  if (unit.aio_state == nullptr) return unit.busy;
  const AioLock lock;
  return AioLock::is_held_up(*unit.aio_state);
}

TableGuard::TableGuard() {
  if (taken_) take_table();
}

TableGuard::~TableGuard() {
  if (taken_) give_back_table();
}

}  // namespace tavrun
