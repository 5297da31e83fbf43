// What asynchronous I/O adds to the life of a unit. Of all this, a program without asynchronous
// units meets only the test of `aio_in_use`.
#pragma once

#include <optional>

#include "units/lub.h"

namespace tavrun {

// Set by the first OPEN with ASYNCHRONOUS='YES', before there is any worker, and never cleared.
inline constinit bool aio_in_use = false;

// Makes a unit that the caller holds asynchronous, unless it is. It stays so until a statement
// leaves it unconnected.
[[nodiscard]] Status attach_aio_state(lub& unit);

// The reverse. Statements that were waiting for the unit look for it afresh.
void detach_aio_state(lub& unit);

// Once `aio_in_use` is set, these two stand in for find_or_enter_unit() and end_hold() on all
// external units. The first waits for the statements that have arrived before, and fails with
// msg::recursive_io where that would be for ever.
[[nodiscard]] Status for__aio_acquire_lun(int32_t number, StatementKind kind, lub*& unit);
void for__aio_release_lun(lub& unit);

// Whether this thread is running a queued transfer.
bool on_worker();

// Whether the unit is held by a statement that this thread cannot wait for.
bool is_in_mid_statement(const lub& unit);

// INQUIRE's PENDING= for a unit that the caller holds. Fails with msg::id_out_of_range.
[[nodiscard]] Status is_pending(const lub& unit, std::optional<int64_t> id, bool& pending);

// For looking at the tables or at units without holding one: keeps other threads' statements out.
class TableGuard {
 public:
  TableGuard();
  TableGuard(const TableGuard&) = delete;
  TableGuard& operator=(const TableGuard&) = delete;
  ~TableGuard();

 private:
  const bool taken_ = aio_in_use;
};

// At the end of the program: waits for the outstanding transfers. After a signal, or on a worker,
// it stops the program's thread and gives up on transfers that make no progress.
void for__aio_release(bool after_signal);

// Whether the unit is still another thread's after for__aio_release(), and must be left alone.
bool is_abandoned(const lub& unit);

}  // namespace tavrun
