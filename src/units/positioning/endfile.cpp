// The ENDFILE statement.
#include "tavrun/positioning.h"
#include "units/positioning/form.h"
#include "units/positioning/previous_record.h"
#include "units/records/buffer.h"
#include "units/records/carriage_control.h"
#include "units/records/descriptor.h"
#include "units/records/layouts.h"
#include "units/records/output.h"
#include "units/table/file_table.h"

namespace tavrun {
namespace {

constexpr StatementForm endfile_form = [] {
  StatementForm form = positioning_form(StatementKind::endfile, "for_endfile", 296);
  form.implicit_open = {Access::sequential, OpenStatus::unknown, Form::unformatted};
  return form;
}();

bool can_be_ended(const lub& unit) {
  if (unit.blocked || unit.binary || (unit.acc_direct && unit.options.dos_style)) return true;
  if (unit.formatted) return !unit.acc_keyed;
  return unit.record_type != RecordType::fixed && !has_terminator(unit.record_type);
}

Status cut_file(lub& unit) {
  unit.truncate_after_write = false;
  return truncate_file(unit) ? ok : msg::endfile_error;
}

Status put_end_file_record(lub& unit) {
  if (Status s = start_record(unit)) return s;
  if (unit.record_type == RecordType::segmented) unit.buf_cursor -= segment_word_size;
  if (unit.formatted && unit.carriage_control == CarriageControl::fortran) {
    *take_columns(unit, 1) = ' ';
  }
  *take_columns(unit, 1) = end_file_byte;
  if (Status s = unit.formatted ? for__put_sf(unit) : for__put_su(unit)) return s;
  return write_held_records(unit);
}

// The unit stays in front of the record, so that the next one written takes its place.
Status mark_end_of_file(lub& unit) {
  if (unit.readonly) return msg::write_error;  // held back, the record would fail CLOSE too
  if (!follow_descriptor(unit)) return msg::endfile_error;
  const int64_t position = logical_pos(unit);
  notice_open_end_file_line(unit);
  const for_file_info line_state = unit.formatted ? *unit.file_info : for_file_info{};
  Status status = put_end_file_record(unit);
  if (unit.seekable) {
    if (status == ok && !move_unit_to(unit, position)) status = msg::endfile_error;
    if (unit.formatted) *unit.file_info = line_state;
  }
  if (status != ok) {
    // Left in the buffer or in the file, the record would hide those that are written next.
    empty_buffer(unit);
    take_back_output(unit, position);
    return status;
  }
  unit.position_asis = false;
  if (unit.seekable) unit.truncate_after_write = ends_at_last_write(unit);
  return ok;
}

// A READ that met the end of a blocked file has passed its end byte.
bool return_to_end_of_blocks(lub& unit) {
  const bool may_have_passed_it = unit.file_kind == FileKind::blocked_sequential && unit.seekable &&
                                  !unit.write_only && !unit.blocked_write_pending;
  if (!may_have_passed_it) return true;
  const int64_t origin = logical_pos(unit);
  int64_t end = origin;
  const bool found = find_end_of_data(unit, end);
  return move_unit_to(unit, found ? end : origin) && found;
}

Status end_file(lub& unit) {
  if (Status s = write_held_records(unit)) return s;
  if (!can_be_ended(unit) || !return_to_end_of_blocks(unit)) return msg::endfile_error;
  if (Status s = for__flush_readahead(unit)) return s;
  // Among bytes without records an end-file record would be read back as data, so that a READ
  // that should meet the end of the file would get a byte that the program never wrote.
  const bool plain_bytes =
      !unit.formatted && !unit.blocked && unit.record_type == RecordType::stream;
  const bool marks = writes_end_file_records(unit) && !plain_bytes;
  if (Status s = marks ? mark_end_of_file(unit) : cut_file(unit)) return s;

  // A blocked file that has any bytes left has lost the one that ends it.
  if (unit.file_kind == FileKind::blocked_sequential && !unit.readonly) {
    unit.blocked_write_pending = marks || unit.file_pos != 0;
  }
  // With or without an end-file record in front of it, the unit has reached its end of file: a
  // BACKSPACE that follows moves back over that end alone, and the next record written replaces it.
  unit.at_eof = true;
  return ok;
}

}  // namespace
}  // namespace tavrun

int32_t for_endfile(for_io_stmt_block* block, int32_t unit, for_io_stmt_flags flags, ...) {
  using namespace tavrun;
  const Call call = {block, unit, flags, TAVRUN_EXTENDED_KEYWORDS(flags, flags)};
  return run_statement(call, endfile_form, end_file);
}
