// The FIND and DELETE statements, which name a record of a direct-access file.
#include <cstring>

#include "tavrun/positioning.h"
#include "units/positioning/form.h"
#include "units/records/buffer.h"
#include "units/records/descriptor.h"
#include "units/records/layouts.h"
#include "units/statement/checks.h"

namespace tavrun {
namespace {

// Both entry points hand run_statement a callback that receives the held unit. FIND and DELETE
// share one way to the record, which checks its number, writes what the unit holds and moves unit
// and descriptor to the record's offset. DELETE then overwrites the record in place, and both
// finish by updating the associated variable.
constexpr StatementForm find_form = positioning_form(StatementKind::find, "for_find", 352);
constexpr StatementForm delete_form =
    positioning_form(StatementKind::delete_record, "for_delete", 358);

// A failure to get there is `seek_failure`.
Status go_to_record(lub& unit, int64_t record, Status seek_failure) {
  if (Status s = check_record_number(unit, record)) return s;
  if (Status s = write_held_records(unit)) return s;
  // Records count from 1 and each takes recl bytes: with a recl of 100, record 3 starts at (3 - 1)
  // * 100 = 200.
  const int64_t offset = (record - 1) * int64_t(unit.recl);
  if (!move_unit_to(unit, offset) || !point_descriptor_at(unit, offset)) return seek_failure;
  // Set only once both moves have succeeded, so a failed one returns before the new number is
  // stored.
  unit.rec_number = record;
  unit.position_asis = false;
  return ok;
}

Status find_record(lub& unit, int64_t record) {
  // DEFINE FILE gives a unit direct access before it is connected.
  if (!unit.acc_direct) return msg::open_required;
  if (!unit.connected) {
    const ImplicitOpen how = {Access::direct, OpenStatus::unknown, Form::unformatted};
    if (Status s = connect_implicitly(unit, how)) return s;
  }
  if (Status s = go_to_record(unit, record, msg::find_error)) return s;
  return update_associated_variable(unit);
}

Status check_deletable(const lub& unit) {
  if (Status s = require_writable(unit)) return s;
  // The current-record form is accepted for keyed access alone. Without that flag the organization
  // is tested before the access, so open_required is reported only for a relative file.
  if (unit.has_flag(FOR_IO_CURRENT_RECORD)) return unit.acc_keyed ? ok : msg::delete_error;
  if (unit.organization != Organization::relative) return msg::delete_error;
  return unit.acc_direct ? ok : msg::open_required;
}

Status delete_record(lub& unit, int64_t record) {
  if (Status s = check_deletable(unit)) return s;
  if (Status s = go_to_record(unit, record, msg::delete_error)) return s;
  // This has to precede the memset, which reuses the buffer from buf_base on.
  if (Status s = for__flush_readahead(unit)) return s;

  std::memset(unit.buf_base, pad_byte(unit), unit.recl);
  // The mark replaces the first pad byte, so the record written is still exactly recl bytes long.
  if (unit.options.compat_defaults) *unit.buf_base = record_deleted_mark;
  if (!write_bytes(unit, unit.buf_base, unit.recl) || !point_descriptor_at(unit, unit.file_pos)) {
    return msg::delete_error;
  }
  count_record(unit);
  return update_associated_variable(unit);
}

}  // namespace
}  // namespace tavrun

int32_t for_find(for_io_stmt_block* block, int32_t unit, for_io_stmt_flags flags, int64_t record,
                 ...) {
  using namespace tavrun;
  const Call call = {block, unit, flags, TAVRUN_EXTENDED_KEYWORDS(flags, record)};
  return run_statement(call, find_form, [record](lub& held) { return find_record(held, record); });
}

int32_t for_delete(for_io_stmt_block* block, int32_t unit, for_io_stmt_flags flags, int64_t record,
                   ...) {
  using namespace tavrun;
  const Call call = {block, unit, flags, TAVRUN_EXTENDED_KEYWORDS(flags, record)};
  return run_statement(call, delete_form,
                       [record](lub& held) { return delete_record(held, record); });
}
