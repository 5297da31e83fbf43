// The CLOSE statement, and the closing that the end of the program and a new OPEN share with it.
#include "units/connection/close.h"

#include <unistd.h>

#include <optional>
#include <utility>

#include "core/ending.h"
#include "core/signal_deferral.h"
#include "units/async/async_units.h"
#include "units/connection/dispositions.h"
#include "units/connection/open_spec.h"
#include "units/records/buffer.h"
#include "units/records/descriptor.h"
#include "units/records/output.h"
#include "units/statement/frame.h"
#include "units/statement/io_return.h"
#include "units/table/file_table.h"

namespace tavrun {
namespace {

struct for_close_spec_block {
  Disposition disposition;
  std::span<char> iomsg;
};

Status for__close_args(KeyedList list, for_close_spec_block& spec) {
  spec.iomsg = for__find_iomsg(list);
  while (!list.at_end()) {
    for_item_info item;
    int keyword = 0;
    if (Status s = for__key_desc_ret_item(list, item, keyword)) return s;
    if (keyword == FOR_KEY_IOMSG) continue;
    if (keyword != FOR_KEY_DISPOSE) return msg::invalid_argument;
    const std::optional<uint8_t> code = code_of(item, keyword);
    if (!code) return msg::bad_close_keyword_value;
    spec.disposition = Disposition{*code};
  }
  return ok;
}

// Each step is tried even when the one before has failed.
bool write_all_that_is_owed(lub& unit, bool program_ends) {
  const bool partial_written = write_partial_record(unit, program_ends) == ok;
  if (finish_writing(unit) == ok) return partial_written;
  const int32_t cause = unit.saved_errno;
  if (write_held_records(unit) == ok) unit.saved_errno = cause;
  return false;
}

bool leave_descriptor(lub& unit) {
  const bool unlocked = unit.share_mode == ShareMode::unset || set_share_lock(unit, false);
  if (unit.owns_descriptor) return close_descriptor(unit) && unlocked;
  // The next reader of a standard stream goes on where this one stopped.
  return for__flush_readahead(unit) == ok && unlocked;
}

void forget_connection(lub& unit) {
  unit.connected = false;
  for__rm_from_lf_table(unit);
  for__free_vm(const_cast<char*>(unit.file_name));
  free_unit_memory(unit);
  reset_unit(unit);
}

// Cuts a sequential file where `offset` lies. Answers whether that was done.
bool cut_file_at(lub& unit, int64_t offset) {
  return unit.seekable && unit.acc_sequential && move_descriptor(unit, offset, SEEK_SET) &&
         truncate_file(unit);
}

// The statement that holds the unit will never end, but the records before it were complete: they
// are written, and what has reached the file of the statement's own record is cut off, as that of
// a record whose write failed. A signal may have come before the unit could count the bytes of its
// last write, so the file is cut where the write or the record began.
Status rescue_held_records(lub& unit) {
  if (!unit.connected) return ok;
  // What went down a pipe cannot be taken back, and is not written twice.
  if (std::exchange(unit.writing_held, false) && !cut_file_at(unit, unit.writing_held_from))
    return ok;
  unit.write_pending = false;
  Status status = write_held_records(unit) == ok ? ok : msg::close_error;
  if (std::exchange(unit.record_in_file, false) && !cut_file_at(unit, unit.record_in_file_from))
    status = msg::close_error;
  return status;
}

// The steps of closing that still need the unit's file. A unit that they leave connected has
// refused the disposition; any other that they leave has no connection but still its file's name.
// At the end of the program no unit can continue a partial record, so it is ended.
Status close_file(Disposition disposition, lub& unit, bool program_ends = false) {
  if (Status s = set_disposition(unit, disposition, !unit.no_write)) return s;
  Status status = ok;
  if (!write_all_that_is_owed(unit, program_ends)) status = msg::close_error;
  unit.connected = false;
  if (!leave_descriptor(unit)) status = msg::close_error;
  if (Status s = dispose_of_file(unit)) status = s;
  return status;
}

// The CLOSE statement's own work. A failure to close leaves its site in `failure`, with the name
// of the file, for the statement to report once the unit has been forgotten and released.
Status close_statement(lub& held, Disposition disposition, std::optional<ErrorSite>& failure) {
  const Status status = close_file(disposition, held);
  if (held.connected) return status;
  if (status != ok) {
    failure = site_of(held);
    held.saved_errno = 0;
  }
  forget_connection(held);
  return status;
}

}  // namespace

Status for__close_proc(Disposition disposition, lub& unit) {
  const Status status = close_file(disposition, unit);
  if (!unit.connected) forget_connection(unit);
  return status;
}

void discard_connection(lub& unit) {
  // The caller reports the failure that brought it here; these could only hide it.
  if (unit.owns_descriptor) {
    const int32_t cause = unit.saved_errno;
    if (!close_descriptor(unit)) unit.saved_errno = cause;
    if (unit.disp_scratch) unlink(unit.file_name);
  }
  forget_connection(unit);
}

void close_all_units() {
  const TableGuard table;
  Status failure = ok;
  std::optional<ErrorSite> failed;
  for (lub *unit = for__get_next_lub(nullptr), *next = nullptr; unit != nullptr; unit = next) {
    next = for__get_next_lub(unit);
    if (is_abandoned(*unit)) continue;
    // Closing a pipe can block for ever, and the program must stay stoppable meanwhile.
    const DeferSignals until_closed(unit->seekable);
    wait_while_io_thread_holds(unit->busy);  // one that goes on beside the end
    const bool in_mid_statement = std::exchange(unit->busy, true);
    const bool closes = !in_mid_statement && unit->connected;
    Status status = in_mid_statement ? rescue_held_records(*unit) : ok;
    if (closes) status = close_file(Disposition::unset, *unit, true);
    if (status != ok && failure == ok) {
      failure = status;
      failed = site_of(*unit);
      failed->flags = 0;  // no statement of the program's takes it
      failed->iomsg = {};
    }
    if (closes) forget_connection(*unit);
    if (!in_mid_statement) for__deallocate_lub(*unit);
  }
  free_idle_internal_units();
  if (failure != ok) take_error_exit(*failed, failure);
}

}  // namespace tavrun

int32_t for_close(for_io_stmt_block* block, int32_t unit, for_io_stmt_flags flags,
                  const for_key_desc* keys, const uint64_t* slots) {
  using namespace tavrun;
  for_close_spec_block spec = {};
  const Status gathered = for__close_args({keys, slots}, spec);
  const Call call = {block, unit, flags, {}, spec.iomsg};
  std::optional<ErrorSite> failure;
  Status failed = ok;
  const int32_t result = run_statement(call, {StatementKind::close}, [&](lub& held) {
    if (held.connected) {
      if (gathered != ok) return gathered;
      failed = close_statement(held, spec.disposition, failure);
      if (failed != ok) return failure ? ok : failed;
    }
    held.closing = !held.is_internal();
    return ok;
  });
  return failure ? take_error_exit(*failure, failed) : result;
}
