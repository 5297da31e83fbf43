// Sequential output: starting a record in the buffer, filling it, and framing it for the file.
#pragma once

#include <algorithm>
#include <atomic>
#include <cstring>

#include "units/lub.h"
#include "units/records/buffer.h"
#include "units/records/layouts.h"
#include "units/table/file_table.h"

namespace tavrun {

// Whether the unit's records are lines that end in a line feed alone, with no carriage control
// to translate: then a record starts at rec_start, and has room for its line feed behind rec_limit.
inline bool has_plain_lines(const lub& unit) {
  return unit.record_type == RecordType::stream_lf &&
         unit.carriage_control != CarriageControl::fortran;
}

// Gives back input read ahead and starts a record behind those that are held: buf_cursor,
// tab_origin and high_water stand at its first data byte, rec_limit behind its last. The room is
// not filled with anything. A SEGMENTED record starts as a first segment.
[[nodiscard]] Status start_any_record(lub& unit);
[[nodiscard]] inline Status start_record(lub& unit) {
  if (!has_plain_lines(unit) || unit.ra_held) [[unlikely]]
    return start_any_record(unit);
  unit.buf_cursor = unit.tab_origin = unit.high_water = unit.rec_start;
  unit.rec_limit = unit.rec_start + unit.recl - 1;
  unit.write_pending = true;
  return ok;
}

// start_record() for a VARIABLE unit whose buffer is in output use, as the common unformatted
// record needs it: its data may take at most `most` bytes.
inline void start_variable_record(lub& unit, size_t most) {
  char* const data = unit.rec_start + length_word_size;
  unit.buf_cursor = unit.tab_origin = unit.high_water = data;
  unit.rec_limit = data + std::min(unit.recl - 2 * length_word_size, most);
  unit.write_pending = true;
}

// The same, unless non-advancing output has left the unit a record: then T counts from the cursor.
[[nodiscard]] Status start_or_continue_output(lub& unit);

// Makes sure that `count` bytes from buf_cursor on lie in the record, which grows if it may.
// Fails with msg::record_overflow.
[[nodiscard]] Status grow_record(lub& unit, size_t count);
[[nodiscard]] inline Status make_room(lub& unit, size_t count) {
  return count <= size_t(unit.rec_limit - unit.buf_cursor) ? ok : grow_record(unit, count);
}

// Takes `width` columns at buf_cursor, for which make_room() has answered ok, into a formatted
// record. The caller fills them all. Columns that were skipped on the way become blanks.
inline char* take_columns(lub& unit, size_t width) {
  char* const field = unit.buf_cursor;
  if (field > unit.high_water) std::memset(unit.high_water, ' ', field - unit.high_water);
  unit.buf_cursor = field + width;
  if (unit.buf_cursor > unit.high_water) unit.high_water = unit.buf_cursor;
  return field;
}

// Appends `text` at buf_cursor to a formatted record.
[[nodiscard]] inline Status put_text(lub& unit, std::string_view text) {
  if (Status s = make_room(unit, text.size())) return s;
  if (!text.empty()) std::memcpy(take_columns(unit, text.size()), text.data(), text.size());
  return ok;
}

// These frame the record and write it, or hold it back if the unit is buffered. A formatted
// record ends at high_water, an unformatted one at buf_cursor. A record whose write fails is
// dropped. Neither counts the record nor starts another.
[[nodiscard]] Status for__put_sf(lub& unit);
[[nodiscard]] Status for__put_su(lub& unit);

// The last step of both, for bytes from rec_start to `end` that are framed already.
[[nodiscard]] inline Status hand_over_record(lub& unit, char* end) {
  unit.write_pending = false;
  // The file is cut first, so that a failure leaves no record behind that was reported as failed.
  if (unit.truncate_after_write) [[unlikely]] {
    if (Status s = truncate_if_due(unit)) return s;
  }
  const bool two_more_fit = size_t(end - unit.buf_base) + 2 * unit.recl < unit.buf_size;
  if (!unit.buffered || !two_more_fit) [[unlikely]]
    return write_through(unit, end);
  std::atomic_signal_fence(std::memory_order_release);
  unit.rec_start = end;
  return ok;
}

// for__put_su() for a VARIABLE record: its length words go before and behind its data.
[[nodiscard]] inline Status put_variable_record(lub& unit) {
  const auto length = int32_t(unit.buf_cursor - unit.rec_start - length_word_size);
  store_length_word(unit, unit.rec_start, length);
  store_length_word(unit, unit.buf_cursor, length);
  return hand_over_record(unit, unit.buf_cursor + length_word_size);
}

// for__put_sf as a WRITE ends a record: `partial_pending` keeps a line open under FORTRAN
// carriage control too, and the record is counted. The common record of a file, a plain line that
// no other unit's line precedes and that is not to be continued, only gets its line feed.
[[nodiscard]] Status end_any_text_record(lub& unit);
[[nodiscard]] inline Status end_text_record(lub& unit) {
  const bool plain = has_plain_lines(unit) && unit.file_kind != FileKind::standard_output &&
                     !unit.partial_pending && !unit.file_info->line_open();
  if (!plain) [[unlikely]]
    return end_any_text_record(unit);
  *unit.high_water = '\n';
  if (Status s = hand_over_record(unit, unit.high_water + 1)) return s;
  count_record(unit);
  return ok;
}

// Writes out the partial record that some unit has left on this unit's file, if any. It keeps its
// line end only if it is this unit's own, or if the program ends: another unit's record leaves the
// line open for its owner's next record.
[[nodiscard]] Status write_partial_record(lub& unit, bool program_ends = false);

// Writes the line feed that FORTRAN carriage control owes this unit's file, if any.
[[nodiscard]] Status end_open_line(lub& unit);

// All that a unit owes its file before it reads, moves or closes: the end byte of the blocked
// layout, the end of a line that it left open, and the held records.
[[nodiscard]] Status finish_writing(lub& unit);

// Brings a stream unit to the POS= of its statement, if there is one. A failed seek is
// `seek_failure`.
[[nodiscard]] Status move_to_wanted_position(lub& unit, Status seek_failure);
[[nodiscard]] inline Status seek_to_requested_position(lub& unit, Status seek_failure) {
  return unit.pos_wanted == no_position_wanted ? ok : move_to_wanted_position(unit, seek_failure);
}

}  // namespace tavrun
