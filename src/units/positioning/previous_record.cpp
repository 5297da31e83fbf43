// The walks backwards through a file. No length that the file states is trusted: every step is
// checked against the start of the file and brings the walk nearer to its end.
#include "units/positioning/previous_record.h"

#include <algorithm>
#include <cstring>

#include "units/positioning/end_file_record.h"
#include "units/records/buffer.h"
#include "units/records/descriptor.h"
#include "units/records/input.h"
#include "units/records/layouts.h"
#include "units/records/record_starts.h"

namespace tavrun {
namespace {

// ---- The buffer as a window on the file

bool buffer_holds(const lub& unit, int64_t first, int64_t end) {
  return unit.ra_held && first >= unit.file_pos &&
         end <= unit.file_pos + (unit.ra_next + unit.ra_left - unit.buf_base);
}

const char* in_buffer(const lub& unit, int64_t offset) {
  return unit.buf_base + (offset - unit.file_pos);
}

// Brings the bytes from `first` to `end` into the buffer, with as many of those behind as fit.
bool look_ahead(lub& unit, int64_t first, int64_t end) {
  if (buffer_holds(unit, first, end)) return true;
  return move_unit_to(unit, first) && begin_reading(unit) == ok &&
         fill_buffer(unit, end - first) == ok && buffer_holds(unit, first, end);
}

int64_t one_buffer_before(const lub& unit, int64_t end) {
  return std::max<int64_t>(end - int64_t(unit.buf_size), 0);
}

// The `count` bytes before `end`, or null. If they must be read, so are as many as fit before them.
const char* look_back(lub& unit, int64_t end, size_t count) {
  const int64_t first = end - int64_t(count);
  if (first < 0) return nullptr;
  const bool found =
      buffer_holds(unit, first, end) || look_ahead(unit, one_buffer_before(unit, end), end);
  return found ? in_buffer(unit, first) : nullptr;
}

// ---- The record types

// To the last multiple of `size` if the unit is inside a record, and else by a whole record.
void step_back(int64_t& position, size_t size, bool may_be_inside) {
  const int64_t inside = may_be_inside ? position % int64_t(size) : 0;
  position = std::max<int64_t>(position - (inside != 0 ? inside : int64_t(size)), 0);
}

bool previous_fixed(lub& unit, int64_t& position) {
  if (!line_feed_follows_fixed_record(unit)) {
    step_back(position, unit.recl, true);
    return true;
  }
  const char* last = look_back(unit, position, 1);
  if (last != nullptr) step_back(position, unit.recl + (*last == '\n'), false);
  return last != nullptr;
}

bool previous_piece_of_stream(const lub& unit, int64_t& position) {
  const bool binary = unit.file_kind == FileKind::binary_sequential;
  if (unit.recl_growable && !binary) return false;
  step_back(position, binary ? 1 : unit.recl, unit.ra_held);
  return true;
}

bool leading_word_agrees(lub& unit, int64_t offset, size_t length) {
  char word[length_word_size];
  size_t got = 0;
  if (buffer_holds(unit, offset, offset + int64_t(sizeof word))) {
    std::memcpy(word, in_buffer(unit, offset), sizeof word);
  } else if (!read_at(unit, word, sizeof word, offset, got) || got != sizeof word) {
    return false;
  }
  return length_of(load_length_word(unit, word)) == length;
}

bool previous_variable(lub& unit, int64_t& position) {
  if (position < int64_t(length_word_size)) {
    position = 0;
    return true;
  }
  for (int32_t word = -1; word < 0;) {
    const char* trailer = look_back(unit, position, length_word_size);
    if (trailer == nullptr) return false;
    word = load_length_word(unit, trailer);
    position -= int64_t(length_of(word) + 2 * length_word_size);
    if (position < 0 || !leading_word_agrees(unit, position, length_of(word))) return false;
  }
  return true;
}

// Moves `offset` over one segment, and tells whether that was the last of its record.
bool pass_segment(lub& unit, int64_t& offset, bool& last) {
  if (!look_ahead(unit, offset, offset + int64_t(2 * segment_word_size))) return false;
  const char* header = in_buffer(unit, offset);
  const auto length = load<int16_t>(header);
  const auto control = load<uint16_t>(header + segment_word_size);
  const bool end_file = length == 1 && control == end_file_byte;
  if (!end_file && (length < int16_t{segment_word_size} || control > only_segment)) return false;
  last = end_file || (control & last_segment) != 0;
  offset += int64_t(segment_word_size) + length + (length & 1);
  return true;
}

// Counts the records off from `origin`, where one starts, to the one that ends at `position` or
// holds it, and remembers each.
bool count_off_records(lub& unit, int64_t origin, int64_t& position) {
  int64_t start = origin;
  for (int64_t next = origin; next < position;) {
    start = next;
    for (bool last = false; !last;) {
      const int64_t segment = next;
      if (!pass_segment(unit, next, last) || (segment < position && next > position)) return false;
    }
    note_record(unit, start, next);
  }
  position = start;
  return true;
}

// A segment has no trailer, so the records are counted off from the nearest start that the unit
// knows of. If the file has changed behind it, they are counted from the start of the file.
bool previous_segmented(lub& unit, int64_t& position) {
  const int64_t origin = known_start_before(unit, position);
  if (count_off_records(unit, origin, position)) return true;
  forget_records_from(unit, 0);
  return origin != 0 && count_off_records(unit, 0, position);
}

constexpr int64_t first_block = sizeof blocked_start_byte;

bool pass_end_bytes(lub& unit, int64_t& position) {
  for (; position > first_block; --position) {
    const char* last = look_back(unit, position, 1);
    if (last == nullptr) return false;
    if (*last != blocked_end_byte) break;
  }
  return true;
}

bool previous_blocked(lub& unit, int64_t& position) {
  if (!pass_end_bytes(unit, position)) return false;
  for (bool last_block = true; position > first_block; last_block = false) {
    const char* trailer = look_back(unit, position, 1);
    if (trailer == nullptr) return false;
    const auto mark = uint8_t(*trailer);
    if (!last_block && mark != full_block_mark) break;
    position -= int64_t(std::min<size_t>(mark, full_block_size) + 2 * sizeof mark);
    const char* leader = position < first_block ? nullptr : look_back(unit, position + 1, 1);
    if (leader == nullptr || uint8_t(*leader) != mark) return false;
  }
  return true;
}

// Looks only in the buffer, which holds the byte before `position`: the one that ends the line.
bool find_line_start(const lub& unit, int64_t& position) {
  const size_t searched = position - 1 - unit.file_pos;
  const auto* found =
      static_cast<const char*>(memrchr(unit.buf_base, line_end_byte(unit), searched));
  if (found == nullptr && unit.file_pos != 0) return false;
  position = found == nullptr ? 0 : unit.file_pos + (found + 1 - unit.buf_base);
  return true;
}

bool previous_line(lub& unit, int64_t& position) {
  if (buffer_holds(unit, position - 1, position) && find_line_start(unit, position)) return true;
  return look_ahead(unit, one_buffer_before(unit, position), position) &&
         find_line_start(unit, position);
}

}  // namespace

bool find_previous_record(lub& unit, int64_t& position) {
  if (position == 0) return true;
  if (unit.file_kind == FileKind::blocked_sequential) return previous_blocked(unit, position);
  switch (unit.record_type) {
    case RecordType::fixed: return previous_fixed(unit, position);
    case RecordType::variable: return previous_variable(unit, position);
    case RecordType::segmented: return previous_segmented(unit, position);
    case RecordType::stream: return previous_piece_of_stream(unit, position);
    default: return previous_line(unit, position);
  }
}

bool find_end_of_data(lub& unit, int64_t& position) {
  if (unit.file_kind == FileKind::blocked_sequential) return pass_end_bytes(unit, position);
  const std::string_view record = end_file_record(unit);
  const int64_t start = position - int64_t(record.size());
  if (record.empty() || start < 0 || unit.write_only) return true;
  const char* bytes = look_back(unit, position, record.size());
  if (bytes == nullptr || record != std::string_view(bytes, record.size())) return true;

  // The same bytes may be the end of a longer record.
  int64_t previous = position;
  if (find_previous_record(unit, previous) && previous == start) position = start;
  return true;
}

}  // namespace tavrun
