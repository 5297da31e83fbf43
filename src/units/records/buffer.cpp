// A unit's buffer. The exit handler, which a signal may start at any moment, writes the held
// records of a unit even in mid-statement; so signals wait while those records are in motion.
#include "units/records/buffer.h"

#include <unistd.h>

#include <algorithm>
#include <cstring>

#include "core/signal_deferral.h"
#include "units/records/descriptor.h"
#include "units/table/file_table.h"

namespace tavrun {
namespace {

// The first byte in the buffer that the program has not taken.
const char* next_unread(const lub& unit) {
  // ra_next already lies behind the current record, while a unit read by bytes may have stopped
  // inside it.
  return read_by_bytes(unit) ? unit.buf_cursor : unit.ra_next;
}

// Drops `count` held bytes that have reached the file; all that follows them moves to the front.
void drop_written(lub& unit, size_t count) {
  // With no record being built, the other positions may be left over from earlier use. Drawn up to
  // rec_start, they neither lengthen the move below nor land before the buffer when `count` is
  // taken off.
  if (!unit.write_pending) {
    unit.buf_cursor = unit.rec_limit = unit.tab_origin = unit.high_water = unit.rec_start;
  }
  const char* rest = unit.buf_base + count;
  // If 60 of 100 held bytes were written, the other 40 move to the front and rec_start goes from
  // 100 to 40.
  std::memmove(unit.buf_base, rest, std::max(unit.buf_cursor, unit.high_water) - rest);
  for (char** position :
       {&unit.rec_start, &unit.buf_cursor, &unit.rec_limit, &unit.tab_origin, &unit.high_water}) {
    *position -= count;
  }
}

}  // namespace

Status resize_buffer(lub& unit, size_t size) {
  char** const positions[] = {&unit.rec_start,  &unit.buf_cursor, &unit.rec_limit,
                              &unit.tab_origin, &unit.high_water, &unit.ra_next};
  // Positions are kept as offsets because the block may move. On the first allocation they stay 0,
  // which puts every position at buf_base.
  ptrdiff_t offsets[std::size(positions)] = {};
  for (size_t i = 0; unit.buf_base != nullptr && i < std::size(positions); ++i) {
    offsets[i] = *positions[i] - unit.buf_base;
  }
  if (size > size_t(std::numeric_limits<ptrdiff_t>::max())) return msg::out_of_memory;

  // Until the last position is set again, they may point into the old block, so a signal must not
  // start the exit handler here.
  const DeferSignals until_moved;
  if (Status s = reallocate(unit.buf_base, size + buffer_slack)) return s;
  unit.buf_size = size;
  for (size_t i = 0; i < std::size(positions); ++i) *positions[i] = unit.buf_base + offsets[i];
  return ok;
}

Status for__adjust_buffer(lub& unit, size_t extra) {
  const bool rigid =
      unit.record_type == RecordType::fixed || unit.record_type == RecordType::segmented;
  if (!unit.recl_growable || rigid) return msg::out_of_memory;

  const size_t recl_unit = unit.unformatted && !unit.define_file_given ? sizeof(int32_t) : 1;
  // Rounds up to whole units of the record length: 5 more bytes in units of 4 become 8, and
  // recl_given grows by 2.
  extra = (extra + recl_unit - 1) / recl_unit * recl_unit;
  // Held records take up room too, since the record being built starts behind them.
  if (size_t(unit.rec_start - unit.buf_base) + unit.recl + extra > unit.buf_size) {
    if (Status s = resize_buffer(unit, unit.buf_size + extra)) return s;
  }
  unit.recl += extra;
  unit.recl_given += extra / recl_unit;
  unit.rec_limit += extra;
  return ok;
}

bool follow_descriptor(lub& unit) {
  if (!unit.seekable || !unit.acc_sequential) return true;
  if (!move_descriptor(unit, 0, SEEK_CUR)) return false;
  // The descriptor stands behind everything read, but file_pos is the offset of buf_base, so the
  // buffered bytes are taken off.
  if (unit.ra_held) unit.file_pos -= unit.ra_next + unit.ra_left - unit.buf_base;
  return true;
}

int64_t logical_pos(const lub& unit) {
  const char* here = unit.ra_held                ? next_unread(unit)
                     : owns_partial_record(unit) ? unit.high_water
                                                 : unit.rec_start;
  return unit.file_pos + (here - unit.buf_base);
}

Status write_through(lub& unit, const char* end) {
  // A pipe can block for ever, and the program must stay stoppable meanwhile.
  const DeferSignals until_accounted(unit.seekable && delayed_data(unit));
  const int64_t start = unit.file_pos;
  const size_t held = unit.rec_start - unit.buf_base;

  raise_mark(unit.writing_held, unit.writing_held_from, start);
  const bool complete = write_bytes(unit, unit.buf_base, end - unit.buf_base);
  // file_pos advances with each partial write, so this is right after a failure too. With 100
  // bytes held and 110 written, 100 are dropped and the 10 torn bytes of the next record are taken
  // back.
  const size_t written = unit.file_pos - start;
  drop_written(unit, std::min(written, held));
  lower_mark(unit.writing_held);

  if (complete) return ok;
  if (written > held) take_back_output(unit, start + int64_t(held));
  return msg::write_error;
}

Status write_held_records(lub& unit) {
  return delayed_data(unit) ? write_through(unit, unit.rec_start) : ok;
}

Status for__write_output(lub& unit, const char* data, size_t length) {
  // The read-ahead goes back first, so that the descriptor stands where output belongs; the held
  // records follow, as they precede `data` in the file.
  if (Status s = for__flush_readahead(unit)) return s;
  if (Status s = write_held_records(unit)) return s;
  return write_bytes(unit, data, length) ? ok : msg::write_error;
}

void take_back_output(lub& unit, int64_t offset) {
  const bool can_go_back =
      unit.seekable && unit.acc_sequential && unit.file_kind != FileKind::standard_output;
  if (!can_go_back || offset >= unit.file_pos) return;
  // The caller's failure is the one to report, so an error while going back must not replace its
  // errno.
  const int32_t cause = unit.saved_errno;
  if (move_descriptor(unit, offset - unit.file_pos, SEEK_CUR) && !unit.acc_stream) {
    // If the cut fails, it stays due, and truncate_if_due tries it again.
    unit.truncate_after_write = !truncate_file(unit);
  }
  unit.saved_errno = cause;
}

Status truncate_if_due(lub& unit) {
  if (!unit.truncate_after_write) return ok;
  if (!truncate_file(unit)) return msg::write_error;
  unit.truncate_after_write = false;
  return ok;
}

void empty_buffer(lub& unit) {
  // This also makes delayed_data false, so held records must be written before. file_pos is left
  // to the caller.
  unit.rec_start = unit.buf_cursor = unit.rec_limit = unit.buf_base;
  unit.tab_origin = unit.high_water = unit.ra_next = unit.buf_base;
  unit.ra_left = unit.piece_left = 0;
  unit.ra_held = unit.read_partial = unit.piece_open = unit.more_pieces = false;
}

Status give_back_read_ahead(lub& unit) {
  const int64_t position = logical_pos(unit);
  const int64_t unread = unit.ra_next + unit.ra_left - next_unread(unit);
  if (unit.seekable && unit.acc_sequential && unread != 0) {
    // Sets file_pos as well. With file_pos 0, 4096 bytes read and 100 taken, the descriptor goes
    // back 3996 and both stand at 100.
    if (!move_descriptor(unit, -unread, SEEK_CUR)) return msg::write_error;
  } else {
    unit.file_pos = position;
  }
  empty_buffer(unit);
  return ok;
}

bool give_back_beyond_record(lub& unit) {
  if (unit.acc_sequential && unit.ra_left != 0) {
    if (!move_descriptor(unit, -int64_t(unit.ra_left), SEEK_CUR)) return false;
    // The move set file_pos to the offset of ra_next; this returns it to that of buf_base. With
    // the buffer at 500, ra_next 80 bytes in and 20 bytes left over, the descriptor goes from 600
    // to 580 and file_pos back to 500.
    unit.file_pos -= unit.ra_next - unit.buf_base;
  }
  unit.ra_left = 0;
  return true;
}

bool move_unit_to(lub& unit, int64_t offset) {
  char* const end = unit.ra_next + unit.ra_left;
  // The end itself counts as inside: with 200 bytes read from offset 1000, a move to 1200 keeps
  // the buffer and leaves ra_left at 0. file_pos stays, because buf_base still stands for the same
  // offset.
  if (unit.ra_held && offset >= unit.file_pos && offset - unit.file_pos <= end - unit.buf_base) {
    unit.ra_next = unit.buf_cursor = unit.rec_limit = unit.buf_base + (offset - unit.file_pos);
    unit.ra_left = end - unit.ra_next;
    unit.piece_left = 0;
    unit.read_partial = unit.piece_open = unit.more_pieces = false;
    return true;
  }
  // The buffer is emptied only after the move succeeds, so a failure leaves it as it was.
  if (!move_descriptor(unit, offset, SEEK_SET)) return false;
  empty_buffer(unit);
  return true;
}

}  // namespace tavrun
