// Units -5 to 99 have a slot each. All others hang in hash chains, in ascending order.
#include "units/table/unit_table.h"

#include <iterator>

#include "core/ending.h"
#include "core/environment.h"
#include "core/signal_deferral.h"
#include "units/async/async_units.h"
#include "units/connection/file_name.h"
#include "units/statement/internal_file.h"
#include "units/table/file_table.h"

namespace tavrun {
namespace {

constexpr uint32_t direct_slots = 105;
constexpr uint32_t hash_buckets = 521;
constinit lub* for__lub_table[direct_slots + hash_buckets];

constexpr int32_t preconnected_numbers[] = {FOR_UNIT_READ,  FOR_UNIT_ACCEPT, FOR_UNIT_TYPE,
                                            FOR_UNIT_PRINT, FOR_UNIT_STDERR, FOR_UNIT_STDIN,
                                            FOR_UNIT_STDOUT};
constinit lub preconnected_blocks[std::size(preconnected_numbers)] = {};
constinit bool preconnected_units_created = false;

// The blocks that this thread's internal-file statements have given back.
constinit thread_local lub* idle_internal_units = nullptr;

uint32_t slot_of(int32_t number) {
  const uint32_t key = uint32_t(number) - (number >= FOR_UNIT_INTERNAL ? FOR_UNIT_INTERNAL : 0);
  return key < direct_slots ? key : direct_slots + key % hash_buckets;
}

// The link that holds the unit's block, or the one where that block belongs.
lub*& link_of(int32_t number) {
  lub** link = &for__lub_table[slot_of(number)];
  while (*link != nullptr && uint32_t((*link)->unit) < uint32_t(number)) link = &(*link)->next;
  return *link;
}

lub* for__create_lub(int32_t number) {
  lub* unit = allocate<lub>();
  if (unit == nullptr) return nullptr;
  new (unit) lub{};
  unit->unit = number;
  return unit;
}

// A block that an earlier statement gave back has its buffers still.
lub* take_internal_unit() {
  lub* unit = idle_internal_units;
  if (unit == nullptr) return for__create_lub(FOR_UNIT_INTERNAL);
  idle_internal_units = unit->next;
  return unit;
}

// The block of a unit that the table was not seen to hold.
[[gnu::noinline]] Status enter_unit(int32_t number, StatementKind kind, lub*& unit) {
  for__preconnected_units_create();
  unit = find_unit(number);
  if (unit != nullptr) return ok;
  if (number < FOR_UNIT_INTERNAL && kind != StatementKind::open_newunit) return msg::invalid_unit;
  unit = for__create_lub(number);
  if (unit == nullptr) return msg::out_of_memory;
  lub*& link = link_of(number);
  unit->next = link;
  link = unit;
  return ok;
}

}  // namespace

void give_back_internal_unit(lub& unit) {
  close_internal_file(unit);
  unit.next = idle_internal_units;
  idle_internal_units = &unit;
}

lub* find_unit(int32_t number) {
  lub* unit = link_of(number);
  return unit != nullptr && unit->unit == number ? unit : nullptr;
}

Status find_or_enter_unit(int32_t number, StatementKind kind, lub*& unit) {
  unit = find_unit(number);
  return unit != nullptr ? ok : enter_unit(number, kind, unit);
}

// The stores that make a held block the statement's.
[[gnu::always_inline]] inline void begin_hold(lub& unit, for_io_stmt_block* block,
                                              StatementKind kind) {
  // Set once: a store on every statement would take the line from every other thread's cache.
  if (!for__l_exit_hand_decl.load(std::memory_order_relaxed)) [[unlikely]]
    for__l_exit_hand_decl.store(true, std::memory_order_relaxed);
  unit.busy = true;
  unit.stmt_kind = kind;
  unit.stmt_block = block;
  if (block != nullptr) block->unit = &unit;
  if (kind != StatementKind::inquire && kind != StatementKind::eof) {
    unit.rewound = kind == StatementKind::rewind;
  }
  unit.nml_read = unit.strip_crs = false;
  unit.iomsg = {};
  unit.pos_wanted = no_position_wanted;
}

Status for__acquire_lun(int32_t number, lub*& unit, for_io_stmt_block* block, StatementKind kind) {
  if (number == FOR_UNIT_INTERNAL) {
    unit = take_internal_unit();
    if (unit == nullptr) return msg::out_of_memory;
  } else if (aio_in_use) [[unlikely]] {
    if (Status s = for__aio_acquire_lun(number, kind, unit)) return s;
  } else {
    if (another_thread_ends()) [[unlikely]]
      wait_out_the_end();
    if (Status s = find_or_enter_unit(number, kind, unit)) return s;
    if (unit->busy) return msg::recursive_io;
  }
  begin_hold(*unit, block, kind);
  return ok;
}

lub* acquire_ready_unit(int32_t number, for_io_stmt_block* block, StatementKind kind) {
  const bool ending = for__ending.owner.load(std::memory_order_relaxed) != 0;
  if (aio_in_use || ending || number == FOR_UNIT_INTERNAL) [[unlikely]]
    return nullptr;
  lub* const unit = link_of(number);
  if (unit == nullptr || unit->unit != number || unit->busy || !unit->connected) return nullptr;
  if (unit->file_info != nullptr && unit->file_info->has_partial_record()) return nullptr;
  begin_hold(*unit, block, kind);
  return unit;
}

lub* acquire_idle_internal_unit(for_io_stmt_block* block, StatementKind kind) {
  lub* unit = idle_internal_units;
  if (unit == nullptr) [[unlikely]]
    return nullptr;
  idle_internal_units = unit->next;
  begin_hold(*unit, block, kind);
  return unit;
}

void reset_unit(lub& unit) {
  const DeferSignals until_relinked;  // the exit handler finds its way by `unit` and `next`
  const lub old = unit;
  unit = lub{};
  unit.unit = old.unit;
  unit.next = old.next;
  unit.aio_state = old.aio_state;
  unit.busy = old.busy;
  unit.stmt_kind = old.stmt_kind;
  unit.stmt_flags = old.stmt_flags;
  unit.stmt_block = old.stmt_block;
  unit.iomsg = old.iomsg;
  unit.saved_errno = old.saved_errno;
  if (old.preconnected != Preconnection::none) unit.preconnected = Preconnection::standard_stream;
}

void for__deallocate_lub(lub& unit) {
  detach_aio_state(unit);
  unlink_statement(unit);
  free_unit_memory(unit);
  if (unit.preconnected == Preconnection::none) {
    link_of(unit.unit) = unit.next;
    for__free_vm(&unit);
    return;
  }
  reset_unit(unit);
  unit.busy = false;
  unit.stmt_flags = 0;
  unit.reset_preconnected = true;
}

lub* for__get_next_lub(const lub* previous) {
  if (previous != nullptr && previous->next != nullptr) return previous->next;
  for (size_t slot = previous ? slot_of(previous->unit) + 1 : 0; slot < std::size(for__lub_table);
       ++slot) {
    if (for__lub_table[slot] != nullptr) return for__lub_table[slot];
  }
  return nullptr;
}

void for__preconnected_units_create() {
  if (preconnected_units_created) return;
  preconnected_units_created = true;
  lub* unit = preconnected_blocks;
  for (int32_t number : preconnected_numbers) {
    unit->unit = number;
    const bool named = number >= 0 && getenv_for_unit("FORT", number) != nullptr;
    unit->preconnected = named ? Preconnection::named : Preconnection::standard_stream;
    link_of(number) = unit++;
  }
}

void free_idle_internal_units() {
  while (lub* unit = idle_internal_units) {
    idle_internal_units = unit->next;
    free_unit_memory(*unit);
    for__free_vm(unit);
  }
}

}  // namespace tavrun
