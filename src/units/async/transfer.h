// The statement of a queued transfer. Its worker keeps the unit's turn beyond the statement, until
// the result has been handed over.
#pragma once

#include "units/async/turns.h"

namespace tavrun {

// Lets for_asynchronous return, and waits for the unit. Fails with msg::async_not_allowed if the
// unit has been closed by then.
[[nodiscard]] Status begin_queued_statement(for_aio_work& work, lub*& unit);
void end_queued_statement(for_aio_work& work, lub& unit);

// The transfer that this thread has begun on the unit; null if there is none.
inline for_aio_work* own_transfer(const lub& unit) {
  for_aio_work* work = this_thread.work;
  const bool begun = work != nullptr && work->creator == nullptr;
  return begun && work->state == unit.aio_state ? work : nullptr;
}

}  // namespace tavrun
