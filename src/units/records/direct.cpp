// Direct-access records. The buffer of a buffered unit holds a run of consecutive records, either
// read in one piece or waiting to be written in one.
#include "units/records/direct.h"

#include <atomic>
#include <cstring>

#include "core/signal_deferral.h"
#include "units/records/buffer.h"
#include "units/records/descriptor.h"
#include "units/records/layouts.h"

namespace tavrun {
namespace {

// Tests where the record would end, not where it starts: with recl 1024, number 2^53 ends at 2^63
// and overflows, while 2^53 - 1 passes. So a number that passes can be turned into an offset, and
// recl added, without overflow.
bool exceeds_any_file(const lub& unit, int64_t number) {
  int64_t end = 0;
  return number < 1 || __builtin_mul_overflow(number, unit.recl, &end);
}

void place_record(lub& unit, char* start) {
  unit.buf_cursor = unit.tab_origin = unit.high_water = start + has_deletion_marks(unit);
  unit.rec_limit = start + unit.recl - (has_dos_line_ends(unit) ? dos_line_end_size : 0);
  // With a mark and a CR LF in a recl of 2, the limit would lie a byte before the cursor; the
  // record is then empty instead.
  if (unit.rec_limit < unit.buf_cursor) unit.rec_limit = unit.buf_cursor;
}

bool buffer_has_record(const lub& unit, int64_t offset) {
  if (!unit.buffered || !unit.ra_held || offset < unit.file_pos) return false;
  // Records before ra_next count too, so going back within the run needs no read. With recl 100,
  // file_pos 200 and 250 bytes held, offsets 200 and 300 are found; 400 is not, as only half of it
  // is there.
  return offset - unit.file_pos + int64_t(unit.recl) <= unit.ra_next + unit.ra_left - unit.buf_base;
}

// Reads at most `size` bytes from `offset`, which are one whole record at least. The buffer is left
// empty.
Status read_records(lub& unit, int64_t offset, char* into, size_t size, size_t& got) {
  // Must come first, since `into` may be the very buffer in which the held records wait.
  if (Status s = write_held_records(unit)) return s;
  empty_buffer(unit);
  unit.file_pos = offset;
  if (!for__read_input(unit, into, size, offset, got)) return msg::read_error;
  if (got == 0) return msg::no_such_record;
  if (got < unit.recl) {
    std::memset(into + got, pad_byte(unit), unit.recl - got);
    got = unit.recl;
  }
  return ok;
}

void complete_record(lub& unit) {
  char* const end = unit.rec_start + unit.recl;
  // T editing may have left a formatted record's cursor before its last character, so high_water
  // marks the end.
  char* const data_end = unit.formatted ? unit.high_water : unit.buf_cursor;
  if (data_end < end) {
    std::memset(data_end, pad_byte(unit), end - data_end);
    // Takes the place of the last padding byte; a record filled to recl keeps its data instead.
    if (unit.carriage_control == CarriageControl::list && !unit.options.dos_style) end[-1] = '\n';
  }
  if (has_dos_line_ends(unit)) std::memcpy(end - dos_line_end_size, "\r\n", dos_line_end_size);
  unit.buf_cursor = unit.high_water = end;
}

// The record replaces the last one held only now that it is whole, so a WRITE that fails halfway
// costs no earlier one its data.
Status store_record(lub& unit, int64_t offset) {
  // file_pos belongs to buf_base until the run is written. With file_pos 0 and two records of 100
  // held, offset 100 replaces the second, 200 extends the run, and any other starts a new one.
  const int64_t end_of_held = unit.file_pos + (unit.rec_start - unit.buf_base);
  if (delayed_data(unit) && offset + int64_t(unit.recl) == end_of_held) {
    const DeferSignals until_whole;
    std::memcpy(unit.rec_start - unit.recl, unit.rec_start, unit.recl);
    return ok;
  }
  if (offset != end_of_held) {
    if (Status s = write_held_records(unit)) return s;
    unit.file_pos = offset;
  }
  unit.write_pending = false;
  char* const end = unit.rec_start + unit.recl;
  const bool another_fits = size_t(end - unit.buf_base) + unit.recl <= unit.buf_size;
  if (!unit.buffered || !another_fits) return write_through(unit, end);
  // Keeps the compiler from moving rec_start ahead of the stores before it, so a signal handler
  // that sees the new value finds the record whole.
  std::atomic_signal_fence(std::memory_order_release);
  unit.rec_start = end;
  return ok;
}

}  // namespace

Status check_record_number(const lub& unit, int64_t number) {
  const bool outside = exceeds_any_file(unit, number) || (unit.maxrec != 0 && number > unit.maxrec);
  return outside ? Status{msg::record_number_out_of_range} : ok;
}

Status offset_of_record(const lub& unit, int64_t& offset) {
  if (exceeds_any_file(unit, unit.rec_number)) return msg::record_number_out_of_range;
  offset = (unit.rec_number - 1) * int64_t(unit.recl);
  return ok;
}

Status for__get_d(lub& unit) {
  int64_t offset = 0;
  if (Status s = offset_of_record(unit, offset)) return s;
  if (!buffer_has_record(unit, offset)) {
    size_t got = 0;
    if (Status s = read_records(unit, offset, unit.buf_base, unit.buf_size, got)) return s;
    unit.ra_left = got;
    unit.ra_held = true;
  }
  char* const start = unit.buf_base + (offset - unit.file_pos);
  const bool absent = has_deletion_marks(unit) && (*start == '\0' || *start == record_deleted_mark);
  char* const next = absent ? start : start + unit.recl;
  // The end of the held bytes stays put, so this needs the old ra_next and must precede its
  // update.
  unit.ra_left = unit.ra_next + unit.ra_left - next;
  unit.ra_next = next;
  if (absent) return msg::no_such_record;
  place_record(unit, start);
  unit.pending_x = 0;
  count_record(unit);
  return ok;
}

Status read_direct_record_into(lub& unit, char* into) {
  int64_t offset = 0;
  size_t got = 0;
  if (Status s = offset_of_record(unit, offset)) return s;
  if (Status s = read_records(unit, offset, into, unit.recl, got)) return s;
  unit.file_pos += int64_t(got);
  return ok;
}

void start_direct_record(lub& unit) {
  if (unit.ra_held) {
    unit.file_pos = logical_pos(unit);  // where the unit stays if the WRITE fails
    empty_buffer(unit);
  }
  if (has_deletion_marks(unit)) *unit.rec_start = record_present_mark;
  place_record(unit, unit.rec_start);
  unit.write_pending = true;
}

Status for__put_d(lub& unit) {
  int64_t offset = 0;
  if (Status s = offset_of_record(unit, offset)) return s;
  complete_record(unit);
  const Status status = store_record(unit, offset);
  unit.write_pending = false;
  // A failed write leaves rec_number uncounted.
  if (status == ok) count_record(unit);
  return status;
}

}  // namespace tavrun
