// The BACKSPACE statement.
#include <algorithm>

#include "tavrun/positioning.h"
#include "units/positioning/form.h"
#include "units/positioning/previous_record.h"
#include "units/records/buffer.h"
#include "units/records/input.h"
#include "units/records/layouts.h"
#include "units/records/output.h"

namespace tavrun {
namespace {

constexpr StatementForm backspace_form =
    positioning_form(StatementKind::backspace, "for_backspace", 399);

Status check_movable(const lub& unit) {
  if (unit.organization != Organization::sequential ||
      (unit.acc_direct && !unit.options.dos_style)) {
    return with_iostat(msg::backspace_error, msg::needs_sequential);
  }
  return unit.seekable ? ok : with_iostat(msg::backspace_error, msg::needs_disk_file);
}

// Whether the record number can stand in for a search. POS= moves among lines without counting.
bool counts_records(const lub& unit) {
  return unit.rec_number >= 0 && unit.file_kind != FileKind::blocked_sequential &&
         !(unit.acc_stream && has_terminator(unit.record_type));
}

// Lowers `position` to where the unit is to stand.
bool find_target(lub& unit, int64_t& position) {
  // ENDFILE leaves the unit in front of its end-file record, which BACKSPACE then counts as passed.
  if (unit.at_eof) return unit.options.compat_defaults || find_end_of_data(unit, position);
  if (!counts_records(unit) || unit.rec_number > 2) return find_previous_record(unit, position);
  if (unit.rec_number == 2) position = 0;
  return true;
}

Status move_back(lub& unit) {
  if (Status s = finish_writing(unit)) return s;
  if (finish_input_record(unit) != ok || (!unit.ra_held && !follow_descriptor(unit))) {
    return msg::backspace_error;
  }

  const int64_t origin = logical_pos(unit);
  int64_t target = origin;
  const bool found = find_target(unit, target);
  if (!move_unit_to(unit, found ? target : origin) || !found) return msg::backspace_error;
  if (target == origin) return ok;

  unit.rec_number =
      unit.rec_number < 0 ? unknown_record_number : std::max<int64_t>(unit.rec_number - 1, 1);
  unit.position_asis = false;
  return ok;
}

Status backspace_unit(lub& unit) {
  if (!unit.connected) return ok;
  if (Status s = write_held_records(unit)) return s;
  if (unit.acc_stream && !unit.formatted) return msg::backspace_on_unformatted_stream;

  // Stepping back from the end of the file takes no movement, so any unit can do it.
  const Status refusal = check_movable(unit);
  if (refusal != ok && !unit.at_eof) return refusal;
  if (refusal == ok) {
    if (Status s = move_back(unit)) return s;
  }
  note_moved_by_program(unit);
  return ok;
}

}  // namespace
}  // namespace tavrun

int32_t for_backspace(for_io_stmt_block* block, int32_t unit, for_io_stmt_flags flags, ...) {
  using namespace tavrun;
  const Call call = {block, unit, flags, TAVRUN_EXTENDED_KEYWORDS(flags, flags)};
  return run_statement(call, backspace_form, backspace_unit);
}
