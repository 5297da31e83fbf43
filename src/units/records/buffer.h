// A unit's buffer: its size, its change between input and output use, and its place in the file.
#pragma once

#include <atomic>

#include "units/lub.h"

namespace tavrun {

// Bytes behind buf_size that belong to the buffer too, so that a full record's framing always fits.
inline constexpr size_t buffer_slack = 16;

// The closing after a signal reads a unit's marks (writing_held, record_in_file) in the middle of
// the statement that it interrupts, and cuts the file at the offset of a raised one. Nothing else
// keeps the compiler from storing the flag before its offset, which would have the closing cut at
// the offset of an earlier mark and lose records that were reported written; nor from lowering the
// flag before the steps that it covers are done.
inline void raise_mark(bool& flag, int64_t& from, int64_t offset) {
  from = offset;
  std::atomic_signal_fence(std::memory_order_release);
  flag = true;
}
inline void lower_mark(bool& flag) {
  std::atomic_signal_fence(std::memory_order_release);
  flag = false;
}

// Gives the buffer `size` bytes. Its contents and all positions in it stay.
[[nodiscard]] Status resize_buffer(lub& unit, size_t size);

// Lets the record that is being built, and those after it, be `extra` bytes longer. Fails with
// msg::out_of_memory, also when the unit's record length is not free to grow.
[[nodiscard]] Status for__adjust_buffer(lub& unit, size_t extra);

// The most of one record that is worth gathering in the buffer: a block, unless that is tiny.
inline size_t longest_buffered_record(const lub& unit) {
  constexpr size_t least = 128 * 1024;
  return unit.block_size > least ? unit.block_size : least;
}

// Whether whole records wait in the buffer.
inline bool delayed_data(const lub& unit) { return unit.rec_start != unit.buf_base; }

// In input use: whether the unit stands at buf_cursor, and not behind the current record.
inline bool read_by_bytes(const lub& unit) {
  return unit.record_type == RecordType::stream || (unit.read_partial && unit.acc_stream);
}

// Corrects file_pos by where the descriptor really stands: a standard stream need not start at
// offset 0, and a program may use the descriptor itself.
[[nodiscard]] bool follow_descriptor(lub& unit);

// The offset of the next byte that the program reads or writes.
int64_t logical_pos(const lub& unit);

// Writes the records that are held back. A record that is being built stays. After a failure, the
// bytes that did not reach the file are still held, and no others.
[[nodiscard]] Status write_held_records(lub& unit);

// Writes the held records and, behind them, the record that is being built up to `end`. After a
// failure no byte of that record is held, and a sequential file has none either.
[[nodiscard]] Status write_through(lub& unit, const char* end);

// Writes the held records, then bytes from elsewhere.
[[nodiscard]] Status for__write_output(lub& unit, const char* data, size_t length);

// After a failed write: cuts a sequential file back to `offset`, where the torn record began, so
// that the records written later can still be found. A stream may have data beyond, so it only
// moves back, for a retry to write over the same bytes.
void take_back_output(lub& unit, int64_t offset);

// Ends the file at the descriptor if this is the first record written since the unit moved.
[[nodiscard]] Status truncate_if_due(lub& unit);

// Forgets what the buffer holds. It is in output use afterwards.
void empty_buffer(lub& unit);

// Ends input use: moves the descriptor back over the bytes that were read and not taken. On a
// sequential unit the rest of a partly read record counts as taken.
[[nodiscard]] Status give_back_read_ahead(lub& unit);
[[nodiscard]] inline Status for__flush_readahead(lub& unit) {
  return unit.ra_held ? give_back_read_ahead(unit) : ok;
}

// On a seekable unit in input use: gives back what was read ahead, but keeps the current record.
[[nodiscard]] bool give_back_beyond_record(lub& unit);

// Puts a unit with no held output at `offset`, within the buffer if that has the byte. False, with
// the errno kept, when the descriptor cannot be moved.
[[nodiscard]] bool move_unit_to(lub& unit, int64_t offset);

}  // namespace tavrun
