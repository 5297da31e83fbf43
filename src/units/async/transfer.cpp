// Queueing a transfer, and its worker. Each transfer has a thread to itself, because its routine
// must evaluate its arguments at once, however long it will then wait for the unit.
#include "units/async/transfer.h"

#include <cstdarg>
#include <cstdio>
#include <utility>

#include "core/bytes.h"
#include "core/ending.h"
#include "platform/threads.h"
#include "units/async/async_units.h"
#include "units/async/error_exit.h"
#include "units/table/unit_table.h"

namespace tavrun {
namespace {

// A program that queues faster than the file can take it is slowed down, not given more threads.
constexpr int32_t most_workers_of_unit = 256;

void store_variable(void* variable, for_aio_flags flags, int width_shift, int64_t value) {
  constexpr unsigned width_mask = 3;
  store_integer(variable, size_t{1} << (flags >> width_shift & width_mask), value);
}

void store_iostat(const for_aio_work& work, int32_t value) {
  const for_aio_flags flags = work.arguments.flags;
  if (flags & FOR_AIO_IOSTAT) store_variable(work.iostat, flags, FOR_AIO_IOSTAT_WIDTH_SHIFT, value);
}

// Standard output is the one file whose lines an asynchronous unit shares with other units.
bool needs_table(const lub& unit) { return unit.file_kind == FileKind::standard_output; }

// Null if the unit has ceased to be asynchronous.
lub* wait_for_unit(for_aio_work& work) {
  AioLock lock;
  if (work.creator != nullptr) {
    work.creator = nullptr;
    *work.begun = true;
    --work.state->starting;
    aio_progress.notify();
  }
  return lock.take_turn(*work.state) ? work.state->unit : nullptr;
}

Status status_of_result(int32_t result) {
  if (result == FOR_IOSTAT_END) return msg::end_of_file;
  return result == FOR_IOSTAT_EOR ? Status{msg::end_of_record} : result;
}

bool is_awaited(const for_aio_work& work) {
  const AioLock lock;
  return work.state->requests[work.id].waiter;
}

// Answers the transfer's IOSTAT value. A WAIT that is waiting already decides in its stead.
int32_t handle_failure(const for_aio_work& work, const lub* unit) {
  Failure failure = {work.outcome, work.arguments.flags, work.iomsg};
  if (is_awaited(work)) {
    failure.takes = FOR_AIO_IOSTAT;
    failure.outcome.quiet_overflow = true;
  }
  return for__aio_error_handling(failure, Subject(work.arguments.unit, unit));
}

void finish(const for_aio_work& work) {
  const AioLock lock;
  for_aio_state& state = *work.state;
  for_aio_request& request = state.requests[work.id];
  request.outcome = work.outcome;
  request.done = true;
  const bool wanted = (work.arguments.flags & FOR_AIO_ID) || work.outcome.status != ok;
  if (!wanted && !request.waiter) state.requests.collect(work.id);
  --state.workers;
  pass_turn(state);
  drop_user(state);
}

void* aio__routine(void* record) {
  for_aio_work work = *static_cast<for_aio_work*>(record);
  for_aio_work* const outer = std::exchange(this_thread.work, &work);  // only without threads
  const bool served = std::exchange(for__serves_io_thread, true);
  for_aio_arguments arguments = work.arguments;
  const int32_t result = work.statement(&arguments);
  free_idle_internal_units();

  const lub* unit = wait_for_unit(work);  // at once, unless the routine made no statement
  if (work.outcome.status == ok) work.outcome.status = status_of_result(result);
  store_iostat(work, work.outcome.status == ok ? 0 : handle_failure(work, unit));
  finish(work);
  this_thread.work = outer;
  for__serves_io_thread = served;
  return nullptr;
}

// Counts the caller's transfer in, once the unit has fewer than `limit` others.
Status make_request(for_aio_work& work, int32_t limit) {
  AioLock lock;
  for_aio_state& state = *work.state;
  if (state.holder == &this_thread) return msg::recursive_io;
  if (Status s = lock.wait_for_holder(state, [&] { return state.workers < limit; })) return s;
  if (state.unit == nullptr || !state.unit->connected) return msg::async_not_allowed;
  if (Status s = state.requests.add(work.id)) return s;
  ++state.users;
  ++state.workers;
  ++state.starting;
  return ok;
}

// Answers how many other transfers the unit has.
int32_t withdraw_request(const for_aio_work& work) {
  const AioLock lock;
  for_aio_state& state = *work.state;
  state.requests.collect(work.id);
  --state.users;
  --state.starting;
  return --state.workers;
}

// When the process has no thread to spare, it may have one after the transfers ahead have ended.
Status queue(for_aio_work work, void* id) {
  const for_aio_flags flags = work.arguments.flags;
  bool begun = false;
  work.creator = &this_thread;
  work.begun = &begun;
  for (int32_t limit = most_workers_of_unit;; limit = 1) {
    if (Status s = make_request(work, limit)) return s;
    if (flags & FOR_AIO_ID) store_variable(id, flags, FOR_AIO_ID_WIDTH_SHIFT, work.id);
    if (start_thread(aio__routine, &work)) break;
    if (withdraw_request(work) == 0 && limit == 1) return msg::out_of_memory;
  }
  AioLock().wait(aio_progress, [&] { return begun; });
  return ok;
}

int32_t refuse(const for_aio_work& work, Status status, const lub* unit, std::span<char> iomsg) {
  const auto [number, flags] = work.arguments;
  const bool asynchronous = unit != nullptr && unit->connected && unit->aio_state != nullptr;
  const bool taken = flags & (FOR_AIO_ERR | FOR_AIO_IOSTAT);
  Subject subject(number, unit);
  const bool named = asynchronous || (taken && unit != nullptr && unit->connected &&
                                      unit->preconnected != Preconnection::none);
  if (!named) std::snprintf(subject.file, sizeof subject.file, taken ? "Unknown" : "unknown");

  store_iostat(work, for__aio_error_handling({{status, false}, flags, iomsg}, subject));
  return int32_t(flags & FOR_AIO_ERR);
}

}  // namespace

Status begin_queued_statement(for_aio_work& work, lub*& unit) {
  unit = wait_for_unit(work);
  if (unit == nullptr || !unit->connected) return msg::async_not_allowed;
  if (unit->busy) return msg::recursive_io;
  if (needs_table(*unit)) take_table();
  work.in_statement = true;
  return ok;
}

void end_queued_statement(for_aio_work& work, lub& unit) {
  work.in_statement = false;
  end_hold(unit);
  if (needs_table(unit)) give_back_table();
}

}  // namespace tavrun

int32_t for_asynchronous(for_aio_statement* statement, int32_t unit, void* id, void* iostat,
                         for_aio_flags flags, ...) {
  using namespace tavrun;
  std::span<char> iomsg;
  if (flags & FOR_AIO_IOMSG) {
    std::va_list rest;
    va_start(rest, flags);
    char* const text = va_arg(rest, char*);
    iomsg = {text, va_arg(rest, uint64_t)};
    va_end(rest);
  }
  for__aio_init();
  const TableGuard table;
  const StateUser user(unit);
  const for_aio_work work = {user.state, statement, {unit, flags}, iostat};
  store_iostat(work, 0);
  const Status status = user.state != nullptr ? queue(work, id) : msg::async_not_allowed;
  return status == ok ? 0 : refuse(work, status, find_unit(unit), iomsg);
}
