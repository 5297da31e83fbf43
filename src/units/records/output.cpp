// Sequential output records.
#include "units/records/output.h"

#include <algorithm>
#include <utility>

#include "tavrun/connection.h"
#include "units/records/buffer.h"
#include "units/records/carriage_control.h"
#include "units/records/layouts.h"
#include "units/records/record_starts.h"
#include "units/table/file_table.h"

namespace tavrun {
namespace {

// How far from a record's start its data begins, and how far it may reach.
struct Room {
  // Counted from rec_start, like `end`, which lies one past the last byte that data may fill.
  size_t first;
  size_t end;
};

// What recl covers depends on the layout. For VARIABLE it includes both length words, so data
// loses one at each end. For SEGMENTED it counts data alone, and the two header words come on top.
// The branches that return at once take no room for carriage control.
Room room_of_record(const lub& unit) {
  Room room = {0, unit.recl};
  switch (unit.record_type) {
    case RecordType::variable: room = {length_word_size, unit.recl - length_word_size}; break;
    case RecordType::segmented: return {2 * segment_word_size, 2 * segment_word_size + unit.recl};
    case RecordType::fixed:
      if (has_dos_line_ends(unit)) return {0, unit.recl - dos_line_end_size};
      break;
    default: room.end -= has_terminator(unit.record_type); break;
  }
  if (!unit.formatted || unit.carriage_control == CarriageControl::none) return room;

  // A layout without a terminator still needs a byte for the line feed that carriage control may
  // add. One with a terminator has given up its byte in the switch: at recl 100, STREAM_LF data
  // ends at 99 either way, as in the inline start_record().
  room.end -= !has_terminator(unit.record_type);
  if (unit.carriage_control == CarriageControl::fortran) room.first += carriage_control_room;
  // A tiny recl could put the end before the start. It is raised to give an empty record, because
  // make_room() turns the distance between them into an unsigned number.
  return {room.first, std::max(room.first, room.end)};
}

// STREAM_CRLF passes both tests and gets "\r\n"; a type without a terminator gets nothing. The
// bytes are not checked against rec_limit, since they belong behind it.
char* append_terminator(RecordType type, char* end) {
  if (type == RecordType::stream_cr || type == RecordType::stream_crlf) *end++ = '\r';
  if (type == RecordType::stream_lf || type == RecordType::stream_crlf) *end++ = '\n';
  return end;
}

char* pad_fixed_record(const lub& unit, char* end) {
  // With recl 80 and 30 bytes used, 50 pad bytes follow. A record that already reaches recl or
  // beyond keeps its end, and the fill length is zero.
  char* const full = std::max(end, unit.rec_start + unit.recl);
  std::memset(end, pad_byte(unit), full - end);
  return full;
}

// The end of a formatted record whose first character is not carriage control.
char* append_line_end(const lub& unit, char* end) {
  if (has_dos_line_ends(unit)) {
    // The line end overwrites the last bytes of the padded record instead of following it. No data
    // is lost, since room_of_record() kept them free, but for__put_sf() must pad before it comes
    // here.
    std::memcpy(end - dos_line_end_size, "\r\n", dos_line_end_size);
    return end;
  }
  end = append_terminator(unit.record_type, end);
  const bool has_line_feed =
      unit.record_type == RecordType::stream_lf || unit.record_type == RecordType::stream_crlf;
  // LIST needs exactly one line feed: STREAM_CR becomes "\r\n", while STREAM_CRLF has its line
  // feed already.
  if (unit.carriage_control == CarriageControl::list && !has_line_feed) *end++ = '\n';
  return end;
}

// A LIST record starts a line of its own.
Status leave_fortran_line(lub& unit, for_file_info& file) {
  if (Status s = for__write_output(unit, "\n", 1)) return s;
  forget_open_line(file);
  return ok;
}

// Passes on the errno of a failure that another unit met on behalf of `unit`.
Status on_behalf_of(lub& unit, lub& writer, Status status) {
  // The errno moves rather than being copied, so the writer does not report it again later. When
  // both are the same unit, the assignment puts the value back.
  if (status != ok) unit.saved_errno = std::exchange(writer.saved_errno, 0);
  return status;
}

// The end byte travels as an unformatted record of its own. The pending mark goes only after
// for__put_su() succeeds, so a failure leaves the byte due and a repeated call after success does
// nothing.
Status write_end_byte(lub& unit) {
  if (unit.file_kind != FileKind::blocked_sequential || !unit.blocked_write_pending) return ok;
  if (Status s = start_record(unit)) return s;
  if (unit.k_byte_pending) *unit.buf_cursor++ = blocked_start_byte;
  *unit.buf_cursor++ = blocked_end_byte;
  if (Status s = for__put_su(unit)) return s;
  count_record(unit);
  unit.blocked_write_pending = false;
  unit.behind_end_byte = logical_pos(unit);
  return ok;
}

}  // namespace

Status start_any_record(lub& unit) {
  if (Status s = for__flush_readahead(unit)) return s;
  const Room room = room_of_record(unit);
  if (unit.record_type == RecordType::segmented) {
    // Refused before any pointer into the record has moved.
    if (unit.formatted) return msg::inconsistent_record_type;
    // This fills the second header word. The first, the length, is known only when for__put_su()
    // frames the record.
    store(unit.rec_start + segment_word_size, first_segment);
  }
  unit.buf_cursor = unit.tab_origin = unit.high_water = unit.rec_start + room.first;
  unit.rec_limit = unit.rec_start + room.end;
  unit.write_pending = true;
  return ok;
}

Status start_or_continue_output(lub& unit) {
  if (!owns_partial_record(unit)) return start_record(unit);
  let_go_of_partial_record(unit);
  unit.tab_origin = unit.buf_cursor;
  return ok;
}

Status grow_record(lub& unit, size_t count) {
  // Growing by a share of the length keeps the time for a long record linear.
  constexpr size_t least_growth = 512, share = 8;
  const size_t shortfall = count - (unit.rec_limit - unit.buf_cursor);
  // The largest of the three wins: with 10 bytes missing, a recl of 1000 grows by 512 and one of
  // 8192 by 1024.
  const size_t extra = std::max({shortfall, least_growth, unit.recl / share});
  return for__adjust_buffer(unit, extra) == ok ? ok : msg::record_overflow;
}

Status for__put_su(lub& unit) {
  if (unit.record_type == RecordType::variable) return put_variable_record(unit);
  char* const start = unit.rec_start;
  char* end = unit.buf_cursor;
  if (unit.record_type == RecordType::segmented) {
    // The starts remembered from this record on describe bytes that are about to be replaced.
    // file_pos is the file offset of buf_base, so the sum is the offset of this record.
    forget_records_from(unit, unit.file_pos + (start - unit.buf_base));
    // The length leaves out its own word but counts the second one. It is taken before the pad
    // byte is added: 5 data bytes store 5 plus one word, and the zero byte only makes the total
    // even.
    store(start, uint16_t(end - start - segment_word_size));
    if ((end - start) % 2 != 0) *end++ = '\0';
  } else if (unit.record_type == RecordType::fixed) {
    end = pad_fixed_record(unit, end);
  } else {
    end = append_terminator(unit.record_type, end);
  }
  return hand_over_record(unit, end);
}

Status for__put_sf(lub& unit) {
  for_file_info& file = *unit.file_info;
  if (file.line_open() && unit.carriage_control == CarriageControl::list) [[unlikely]] {
    if (Status s = leave_fortran_line(unit, file)) return s;
  }

  const bool on_standard_stream = unit.file_kind == FileKind::standard_output;
  // The exchange comes first in the condition so that the mark is used up in every case and cannot
  // hold the next record's line open.
  const bool line_stays_open = std::exchange(unit.partial_pending, false) ||
                               (on_standard_stream && file.has_partial_record());
  // Not buf_cursor: a T or TL edit may have moved that back over text that still belongs to the
  // record.
  char* end = unit.high_water;
  if (unit.record_type == RecordType::fixed) end = pad_fixed_record(unit, end);

  if (unit.carriage_control == CarriageControl::fortran) {
    notice_open_end_file_line(unit);
    end = translate_carriage_control(unit, end);
  } else {
    if (!line_stays_open) end = append_line_end(unit, end);
    if (on_standard_stream && !file.line_open()) note_stream_piece(file, file.has_partial_record());
  }
  return hand_over_record(unit, end);
}

Status end_any_text_record(lub& unit) {
  // Must come before for__put_sf(), which clears partial_pending.
  if (unit.partial_pending && unit.carriage_control == CarriageControl::fortran) {
    keep_line_open(unit.rec_start + carriage_control_room, unit.high_water);
  }
  if (Status s = for__put_sf(unit)) return s;
  count_record(unit);
  return ok;
}

Status write_partial_record(lub& unit, bool program_ends) {
  for_file_info* file = unit.file_info;
  if (file == nullptr || !file->has_partial_record()) return ok;
  lub& owner = *file->partial_owner;
  // The owner may be in mid-statement, with this one called from a function in its data list.
  if (owner.busy && &owner != &unit) return ok;
  // The owner may still continue the line, as it would after "$".
  if (&owner != &unit && !program_ends) owner.partial_pending = true;
  const Status status = end_text_record(owner);
  // Cleared after a failure too: the record is dropped then, and a later statement must not try it
  // again.
  file->partial_owner = nullptr;
  return on_behalf_of(unit, owner, status);
}

Status end_open_line(lub& unit) {
  for_file_info* file = unit.file_info;
  if (file == nullptr || !file->line_open()) return ok;
  lub& writer = *file->line_writer;
  // The line feed goes through the unit that left the line open, which may not be `unit`. If it
  // fails, the line stays noted as open.
  if (Status s = for__write_output(writer, "\n", 1)) return on_behalf_of(unit, writer, s);
  forget_open_line(*file);
  return ok;
}

// The held records go last, because the end byte may itself have just been held back in the
// buffer. A line that another unit left open is not this unit's to end.
Status finish_writing(lub& unit) {
  if (Status s = write_end_byte(unit)) return s;
  if (unit.file_info != nullptr && unit.file_info->line_writer == &unit) {
    if (Status s = end_open_line(unit)) return s;
  }
  return write_held_records(unit);
}

Status move_to_wanted_position(lub& unit, Status seek_failure) {
  // The request is used up even if the move fails, so the next statement does not inherit it.
  const int64_t wanted = std::exchange(unit.pos_wanted, no_position_wanted);
  if (wanted == logical_pos(unit)) return ok;
  // Held output must reach the file before the descriptor moves, or it lands at the wrong offset.
  if (owns_partial_record(unit)) {
    // Marks the line as continued, so the text is written without a line end before the move.
    unit.partial_pending = true;
    if (Status s = write_partial_record(unit)) return s;
  }
  if (Status s = write_held_records(unit)) return s;
  return move_unit_to(unit, wanted) ? ok : seek_failure;
}

}  // namespace tavrun

int32_t for__finish_ufseq_write(void* unit) {
  return tavrun::write_end_byte(*static_cast<tavrun::lub*>(unit));
}
