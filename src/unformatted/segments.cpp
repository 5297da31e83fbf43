// SEGMENTED records. On input, tab_origin stays at the control word of the current segment.
#include "unformatted/segments.h"

#include <algorithm>

#include "unformatted/transfer.h"
#include "units/records/buffer.h"
#include "units/records/input.h"
#include "units/records/layouts.h"
#include "units/records/output.h"
#include "units/records/record_starts.h"

namespace tavrun {
namespace {

// The length is read as a signed word, and counts the control word too.
constexpr size_t most_segment_data = INT16_MAX - segment_word_size;

size_t room_of_later_segment(const lub& unit) {
  return std::min(unit.recl - 2 * segment_word_size, most_segment_data);
}

Status put_segment_and_go_on(lub& unit) {
  if (Status s = for__put_su(unit)) return s;
  if (Status s = start_record(unit)) return s;
  store(unit.rec_start + segment_word_size, middle_segment);
  unit.rec_limit = unit.buf_cursor + room_of_later_segment(unit);
  return ok;
}

uint16_t control_word(const lub& unit) { return load<uint16_t>(unit.tab_origin); }

bool in_last_segment(const lub& unit) { return (control_word(unit) & last_segment) != 0; }

// A segment that starts another record has none of this one's data to give.
Status get_later_segment(lub& unit) {
  if (Status s = for__get_s(unit)) return s;
  unit.tab_origin = unit.buf_cursor;
  unit.buf_cursor += segment_word_size;
  const uint16_t control = control_word(unit);
  const bool goes_on =
      control == middle_segment || control == last_segment || control == end_file_byte;
  return goes_on ? ok : msg::segment_format_error;
}

}  // namespace

// Its segments go to the file one by one: should the program end before the last, the closing
// takes those back.
void start_segmented_output(lub& unit) {
  unit.rec_limit = unit.buf_cursor + std::min(room_left(unit), most_segment_data);
  raise_mark(unit.record_in_file, unit.record_in_file_from,
             unit.file_pos + (unit.rec_start - unit.buf_base));
}

Status put_segmented(lub& unit, std::span<const char> bytes, size_t grain) {
  if (grain > room_of_later_segment(unit)) grain = 1;
  while (bytes.size() > room_left(unit)) {
    append_front(unit, bytes, room_left(unit) / grain * grain);
    if (Status s = put_segment_and_go_on(unit)) return s;
  }
  append_front(unit, bytes, bytes.size());
  return ok;
}

Status end_segmented_output(lub& unit, int64_t start) {
  char* const control = unit.rec_start + segment_word_size;
  store(control, uint16_t(load<uint16_t>(control) | last_segment));
  if (Status s = for__put_su(unit)) return s;
  note_record(unit, start, logical_pos(unit));
  return ok;
}

Status start_segmented_input(lub& unit) {
  unit.buf_cursor += segment_word_size;
  const uint16_t control = control_word(unit);
  return control == first_segment || control == only_segment ? ok : msg::segment_format_error;
}

Status get_segmented(lub& unit, std::span<char> bytes) {
  for (fill_front(unit, bytes); !bytes.empty(); fill_front(unit, bytes)) {
    if (in_last_segment(unit)) return msg::too_much_data;
    if (Status s = get_later_segment(unit)) return s;
  }
  return ok;
}

Status end_segmented_input(lub& unit, int64_t start) {
  while (!in_last_segment(unit)) {
    if (Status s = get_later_segment(unit)) return s;
  }
  note_record(unit, start, logical_pos(unit));
  return ok;
}

}  // namespace tavrun
