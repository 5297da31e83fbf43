// Sequential input: finding the next record and taking off its framing.
#pragma once

#include <algorithm>

#include "units/lub.h"
#include "units/records/buffer.h"
#include "units/records/layouts.h"

namespace tavrun {

// Makes the next record current: its data lies from buf_cursor to rec_limit. Fails with
// msg::end_of_file, also for an end-file record. It does not count a record that it delivers.
//   STREAM:     the record is whatever the buffer holds from the unit's position on.
//   SEGMENTED:  it is one segment, and starts with the control word.
//   VARIABLE:   it is as much of the first subrecord as the buffer holds; see read_record_data().
[[nodiscard]] Status for__get_s(lub& unit);

// for__get_s as a READ starts on a record: T counts from its start, and it is counted.
[[nodiscard]] inline Status read_next_record(lub& unit) {
  if (Status s = for__get_s(unit)) return s;
  unit.tab_origin = unit.buf_cursor;
  count_record(unit);
  return ok;
}

// read_next_record() for the common unformatted record: VARIABLE, of one subrecord, and whole in
// the buffer, which is in input use. False, with nothing done, for any other record, which that
// routine reads as usual, or reports.
[[nodiscard]] inline bool read_whole_variable_record(lub& unit) {
  if (unit.record_type != RecordType::variable || !unit.ra_held || unit.file_info != nullptr ||
      unit.piece_open || unit.more_pieces || unit.ra_left < length_word_size) {
    return false;
  }
  const int32_t word = load_length_word(unit, unit.ra_next);
  const size_t size = size_t(word) + 2 * length_word_size;
  if (word < 0 || size > std::min({unit.ra_left, unit.buf_size, longest_buffered_record(unit)})) {
    return false;
  }
  if (length_of(load_length_word(unit, unit.ra_next + size - length_word_size)) != size_t(word) ||
      (word == 1 && unit.ra_next[length_word_size] == end_file_byte)) {
    return false;
  }
  unit.end_file_record_met = false;
  unit.buf_cursor = unit.tab_origin = unit.ra_next + length_word_size;
  unit.rec_limit = unit.buf_cursor + word;
  unit.ra_next += size;
  unit.ra_left -= size;
  unit.pending_x = 0;
  count_record(unit);
  return true;
}

// Whether the record just read is a STREAM that may end with the buffer rather than with its file.
bool stream_record_may_go_on(const lub& unit);

// Reads on until a STREAM record has `length` bytes from tab_origin on, or the file ends. The
// cursor is at tab_origin afterwards.
[[nodiscard]] Status extend_stream_record(lub& unit, size_t length);

// Copies the next `count` bytes of the current record. It follows a VARIABLE record through its
// subrecords and a STREAM through the file; what is larger than the buffer goes straight to
// `into`. Fails with msg::too_much_data when the record ends first.
[[nodiscard]] Status read_record_data(lub& unit, char* into, size_t count);

// Reads the next FIXED record past the buffer, into `recl` bytes of the caller's. It is not
// counted.
[[nodiscard]] Status read_fixed_record_into(lub& unit, char* into);

// Passes what is left of a VARIABLE record that was not in the buffer as a whole, and checks its
// length words. Every unformatted READ ends with this.
[[nodiscard]] Status skip_open_pieces(lub& unit);
[[nodiscard]] inline Status finish_input_record(lub& unit) {
  return unit.piece_open || unit.more_pieces ? skip_open_pieces(unit) : ok;
}

// Puts the buffer in input use, after writing all that the unit owes its file.
[[nodiscard]] Status begin_reading(lub& unit);

// In input use: reads until at least `count` bytes lie at ra_next, or the file ends. The bytes
// before ra_next, and so the current record, are given up if it has to read.
[[nodiscard]] Status fill_buffer(lub& unit, size_t count);

// Before input from a formatted file: ends the line that FORTRAN carriage control left open,
// unless that is a prompt, whose line the answer ends.
[[nodiscard]] Status end_line_before_input(lub& unit);

}  // namespace tavrun
