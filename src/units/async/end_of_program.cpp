// The outstanding transfers at the end of the program, which any thread may bring about at any
// moment: in mid-statement, in line for a unit, or in a signal handler.
#include <utility>

#include "units/async/async_units.h"
#include "units/async/turns.h"
#include "units/table/unit_table.h"

namespace tavrun {
namespace {

// The first thread to come here ends the program, with its own exit status.
void claim_end_of_program() {
  AioLock lock;
  this_thread.awaited = nullptr;  // a wait that a signal has interrupted is not taken up again
  for_aio_work* work = this_thread.work;
  if (work != nullptr && std::exchange(work->creator, nullptr) != nullptr) --work->state->starting;
  if (aio_rte_thread != nullptr && aio_rte_thread != &this_thread) lock.park();
  aio_rte_thread = &this_thread;
}

// Transfers in line behind one that ends the program never run.
bool is_at_rest(const for_aio_state& state) {
  if (state.abandoned) return true;
  return state.starting == 0 && (state.holder == nullptr || AioLock::is_held_up(state));
}

const lub* first_active_unit() {
  const AioLock lock;
  const lub* unit = for__get_next_lub(nullptr);
  while (unit != nullptr && (unit->aio_state == nullptr || is_at_rest(*unit->aio_state))) {
    unit = for__get_next_lub(unit);
  }
  return unit;
}

// Waits until the unit's holder has changed or come to rest.
void wait_for_progress(const lub& unit) {
  const auto patience = patience_with(unit.seekable);
  const StateUser user(unit.unit);
  for_aio_state& state = *user.state;
  AioLock lock;
  auto progressed = [&, turns = state.turns] { return state.turns != turns || is_at_rest(state); };

  this_thread.awaited = AioLock::is_held_up(state) ? nullptr : &state;
  lock.leave_table();
  if (aio_rte_thread == &this_thread) {
    state.abandoned = !lock.wait_at_most(patience, aio_progress, progressed);
  } else {
    lock.wait(aio_progress, progressed);
  }
  this_thread.awaited = nullptr;
  lock.enter_table();
}

}  // namespace

void for__aio_release(bool after_signal) {
  if (!aio_in_use) return;
  const bool for_good = after_signal || on_worker();
  if (for_good) claim_end_of_program();
  take_table();
  while (const lub* unit = first_active_unit()) wait_for_progress(*unit);
  if (!for_good) give_back_table();
}

bool is_abandoned(const lub& unit) { return unit.aio_state && unit.aio_state->abandoned; }

}  // namespace tavrun
