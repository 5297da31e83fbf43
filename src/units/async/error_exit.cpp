// How a condition on an asynchronous unit ends.
#include "units/async/error_exit.h"

#include "tavrun/connection.h"
#include "units/async/transfer.h"

namespace tavrun {
namespace {

// Settles what a failed statement on an asynchronous unit answers. fail_on_asynchronous_unit()
// gathers the failure while the unit still describes the statement, then cleans up. A queued
// statement leaves its outcome with the work; otherwise for__aio_error_handling() either answers a
// result that the statement takes, or reports the condition and closes the unit.
bool runs_out(const Condition& condition) {
  return condition.is_end_of_file() || condition.message == msg::too_many_records;
}

// What the statement answers if it takes the condition.
std::optional<int32_t> taken_as(const Failure& failure, const Condition& condition) {
  auto result_if = [](bool taken, int32_t result) {
    return taken ? std::optional(result) : std::nullopt;
  };
  // FOR_AIO_IOSTAT takes each kind of condition asked about here, whichever flag is passed.
  auto takes = [&](for_aio_flags flag) { return (failure.takes & (flag | FOR_AIO_IOSTAT)) != 0; };
  if (condition.is_end_of_record()) return result_if(takes(FOR_AIO_EOR), FOR_IOSTAT_EOR);
  if (runs_out(condition)) return result_if(takes(FOR_AIO_END), FOR_IOSTAT_END);
  const bool overflow = condition.message == msg::output_conversion;
  // An overflowing field goes by quiet_overflow alone: FOR_AIO_ERR does not take it.
  return result_if(overflow ? failure.outcome.quiet_overflow : takes(FOR_AIO_ERR),
                   condition.iostat);
}

}  // namespace

Failure failure_of_statement(const lub& unit, Status status) {
  for_aio_flags takes = 0;
  if (unit.has_flag(FOR_IO_TAKES_ERRORS)) takes |= FOR_AIO_ERR;
  if (unit.has_flag(FOR_IO_TAKES_END)) takes |= FOR_AIO_END;
  if (unit.has_flag(FOR_IO_TAKES_EOR)) takes |= FOR_AIO_EOR;
  return {{status, unit.has_flag(FOR_IO_QUIET_OVERFLOW)}, takes, unit.iomsg};
}

int32_t for__aio_error_handling(const Failure& failure, const Subject& subject) {
  const Condition condition(failure.outcome.status);
  if (const std::optional<int32_t> result = taken_as(failure, condition)) {
    fill_iomsg(failure.iomsg, condition.iostat, subject);
    return *result;
  }
  // After a severe message it is the end of the program that closes the unit.
  report_condition(failure.iomsg, condition.message, subject);
  const Status closed = for_close(nullptr, subject.unit, 0, nullptr, nullptr);
  // A failure to close replaces the condition in the answer, though the condition has been
  // reported.
  return closed == ok ? condition.message : closed;
}

int32_t fail_on_asynchronous_unit(Cleanup cleanup, Status status, lub& unit) {
  const Condition condition(status);
  const Failure failure = failure_of_statement(unit, status);
  const Subject subject(unit.unit, &unit, condition.message);
  drop_unfinished_record(unit, condition.message);
  // Other errors leave at_eof as it was, while an end of record clears it.
  if (runs_out(condition) || condition.is_end_of_record()) {
    unit.at_eof = runs_out(condition) && !passed_end_file_record(unit);
  }

  // Looked up before clean_up(), which ends the statement's use of the unit.
  for_aio_work* work = own_transfer(unit);
  const bool queued = work != nullptr && work->in_statement;
  clean_up(unit, cleanup);
  if (!queued) return for__aio_error_handling(failure, subject);
  work->outcome = failure.outcome;
  work->iomsg = failure.iomsg;
  return condition.message;
}

}  // namespace tavrun
