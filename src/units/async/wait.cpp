// The WAIT statement, and what INQUIRE asks of the requests.
#include "units/async/async_units.h"
#include "units/async/error_exit.h"
#include "units/async/turns.h"
#include "units/statement/frame.h"

namespace tavrun {
namespace {

constexpr KeywordRules keyword_rules = {"for_aio", 10};

// Asterisks that the transfer was not to report are not reported by its WAIT either.
Status adopt(lub& statement, Outcome outcome) {
  if (outcome.quiet_overflow) statement.stmt_flags |= FOR_IO_QUIET_OVERFLOW;
  return outcome.status;
}

// Acquiring the unit has done the waiting.
Status collect_all(lub& unit) {
  if (unit.aio_state == nullptr) return ok;
  const AioLock lock;
  return adopt(unit, unit.aio_state->requests.collect_finished());
}

Status collect_one(for_aio_state& state, int64_t id, lub& statement) {
  AioLock lock;
  RequestTable& requests = state.requests;
  if (state.holder == &this_thread) return msg::recursive_io;
  if (!requests.has(id)) return msg::id_out_of_range;
  // An ID in range whose entry is free, say one already waited for, succeeds at once.
  if (!requests[id].pending) return ok;

  // Set before the sleep releases the lock: finish() then keeps the entry even without FOR_AIO_ID,
  // and handle_failure leaves a failure for this WAIT to report.
  requests[id].waiter = true;
  const Status waited =
      lock.wait_for_holder(state, [&] { return requests[id].done || !requests[id].pending; });
  requests[id].waiter = false;
  // A refused wait does not collect, so the entry stays for a later WAIT.
  return waited != ok ? waited : adopt(statement, requests.collect(id));
}

// Later transfers may be running, so the statement leaves the unit's block to them.
int32_t wait_for_request(const Call& call, int64_t id) {
  const TableGuard table;
  // The sleep gives up the table, so the unit may be closed meanwhile; `user` keeps the state from
  // being freed.
  const StateUser user(call.unit);
  if (user.state == nullptr) return 0;

  lub stand_in = {};
  stand_in.connected = true;
  stand_in.acc_stream = user.state->unit->acc_stream;
  stand_in.stmt_flags = valid_flags(call.flags);
  ModeRequest unused_modes = {};
  Status status = read_extended_keywords(stand_in, call.keywords, keyword_rules, unused_modes);
  if (status == ok) status = collect_one(*user.state, id, stand_in);
  if (status == ok) return 0;
  return for__aio_error_handling(failure_of_statement(stand_in, status),
                                 Subject(call.unit, user.state->unit));
}

}  // namespace

Status is_pending(const lub& unit, std::optional<int64_t> id, bool& pending) {
  pending = false;
  if (unit.aio_state == nullptr) return ok;
  const AioLock lock;
  for_aio_state& state = *unit.aio_state;
  if (id && !state.requests.has(*id)) return msg::id_out_of_range;
  // Without an ID the line of waiting threads decides; a worker joins it, or gets its turn, before
  // for_asynchronous can return 0.
  pending = id ? state.requests[*id].pending : state.first_waiter != nullptr;
  return ok;
}

}  // namespace tavrun

int32_t for_wait(for_io_stmt_block* block, int32_t unit, for_io_stmt_flags flags, ...) {
  using namespace tavrun;
  const Call call = {block, unit, flags, TAVRUN_EXTENDED_KEYWORDS(flags, flags)};
  return run_statement(call, {StatementKind::wait, keyword_rules}, collect_all);
}

int32_t for_waitid(for_io_stmt_block* block, int32_t unit, for_io_stmt_flags flags, int64_t id,
                   ...) {
  return tavrun::wait_for_request({block, unit, flags, TAVRUN_EXTENDED_KEYWORDS(flags, id)}, id);
}
