// Reading and writing a unit one character at a time. Both use the buffer as the statements do, so
// each kind of transfer goes on where the other stopped.
#include <algorithm>
#include <cerrno>
#include <utility>

#include "tavrun/errsns.h"
#include "tavrun/portability.h"
#include "units/positioning/held_unit.h"
#include "units/records/buffer.h"
#include "units/records/input.h"
#include "units/records/output.h"
#include "units/statement/checks.h"
#include "units/table/file_table.h"

namespace tavrun {
namespace {

int64_t fail(int32_t io_err, int32_t sys_err = 0, int64_t result = FOR_PORT_FAILED) {
  for_errsns_load(io_err, sys_err, 0, 0, 0);
  return result;
}

int64_t fail_to_connect(const HeldUnit& held) {
  return held.failure() != ok ? fail(held.failure()) : fail(0, errno);
}

void leave_records(lub& unit) {
  unit.rec_number = unknown_record_number;
  unit.position_asis = unit.at_eof = false;
}

bool has_lines(const lub& unit) { return unit.formatted && unit.acc_sequential; }

// ---- Input

// The rest of a partly read record comes first.
int64_t next_unread_offset(const lub& unit) {
  if (!unit.read_partial) return logical_pos(unit);
  return unit.file_pos + (std::min(unit.buf_cursor, unit.rec_limit) - unit.buf_base);
}

int64_t take_character(lub& unit) {
  const int64_t position = next_unread_offset(unit);
  if (!move_unit_to(unit, position) || fill_buffer(unit, 1) != ok) return FOR_PORT_FAILED;
  if (unit.ra_left == 0) return FOR_PORT_END_OF_FILE;

  int64_t length = 1;
  if (*unit.ra_next == '\r' && (has_lines(unit) || !unit.seekable)) {
    if (fill_buffer(unit, 2) != ok) return FOR_PORT_FAILED;
    length += unit.ra_left > 1 && unit.ra_next[1] == '\n';
  }
  const auto character = uint8_t(unit.ra_next[length - 1]);
  unit.k_byte_pending = false;
  return move_unit_to(unit, position + length) ? int64_t{character} : int64_t{FOR_PORT_FAILED};
}

// ---- Output

Status continue_or_start_record(lub& unit) {
  if (owns_partial_record(unit)) return ok;
  if (Status s = start_record(unit)) return s;
  // Without the dos style, FORTRAN carriage control takes a character from every piece of a line.
  const bool needs_control = unit.carriage_control == CarriageControl::fortran &&
                             unit.file_kind == FileKind::standard_output &&
                             unit.file_info->in_mid_record() && !unit.options.dos_style;
  if (needs_control) *take_columns(unit, 1) = ' ';
  hold_partial_record(unit);
  return ok;
}

// On a standard stream a record that is still marked as partial goes out without a line end, which
// FORTRAN carriage control honours only in the standard style.
Status put_record(lub& unit, bool ends_line) {
  if (ends_line) {
    let_go_of_partial_record(unit);
  } else {
    hold_partial_record(unit);
  }
  unit.partial_pending = false;
  const bool std_style = std::exchange(unit.options.std_style, true);
  const Status status = end_text_record(unit);
  unit.options.std_style = std_style;
  let_go_of_partial_record(unit);
  return status;
}

Status put_text_character(lub& unit, char character) {
  if (Status s = require_writable(unit)) return s;
  // A STREAM record has no line end of its own, so there the line feed is a character as well.
  const bool ends_line = character == '\n';
  const bool stored = !ends_line || (unit.record_type == RecordType::stream &&
                                     unit.carriage_control == CarriageControl::none);
  if (stored && owns_partial_record(unit) && unit.buf_cursor >= unit.rec_limit) {
    if (Status s = put_record(unit, true)) return s;
  }
  if (Status s = continue_or_start_record(unit)) return s;
  if (stored) *take_columns(unit, 1) = character;
  return ends_line || unit.file_kind == FileKind::standard_output ? put_record(unit, ends_line)
                                                                  : ok;
}

}  // namespace
}  // namespace tavrun

using namespace tavrun;

int64_t __qzportlib_d_readchar(int64_t unit) {
  HeldUnit held(unit, StatementKind::read_character);
  if (!held.connect_standard_unit(OpenStatus::old)) return fail_to_connect(held);
  leave_records(*held);
  if (Status s = end_line_before_input(*held)) return fail(s);
  if (Status s = begin_reading(*held)) return fail(s);
  const int64_t result = take_character(*held);
  return result >= 0 ? result : fail(int32_t(result), 0, result);
}

int64_t __qzportlib_d_writechar(int64_t unit, int32_t character) {
  HeldUnit held(unit, StatementKind::text_write);
  if (!held.connect_standard_unit(OpenStatus::unknown)) return fail_to_connect(held);
  const auto byte = char(character);
  if (has_lines(*held)) {
    if (Status s = put_text_character(*held, byte)) return fail(s);
  } else if (for__write_output(*held, &byte, sizeof byte) != ok) {
    return fail(0);
  }
  leave_records(*held);
  return 0;
}
