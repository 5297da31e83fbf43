// The first position of a connection.
#include "units/connection/first_position.h"

#include <fcntl.h>
#include <unistd.h>

#include "units/records/descriptor.h"
#include "units/records/layouts.h"

namespace tavrun {
namespace {

// Reads the `size` bytes before file_pos into the buffer. `found` is false if the file has fewer.
Status read_tail(lub& unit, size_t size, bool& found) {
  found = false;
  if (unit.file_pos < int64_t(size)) return ok;
  lub reader = {};
  reader.block_size = unit.block_size;
  reader.fd = unit.write_only ? open64(unit.file_name, O_RDONLY | O_CLOEXEC) : unit.fd;
  if (reader.fd < 0) return ok;  // one may append to a file without the right to read it

  size_t got = 0;
  bool sound = read_at(reader, unit.buf_base, size, unit.file_pos - int64_t(size), got);
  if (unit.write_only) sound &= close_descriptor(reader);
  unit.saved_errno = reader.saved_errno;
  found = got == size;
  return sound ? ok : msg::open_failure;
}

size_t end_file_record_size(const lub& unit) {
  switch (unit.record_type) {
    case RecordType::fixed: return unit.recl + line_feed_follows_fixed_record(unit);
    case RecordType::variable: return 2 * length_word_size + 1;
    case RecordType::segmented: return 2 * segment_word_size;
    default: break;
  }
  const bool list = unit.carriage_control == CarriageControl::list;
  if (unit.carriage_control == CarriageControl::fortran ||
      unit.record_type == RecordType::stream_crlf ||
      (unit.record_type == RecordType::stream_cr && list)) {
    return sizeof end_file_byte + dos_line_end_size;
  }
  return sizeof end_file_byte + (has_terminator(unit.record_type) || list);
}

bool is_end_file_record(const lub& unit, const char* bytes) {
  switch (unit.record_type) {
    case RecordType::fixed: return is_fixed_end_file_record(unit, bytes);
    case RecordType::variable:
      return bytes[length_word_size] == end_file_byte &&
             load_length_word(unit, bytes + length_word_size + 1) == 1;
    case RecordType::segmented:
      return load<int16_t>(bytes) == 1 && bytes[segment_word_size] == end_file_byte;
    default: return *bytes == end_file_byte;
  }
}

Status find_end_mark(lub& unit, size_t size, bool& found) {
  if (Status s = read_tail(unit, size, found)) return s;
  found = found && (unit.file_kind == FileKind::blocked_sequential
                        ? *unit.buf_base == blocked_end_byte
                        : is_end_file_record(unit, unit.buf_base));
  return ok;
}

// New records must replace the mark that ends the file, or no READ would get as far as them.
Status step_before_end_mark(lub& unit) {
  const bool blocked = unit.file_kind == FileKind::blocked_sequential;
  // In plain bytes, and on a unit that writes no end-file records, the bytes of one are data.
  const bool plain_bytes =
      unit.file_kind == FileKind::binary_sequential || !end_file_records_are_known(unit);
  if (!blocked && plain_bytes) return ok;

  size_t size = end_file_record_size(unit);
  bool found = false;
  if (Status s = find_end_mark(unit, size, found)) return s;
  // Under FORTRAN carriage control it has no line feed until another record follows.
  if (!found && unit.formatted && unit.carriage_control == CarriageControl::fortran &&
      unit.record_type != RecordType::fixed) {
    if (Status s = find_end_mark(unit, --size, found)) return s;
  }
  return !found || move_descriptor(unit, -int64_t(size), SEEK_CUR) ? ok : msg::open_failure;
}

// ACCESS='APPEND' and POSITION='APPEND' alike.
Status go_to_end(lub& unit) {
  unit.position_asis = false;
  unit.rec_number = unknown_record_number;
  if (!unit.seekable) return ok;
  if (!move_descriptor(unit, 0, SEEK_END)) return msg::needs_seek;
  return step_before_end_mark(unit);
}

}  // namespace

Status go_to_first_position(const for_open_spec_block& spec, lub& unit) {
  const bool opened_by_program = spec.descriptor || spec.useropen != nullptr;
  if (opened_by_program && unit.seekable && !move_descriptor(unit, 0, SEEK_CUR)) {
    return msg::needs_seek;
  }
  if (spec.status == OpenStatus::replace && !truncate_file(unit)) return msg::write_error;

  unit.position_asis = spec.position == Position::unset || spec.position == Position::asis;
  const bool to_end = spec.position == Position::append && unit.seekable;
  if (to_end || spec.position == Position::rewind) unit.acc_append = false;
  if (to_end || unit.acc_append) {
    if (Status s = go_to_end(unit)) return s;
  }

  const bool appends = unit.acc_append || (opened_by_program && always_appends(unit));
  unit.truncate_after_write = !appends && unit.seekable && ends_at_last_write(unit);
  unit.k_byte_pending = unit.file_kind == FileKind::blocked_sequential && unit.file_pos == 0;
  return ok;
}

}  // namespace tavrun
