// The table of units: finding a unit's block, holding it for one statement and giving it back.
#pragma once

#include "units/async/async_units.h"
#include "units/lub.h"

namespace tavrun {

// The units that are preconnected to standard output or standard error.
inline constexpr int32_t standard_output_units[] = {FOR_UNIT_STDOUT, FOR_UNIT_TYPE, FOR_UNIT_STDERR,
                                                    FOR_UNIT_PRINT};

// Holds the unit, whose block is made if it has none, and links it with `block`, which may be
// null. FOR_UNIT_INTERNAL gives a fresh block each time. Fails with msg::invalid_unit,
// msg::recursive_io or msg::out_of_memory.
[[nodiscard]] Status for__acquire_lun(int32_t number, lub*& unit, for_io_stmt_block* block,
                                      StatementKind kind);

// Holds a block that an earlier internal-file statement of this thread gave back, as
// for__acquire_lun(FOR_UNIT_INTERNAL, ...) would, without a call to make one: null if the thread
// has none at hand, and the caller then goes that way.
lub* acquire_idle_internal_unit(for_io_stmt_block* block, StatementKind kind);

// The first step of acquiring an external unit, in which no thread waits for another.
[[nodiscard]] Status find_or_enter_unit(int32_t number, StatementKind kind, lub*& unit);

// for__acquire_lun() for the common statement on an external unit: the unit has a block, is
// connected, idle and without asynchronous I/O, and no other unit has left a partial record on its
// file. Null, with nothing done, for any other; the caller then goes the general way.
lub* acquire_ready_unit(int32_t number, for_io_stmt_block* block, StatementKind kind);

// Ends the hold on a unit without a connection by removing its block. A preconnected unit's block
// is reset instead.
void for__deallocate_lub(lub& unit);

// Keeps an internal file's block for the thread's next internal-file statement.
void give_back_internal_unit(lub& unit);

// The statement's control block no longer names the unit, nor the unit the block.
inline void unlink_statement(lub& unit) {
  if (unit.stmt_block != nullptr) unit.stmt_block->unit = nullptr;
  unit.stmt_block = nullptr;
}

// The last step of releasing any unit, in which no thread waits for another. The common statement
// ends with these few stores, inline.
inline void end_hold(lub& unit) {
  if (unit.closing) [[unlikely]]
    return for__deallocate_lub(unit);
  unlink_statement(unit);
  if (unit.modes_changed != 0) unit.modes = unit.saved_modes;
  unit.modes_changed = 0;
  unit.busy = false;
  if (unit.is_internal()) give_back_internal_unit(unit);
}

// Ends the statement's hold and puts back the modes that it changed. The block of an internal
// file, and one that is `closing`, must not be used afterwards.
inline void for__release_lun(lub& unit) {
  if (aio_in_use && !unit.is_internal()) [[unlikely]]
    return for__aio_release_lun(unit);
  end_hold(unit);
}

// Returns a block without a connection to all zeros. It keeps its number, its place in the table,
// its asynchronous state and the statement that holds it.
void reset_unit(lub& unit);

// The unit's block, not acquired; null when it has none.
lub* find_unit(int32_t number);

// The block that follows `previous` in the table, or the first one after null. Null at the end.
lub* for__get_next_lub(const lub* previous);

// Makes units -4 to -1, 0, 5 and 6 preconnected, unless that has been done.
void for__preconnected_units_create();

// A number for NEWUNIT= that no unit has and that fits a variable of `type`.
[[nodiscard]] Status for__get_free_newunit(int32_t& number, int type);

// Frees the blocks that this thread keeps for internal files.
void free_idle_internal_units();

}  // namespace tavrun
