// Sequential input records. Only a read() that brings nothing is the end of the file, and no
// routine here waits for more input than its record needs.
#include "units/records/input.h"

#include <unistd.h>

#include <algorithm>
#include <cstring>

#include "units/records/buffer.h"
#include "units/records/descriptor.h"
#include "units/records/layouts.h"
#include "units/records/output.h"
#include "units/table/file_table.h"

namespace tavrun {
namespace {

void pass_bytes(lub& unit, size_t count) {
  unit.ra_next += count;
  unit.ra_left -= count;
}

// Makes the `length` bytes at ra_next the current record, and passes them and `framing` more.
void take_record(lub& unit, size_t length, size_t framing) {
  unit.buf_cursor = unit.ra_next;
  unit.rec_limit = unit.ra_next + length;
  pass_bytes(unit, length + framing);
}

// Gives up all that lies before ra_next.
void move_rest_to_front(lub& unit) {
  if (unit.ra_next != unit.buf_base) std::memmove(unit.buf_base, unit.ra_next, unit.ra_left);
  unit.file_pos += unit.ra_next - unit.buf_base;
  unit.ra_next = unit.buf_cursor = unit.rec_limit = unit.tab_origin = unit.buf_base;
}

// One read of at most `most` bytes behind those at ra_next. A full buffer doubles first.
Status read_more(lub& unit, size_t most, size_t& got) {
  move_rest_to_front(unit);
  if (unit.ra_left == unit.buf_size && resize_buffer(unit, 2 * unit.buf_size) != ok) {
    return msg::no_buffer_memory;
  }
  const size_t wanted = std::min(most, unit.buf_size - unit.ra_left);
  const int64_t offset = unit.file_pos + int64_t(unit.ra_left);
  if (!read_some(unit, unit.ra_next + unit.ra_left, wanted, offset, got)) return msg::read_error;
  unit.ra_left += got;
  return ok;
}

Status pass_end_file_record(lub& unit) {
  unit.buf_cursor = unit.rec_limit;
  unit.end_file_record_met = true;
  count_record(unit);
  return msg::end_of_file;
}

// ---- Lines

// Others may read standard input after us, so no byte beyond the line is kept from them: a pipe
// is read a byte at a time, and a file is moved back.
size_t line_read_size(const lub& unit) {
  if (unit.fd != STDIN_FILENO) return SIZE_MAX;
  return unit.seekable ? std::max(unit.recl, unit.ra_left) : 1;
}

Status give_back_standard_input(lub& unit) {
  if (unit.fd != STDIN_FILENO || !unit.seekable) return ok;
  return give_back_beyond_record(unit) ? ok : msg::read_error;
}

char* find_terminator(const lub& unit, size_t from) {
  return static_cast<char*>(
      std::memchr(unit.ra_next + from, line_end_byte(unit), unit.ra_left - from));
}

// The bytes at ra_next hold no terminator.
[[gnu::noinline]] Status read_rest_of_line(lub& unit) {
  for (;;) {
    size_t got = 0;
    if (Status s = read_more(unit, line_read_size(unit), got)) return s;
    if (got == 0) break;
    if (const char* end = find_terminator(unit, unit.ra_left - got)) {
      take_record(unit, end - unit.ra_next, 1);
      return give_back_standard_input(unit);
    }
  }
  const bool needs_terminator = !unit.formatted && unit.file_kind != FileKind::standard_output;
  if (unit.ra_left == 0 || needs_terminator) return msg::end_of_file;
  take_record(unit, unit.ra_left, 0);
  return ok;
}

Status get_line(lub& unit) {
  if (const char* end = find_terminator(unit, 0)) {
    take_record(unit, end - unit.ra_next, 1);
  } else if (Status s = read_rest_of_line(unit)) {
    return s;
  }
  while (unit.rec_limit != unit.buf_cursor && unit.rec_limit[-1] == '\r') {
    --unit.rec_limit;
    if (!(unit.strip_crs && unit.options.dos_style)) break;
  }
  return ok;
}

// ---- Bytes without records

// Text is cut into fields within the buffer, so a READ of it starts with plenty in there.
size_t least_stream_record(const lub& unit) {
  return unit.formatted && unit.seekable ? unit.buf_size / 2 : 1;
}

Status get_stream(lub& unit) {
  unit.ra_left += unit.ra_next - unit.buf_cursor;
  unit.ra_next = unit.buf_cursor;
  const Status status = fill_buffer(unit, least_stream_record(unit));
  take_record(unit, unit.ra_left, 0);
  if (status != ok) return status;
  return unit.buf_cursor == unit.rec_limit ? Status{msg::end_of_file} : ok;
}

// ---- Framed records

// Reads until `size` bytes of a record lie at ra_next. A file that ends inside the record is an
// error if it holds any of its bytes, and else simply at its end. Whether those bytes came in this
// read or an earlier one must not matter, or a pipe and a file would differ.
Status complete_record(lub& unit, size_t size) {
  if (unit.ra_left >= size) return ok;
  if (Status s = fill_buffer(unit, size)) return s;
  if (unit.ra_left >= size) return ok;
  return unit.ra_left > 0 ? msg::read_error : msg::end_of_file;
}

Status need_header(lub& unit, size_t size) {
  if (unit.ra_left >= size) return ok;
  if (Status s = fill_buffer(unit, size)) return s;
  return unit.ra_left >= size ? ok : msg::end_of_file;
}

Status get_fixed(lub& unit) {
  if (Status s = complete_record(unit, unit.recl)) return s;
  const bool line_feed_follows = line_feed_follows_fixed_record(unit);
  if (line_feed_follows) {
    if (Status s = fill_buffer(unit, unit.recl + 1)) return s;
  }
  const bool passes_line_feed =
      line_feed_follows && unit.ra_left > unit.recl && unit.ra_next[unit.recl] == '\n';
  const size_t line_end = has_dos_line_ends(unit) ? dos_line_end_size : 0;
  take_record(unit, unit.recl - line_end, line_end + passes_line_feed);
  return is_fixed_end_file_record(unit, unit.buf_cursor) ? pass_end_file_record(unit) : ok;
}

Status get_segment(lub& unit) {
  if (Status s = need_header(unit, segment_word_size)) return s;
  const auto length = load<int16_t>(unit.ra_next);
  const size_t padding = length & 1;
  const size_t size = segment_word_size + length + padding;
  if (length < 0 || size > unit.buf_size) return msg::input_record_too_long;
  if (Status s = complete_record(unit, size)) return s;
  pass_bytes(unit, segment_word_size);
  take_record(unit, length, padding);
  if (size_t(length) >= segment_word_size) return ok;
  const bool end_file = length == 1 && *unit.buf_cursor == end_file_byte;
  return end_file ? pass_end_file_record(unit) : msg::segment_format_error;
}

void take_part_of_piece(lub& unit) {
  const size_t length = std::min(unit.piece_left, unit.ra_left);
  take_record(unit, length, 0);
  unit.piece_left -= length;
}

// A subrecord that is worth holding in the buffer is taken whole. A longer one stays open.
Status get_subrecord(lub& unit) {
  if (Status s = need_header(unit, length_word_size)) return s;
  const int32_t word = load_length_word(unit, unit.ra_next);
  const size_t length = length_of(word);
  const size_t size = length + 2 * length_word_size;
  const size_t most = std::min(unit.buf_size, longest_buffered_record(unit));
  if (Status s = complete_record(unit, std::min(size, most))) return s;

  const bool whole = size <= most;
  if (whole &&
      length_of(load_length_word(unit, unit.ra_next + size - length_word_size)) != length) {
    return msg::read_error;
  }
  unit.more_pieces = word < 0;
  pass_bytes(unit, length_word_size);
  if (whole) {
    take_record(unit, length, length_word_size);
  } else {
    unit.piece_open = true;
    unit.piece_left = unit.piece_length = length;
    take_part_of_piece(unit);
  }
  return ok;
}

// Within a record, the end of the file means that the record was cut off.
Status inside_record(lub& unit, Status status) {
  if (status == ok) return ok;
  unit.piece_left = 0;
  unit.piece_open = unit.more_pieces = false;
  return status == msg::end_of_file ? Status{msg::read_error} : status;
}

Status pass_rest_of_piece(lub& unit) {
  for (take_part_of_piece(unit); unit.piece_left != 0; take_part_of_piece(unit)) {
    if (unit.seekable) {
      if (!move_descriptor(unit, int64_t(unit.piece_left), SEEK_CUR)) return msg::read_error;
      unit.ra_next = unit.buf_base;
      unit.piece_left = 0;
    } else if (Status s = need_header(unit, 1)) {
      return s;
    }
  }
  return ok;
}

// A false length may have led beyond the end of the file, where a WRITE would leave a gap of zeros.
Status need_trailer(lub& unit) {
  const Status status = need_header(unit, length_word_size);
  const bool may_be_beyond = status == msg::end_of_file && unit.ra_left == 0 && unit.seekable;
  return may_be_beyond && !move_descriptor(unit, 0, SEEK_END) ? Status{msg::read_error} : status;
}

Status close_piece(lub& unit) {
  if (!unit.piece_open) return ok;
  if (Status s = pass_rest_of_piece(unit)) return s;
  if (Status s = need_trailer(unit)) return s;
  if (length_of(load_length_word(unit, unit.ra_next)) != unit.piece_length) return msg::read_error;
  take_record(unit, 0, length_word_size);
  unit.piece_open = false;
  return ok;
}

// Whether reading `count` bytes through the buffer would save no system call worth the copy.
bool worth_reading_straight(const lub& unit, size_t count) {
  constexpr size_t always = 32 * 1024;
  return count >= std::min(unit.buf_size, always);
}

// Reads past the buffer, which holds no unread byte, for as many of the bytes as the file has.
Status read_straight(lub& unit, char*& into, size_t& count, size_t wanted) {
  move_rest_to_front(unit);
  size_t got = 0;
  const bool sound = read_straight_in(unit, into, wanted, unit.file_pos, got);
  unit.file_pos += int64_t(got);
  into += got;
  count -= got;
  if (!sound) return msg::read_error;
  return got == wanted ? ok : msg::end_of_file;
}

// The current part of a VARIABLE record is used up, and `count` more bytes are wanted.
Status continue_variable_record(lub& unit, char*& into, size_t& count) {
  if (unit.piece_left == 0) {
    if (Status s = close_piece(unit)) return s;
    return unit.more_pieces ? get_subrecord(unit) : msg::too_much_data;
  }
  if (const size_t wanted = std::min(count, unit.piece_left);
      worth_reading_straight(unit, wanted)) {
    unit.piece_left -= wanted;
    return read_straight(unit, into, count, wanted);
  }
  if (Status s = need_header(unit, 1)) return s;
  take_part_of_piece(unit);
  return ok;
}

Status continue_record(lub& unit, char*& into, size_t& count) {
  if (unit.record_type == RecordType::variable) {
    return inside_record(unit, continue_variable_record(unit, into, count));
  }
  if (unit.record_type != RecordType::stream) return msg::too_much_data;
  const bool straight = unit.ra_left == 0 && worth_reading_straight(unit, count);
  return straight ? read_straight(unit, into, count, count) : get_stream(unit);
}

Status get_record(lub& unit) {
  switch (unit.record_type) {
    case RecordType::variable:
      if (Status s = finish_input_record(unit)) return s;
      return get_subrecord(unit);
    case RecordType::fixed: return get_fixed(unit);
    case RecordType::segmented: return get_segment(unit);
    case RecordType::stream: return get_stream(unit);
    default: return get_line(unit);
  }
}

bool is_end_file_record(const lub& unit) {
  if (unit.rec_limit - unit.buf_cursor != 1 || *unit.buf_cursor != end_file_byte) return false;
  if (!writes_end_file_records(unit)) return false;
  return unit.formatted || (unit.record_type == RecordType::variable && !unit.more_pieces);
}

}  // namespace

Status fill_buffer(lub& unit, size_t count) {
  for (size_t got = 1; unit.ra_left < count && got != 0;) {
    if (Status s = read_more(unit, SIZE_MAX, got)) return s;
  }
  return ok;
}

Status begin_reading(lub& unit) {
  if (unit.ra_held) return ok;
  if (Status s = finish_writing(unit)) return s;
  empty_buffer(unit);
  unit.ra_held = true;
  return ok;
}

Status end_line_before_input(lub& unit) {
  for_file_info* file = unit.file_info;
  if (file == nullptr) return ok;
  if (file->line == LineState::after_cr) return end_open_line(unit);
  file->line = LineState::ended;  // a prompt or a piece of a record stays on the line of the input
  return ok;
}

Status for__get_s(lub& unit) {
  if (Status s = end_line_before_input(unit)) return s;
  if (!unit.ra_held) [[unlikely]] {
    if (Status s = begin_reading(unit)) return s;
  }
  unit.end_file_record_met = false;  // it tells of this record alone
  if (Status s = get_record(unit)) return s;
  unit.pending_x = 0;
  return is_end_file_record(unit) ? pass_end_file_record(unit) : ok;
}

bool stream_record_may_go_on(const lub& unit) {
  return unit.record_type == RecordType::stream &&
         size_t(unit.rec_limit - unit.buf_cursor) >= least_stream_record(unit);
}

Status extend_stream_record(lub& unit, size_t length) {
  unit.ra_left += unit.ra_next - unit.tab_origin;
  unit.ra_next = unit.tab_origin;
  const Status status = fill_buffer(unit, length);
  take_record(unit, unit.ra_left, 0);
  return status;
}

Status read_record_data(lub& unit, char* into, size_t count) {
  while (count != 0) {
    const size_t part = std::min<size_t>(count, unit.rec_limit - unit.buf_cursor);
    std::memcpy(into, unit.buf_cursor, part);
    unit.buf_cursor += part;
    into += part;
    count -= part;
    if (count == 0) break;
    if (Status s = continue_record(unit, into, count)) return s;
  }
  return ok;
}

Status read_fixed_record_into(lub& unit, char* into) {
  if (Status s = begin_reading(unit)) return s;
  const size_t held = std::min(unit.ra_left, unit.recl);
  into = std::copy_n(unit.ra_next, held, into);
  pass_bytes(unit, held);
  const size_t missing = unit.recl - held;
  size_t left = missing;
  const Status status = read_straight(unit, into, left, missing);
  return status == msg::end_of_file && left < missing ? Status{msg::read_error} : status;
}

Status skip_open_pieces(lub& unit) {
  Status status = close_piece(unit);
  while (status == ok && unit.more_pieces) {
    status = get_subrecord(unit);
    if (status == ok) status = close_piece(unit);
  }
  return inside_record(unit, status);
}

}  // namespace tavrun
