// Records that outgrow the buffer.
#include "unformatted/output_record.h"

#include <unistd.h>

#include <cerrno>
#include <optional>

#include "units/records/buffer.h"
#include "units/records/descriptor.h"
#include "units/records/direct.h"
#include "units/records/output.h"

namespace tavrun {
namespace {

constexpr size_t no_limit = SIZE_MAX;

// ---- Deciding how a record goes on

// The bytes of all items in the list, if it ends in this call.
std::optional<size_t> length_to_end(ItemList list) {
  size_t length = 0;
  for (for_item_info item; !list.at_marker(); length += item.length) {
    if (for__desc_ret_item(list, item) != ok) return std::nullopt;
  }
  return list.at_end() ? std::optional(length) : std::nullopt;
}

size_t record_area(const lub& unit) { return unit.recl - (gathered_data(unit) - unit.rec_start); }

bool bypasses_buffer(const lub& unit, size_t length) {
  return unit.record_type == RecordType::stream && length >= unit.block_size;
}

// A given RECL limits the records, except where they are known to go straight to the file.
bool is_free_of_recl(const lub& unit, size_t length) {
  if (unit.recl_growable || bypasses_buffer(unit, length)) return true;
  return unit.file_kind == FileKind::unformatted_sequential &&
         (unit.record_type == RecordType::variable || unit.record_type == RecordType::stream) &&
         record_area(unit) >= unit.block_size;
}

// A default record length grows, for good, until the buffer takes a block. The buffer grows only
// as far as the record needs, buffered or not: how long a line BACKSPACE can step back over is
// bounded by the buffer, and holding records back must not change that bound.
Status grow_towards_block(lub& unit, size_t length) {
  constexpr size_t least_growth = 512, share = 8, step = 16;
  const size_t area = record_area(unit);
  if (!unit.recl_growable || area >= unit.block_size || bypasses_buffer(unit, length)) return ok;
  const size_t wanted =
      (std::max({least_growth, length, unit.recl / share}) + step - 1) / step * step;
  return for__adjust_buffer(unit, std::min(wanted, unit.block_size - area));
}

bool can_go_back(const lub& unit) {
  return unit.seekable && unit.file_kind != FileKind::standard_output;
}

// Whether nothing that comes later can call for a change in what is sent now.
bool can_send(const lub& unit, const OutputRecord& record) {
  if (record.length != 0 || can_go_back(unit)) return true;
  return unit.record_type != RecordType::variable && record.capacity == no_limit;
}

// A record that cannot be sent in parts may use all of its RECL, and only a unit that has no
// subrecords goes beyond.
Status keep_in_buffer(lub& unit, OutputRecord& record, size_t length) {
  unit.rec_limit += record.withheld;
  if (unit.file_kind != FileKind::unformatted_sequential) {
    if (Status s = make_room(unit, length)) return s;
  }
  limit_gathering(unit, record, no_limit);
  if (length <= room_left(unit)) return ok;
  unit.saved_errno = ESPIPE;
  return msg::write_error;
}

// ---- Sending

Status send(lub& unit, std::span<const char> bytes) {
  return write_straight_out(unit, bytes.data(), bytes.size()) ? ok : msg::write_error;
}

Status send_length_word(lub& unit, int32_t length) {
  char word[length_word_size];
  store_length_word(unit, word, length);
  return send(unit, word);
}

// While the record's length is unknown, a zero stands in for the leading word.
Status open_subrecord(lub& unit, OutputRecord& record) {
  const size_t left = record.length == 0 ? 0 : record.length - record.sent;
  record.announced = left > longest_subrecord ? -int32_t{longest_subrecord} : int32_t(left);
  record.word_offset = unit.file_pos;
  return send_length_word(unit, record.announced);
}

Status close_subrecord(lub& unit, const OutputRecord& record, bool another_follows) {
  const auto length = int32_t((record.sent - 1) % longest_subrecord + 1);
  if (Status s = send_length_word(unit, record.sent > longest_subrecord ? -length : length))
    return s;
  const int32_t leading = another_follows ? -length : length;
  if (leading == record.announced) return ok;
  char word[length_word_size];
  store_length_word(unit, word, leading);
  return write_at(unit, word, sizeof word, record.word_offset) ? ok : msg::write_error;
}

// A full subrecord is closed only when a further byte shows that it is not the last.
Status write_UFSEQD_record_to_file(lub& unit, OutputRecord& record, std::span<const char> bytes) {
  while (!bytes.empty()) {
    const size_t used = record.sent % longest_subrecord;
    if (used == 0) {
      if (Status s = record.sent == 0 ? ok : close_subrecord(unit, record, true)) return s;
      if (Status s = open_subrecord(unit, record)) return s;
    }
    const size_t count = std::min(bytes.size(), longest_subrecord - used);
    if (Status s = send(unit, bytes.first(count))) return s;
    record.sent += count;
    bytes = bytes.subspan(count);
  }
  return ok;
}

// Afterwards the buffer is ready to gather again.
Status send_data(lub& unit, OutputRecord& record, std::span<const char> bytes) {
  if (unit.record_type == RecordType::variable) {
    if (Status s = write_UFSEQD_record_to_file(unit, record, bytes)) return s;
  } else {
    if (Status s = send(unit, bytes)) return s;
    record.sent += bytes.size();
  }
  unit.buf_cursor = gathered_data(unit);
  unit.rec_limit =
      unit.buf_cursor + std::min({unit.buf_size - (unit.buf_cursor - unit.buf_base),
                                  longest_buffered_record(unit), record.capacity - record.sent});
  return ok;
}

Status send_gathered(lub& unit, OutputRecord& record) {
  return send_data(unit, record, {gathered_data(unit), unit.buf_cursor});
}

Status start_sending(lub& unit, OutputRecord& record) {
  if (Status s = write_held_records(unit)) return s;
  record.sending = true;
  if (record.layout == Layout::direct) return offset_of_record(unit, unit.file_pos);
  if (Status s = truncate_if_due(unit)) return s;
  // A length word must not be put into what the program has written through the descriptor itself.
  const bool may_have_moved = unit.acc_sequential && can_go_back(unit);
  if (may_have_moved && !move_descriptor(unit, 0, SEEK_CUR)) return msg::write_error;
  record.offset = unit.file_pos;
  // Should the program end before the record does, the closing takes the part in the file back.
  raise_mark(unit.record_in_file, unit.record_in_file_from, record.offset);
  return ok;
}

Status send_padding(lub& unit, OutputRecord& record) {
  while (record.sent < record.capacity) {
    unit.buf_cursor = std::fill_n(unit.buf_cursor, room_left(unit), pad_byte(unit));
    if (Status s = send_gathered(unit, record)) return s;
  }
  return ok;
}

}  // namespace

Status admit_item(lub& unit, OutputRecord& record, size_t length, ItemList rest) {
  const size_t least_length = length_so_far(unit, record) + length;
  if (const std::optional<size_t> more = length_to_end(rest)) record.length = least_length + *more;
  if (is_free_of_recl(unit, length)) record.capacity = no_limit;
  if (std::max(least_length, record.length) > record.capacity) return msg::record_overflow;
  if (record.sending) return ok;
  if (grow_towards_block(unit, length) != ok) return msg::record_overflow;
  if (length <= room_left(unit) || can_send(unit, record)) return ok;
  return keep_in_buffer(unit, record, length);
}

Status put_record_data(lub& unit, OutputRecord& record, std::span<const char> bytes) {
  if (bytes.size() > room_left(unit)) {
    if (Status s = record.sending ? ok : start_sending(unit, record)) return s;
    if (Status s = send_gathered(unit, record)) return s;
    if (bytes.size() > room_left(unit) / 2) return send_data(unit, record, bytes);
  }
  append_front(unit, bytes, bytes.size());
  return ok;
}

Status for__finish_direct_write(lub& unit, OutputRecord& record) {
  const bool fixed = unit.record_type == RecordType::fixed;
  // The rest of a stream record needs no more than a short one does: its terminator, if any.
  if (!fixed && unit.record_type != RecordType::variable) return for__put_su(unit);
  unit.write_pending = false;
  if (Status s = send_gathered(unit, record)) return s;
  return fixed ? send_padding(unit, record) : close_subrecord(unit, record, false);
}

void take_back_record(lub& unit, int64_t offset) {
  const int64_t held_before = std::max<int64_t>(offset - unit.file_pos, 0);
  unit.rec_start = unit.buf_base + std::min(held_before, unit.rec_start - unit.buf_base);
  take_back_output(unit, offset);
}

}  // namespace tavrun
