// The error exit of asynchronous units. It differs from that of the others: a condition that is not
// taken closes the unit, only FOR_IO_QUIET_OVERFLOW takes a field of asterisks, running out of
// records is always an end of file, and ERRSNS learns nothing.
#pragma once

#include "tavrun/async.h"
#include "units/async/requests.h"
#include "units/statement/io_return.h"

namespace tavrun {

struct Failure {
  Outcome outcome;
  for_aio_flags takes;
  std::span<char> iomsg;
};

// The failure as the statement that `unit` describes meets it.
Failure failure_of_statement(const lub& unit, Status status);

// Answers as for__io_return() does. The caller's statement must no longer hold the unit.
int32_t for__aio_error_handling(const Failure& failure, const Subject& subject);

// for__io_return() for an asynchronous unit. A queued statement only leaves its condition with its
// worker, and answers the message number.
int32_t fail_on_asynchronous_unit(Cleanup cleanup, Status status, lub& unit);

}  // namespace tavrun
