// List-directed WRITE to an external unit: which value goes on which line.
#include <algorithm>
#include <cstring>

#include "listnml/list_editor.h"
#include "listnml/list_items.h"
#include "tavrun/list_io.h"
#include "units/records/carriage_control.h"
#include "units/records/layouts.h"
#include "units/records/output.h"
#include "units/statement/checks.h"

namespace tavrun {
namespace {

constexpr StatementForm form = {
    .kind = StatementKind::text_write,
    .keyword_rules = {"for_wseq_lis", 18},
    .implicit_open = {Access::sequential, OpenStatus::unknown, Form::formatted},
};

// A line needs one column for its leading blank and one for text.
constexpr size_t shortest_line = 2;

enum class LastValue : uint8_t { none, string, other };

// What the statement keeps between its calls.
struct WriteState {
  Status pending_error;
  LastValue last;      // on this record
  bool leading_blank;  // a string that comes next starts a line, and needs one
};

// One call of the statement.
struct Writer {
  lub& unit;
  WriteState& state;
  ListEditor editor;
  size_t room;  // on the line; a number counts as its whole field, however short it came out
};

// ---- Lines

bool line_is_empty(const lub& unit) {
  return unit.buf_cursor == unit.rec_start + (has_control_column(unit) ? carriage_control_room : 0);
}

// Counted from rec_start. A line holds as many columns as RECL= gives a record: the line end that
// follows the text of a record that is not FIXED counts in the record's length, not on the line.
size_t line_width(const lub& unit) {
  if (unit.recl_growable) return unit.list_width;
  if (unit.record_type == RecordType::fixed) {
    return unit.recl - (has_dos_line_ends(unit) ? dos_line_end_size : 0);
  }
  const bool line_end =
      has_terminator(unit.record_type) || unit.carriage_control != CarriageControl::none;
  return unit.recl - line_end;
}

size_t less_or_zero(size_t total, size_t part) { return total - std::min(total, part); }

size_t room_at(const lub& unit, const char* position) {
  return less_or_zero(line_width(unit), position - unit.rec_start + has_control_column(unit));
}

// The framing of a full line then lies in the slack behind the buffer.
void open_whole_line(lub& unit) {
  unit.rec_limit = std::max(unit.rec_limit, unit.rec_start + line_width(unit));
}

// A stream has no lines to break. Its text goes out in pieces, so that the buffer need not grow.
Status continue_stream(Writer& writer) {
  lub& unit = writer.unit;
  writer.room = less_or_zero(line_width(unit), has_control_column(unit));
  const bool has_room = size_t(unit.rec_limit - unit.buf_cursor) >= 2 * line_width(unit);
  if (has_room || has_control_column(unit)) return ok;
  unit.partial_pending = true;
  if (Status s = end_text_record(unit)) return s;
  return start_record(unit);
}

Status next_line(Writer& writer) {
  lub& unit = writer.unit;
  if (unit.acc_stream) return continue_stream(writer);
  writer.state.leading_blank = true;
  writer.state.last = LastValue::none;
  if (Status s = end_text_record(unit)) return s;
  if (Status s = start_record(unit)) return s;
  open_whole_line(unit);
  writer.room = room_at(unit, unit.buf_cursor);
  return ok;
}

// ---- Numbers and logicals

Status put_shortest(Writer& writer, const Value& value) {
  FieldBuffer buffer;
  std::string_view text;
  if (Status s = writer.editor.shortest(value, buffer, text)) return s;
  return put_texts(writer.unit, {" ", text});
}

// Complex values may have taken more columns than were counted, so the record has a say too. A
// field that even an empty record cannot hold is msg::record_overflow.
Status write_field(Writer& writer, const Value& value) {
  lub& unit = writer.unit;
  const size_t width = writer.editor.width(value);
  const bool fits = width <= std::min<size_t>(writer.room, unit.rec_limit - unit.buf_cursor);
  if (!fits && !line_is_empty(unit)) {
    if (Status s = next_line(writer)) return s;
  }
  writer.room = less_or_zero(writer.room, width);
  if (unit.has_flag(FOR_IO_COMPACT_G)) return put_shortest(writer, value);
  return writer.editor.put_field(unit, value);
}

Status write_complex(Writer& writer, const Value& value) {
  lub& unit = writer.unit;
  const size_t both_fields = 2 * writer.editor.width(value);
  ComplexText text;
  if (Status s = text.edit(writer.editor, value)) return s;
  if (unit.options.alt_list_widths) text.pad_to(both_fields + strlen("()"));
  auto room = [&] { return unit.acc_stream ? SIZE_MAX : room_at(unit, unit.buf_cursor); };
  const Status status = text.put(unit, line_width(unit), room, [&] { return next_line(writer); });
  writer.room = less_or_zero(writer.room, both_fields);
  return status;
}

// ---- Strings

// A string in delimiters, as it goes out: maybe a blank, the opening delimiter, the characters with
// each delimiter among them doubled, the closing delimiter.
struct Delimited {
  const char* opening = nullptr;  // none for a string without delimiters
  char delimiter = '\0';
  // Whether an odd number of delimiters lies between the opening one and `counted_to`. Pieces are
  // cut ever further on, so each cut counts only the characters since the one before.
  const char* counted_to = nullptr;
  bool odd = false;
};

// Whether a piece that ends before `end` parts the two halves of a doubled delimiter. Every
// delimiter between the opening and the closing one is half of a pair, so it does exactly when an
// odd number of them lies before `end`.
bool parts_pair(Delimited& delimited, const char* end) {
  if (delimited.opening == nullptr) return false;
  end = std::max(end, delimited.opening + 1);
  const auto [first, last] = std::minmax(delimited.counted_to, end);
  delimited.odd ^= std::count(first, last, delimited.delimiter) % 2 != 0;
  delimited.counted_to = end;
  return delimited.odd;
}

// Whether the line holds no text yet; a control column that holds the blank in front of a string
// counts as none.
bool line_has_no_text(const lub& unit) {
  return line_is_empty(unit) || (has_control_column(unit) &&
                                 unit.buf_cursor == unit.rec_start + carriage_control_room + 1);
}

// Puts as much of `text` on the line as it has room for, and takes that off `text`. A READ takes a
// delimiter at the end of a record for the closing one, so a doubled delimiter goes to the next
// line whole. Where it cannot, on a line with room for one character or on a FIXED record, whose
// columns left over would be read as blanks of the string, the string would not read back as it
// was: the statement fails instead. A stream has no record ends between its pieces.
Status put_piece(Writer& writer, std::string_view& text, Delimited& delimited) {
  const lub& unit = writer.unit;
  size_t length = std::min(text.size(), writer.room);
  if (length < text.size() && parts_pair(delimited, text.data() + length)) {
    const bool no_room_for_pair = length == 1 && line_has_no_text(unit);
    const bool pads = unit.record_type == RecordType::fixed;
    if ((no_room_for_pair || pads) && !unit.acc_stream) return msg::record_overflow;
    length -= length != 0 && !no_room_for_pair;
  }
  const std::string_view piece(text.data(), length);
  text.remove_prefix(piece.size());
  writer.room -= piece.size();
  return put_text(writer.unit, piece);
}

// A line that has room for the blank alone counts as full. The control column takes no room.
Status put_leading_blank(Writer& writer) {
  if (!writer.state.leading_blank) return ok;
  const size_t columns = has_control_column(writer.unit) ? 0 : 1;
  if (writer.room <= columns) {
    writer.room = 0;
    return ok;
  }
  writer.state.leading_blank = false;
  writer.room -= columns;
  return put_text(writer.unit, " ");
}

// Replaces `text` by its form in delimiters, behind a blank if it follows another value. A form
// longer than a record goes on over the next records, as a string without delimiters does.
Status delimit(Writer& writer, std::string_view& text, Delimited& delimited) {
  lub& unit = writer.unit;
  const char delimiter = unit.modes.delim;
  const bool separated = writer.state.last != LastValue::none;
  const size_t length =
      separated + text.size() + std::ranges::count(text, delimiter) + strlen("''");
  if (Status s = unit.text_area.reserve(length)) return s;

  char* next = unit.text_area.data;
  if (separated) *next++ = ' ';
  delimited = {next, delimiter, next + 1};
  *next++ = delimiter;
  for (const char c : text) {
    if (c == delimiter) *next++ = c;
    *next++ = c;
  }
  *next = delimiter;
  text = {unit.text_area.data, length};
  return ok;
}

// The standard style keeps a string without delimiters apart from a number before it.
Status put_separator(Writer& writer) {
  const UnitOptions& options = writer.unit.options;
  if (!options.std_style || options.no_character_separator) return ok;
  if (writer.state.last != LastValue::other) return ok;
  std::string_view blank = " ";
  Delimited none;
  return put_piece(writer, blank, none);
}

// A string that is longer than the `room` it found starts on the next line, unless that would gain
// nothing or the alternate layout is in use.
Status leave_line_for_string(Writer& writer, std::string_view& text, size_t room,
                             Delimited& delimited) {
  const lub& unit = writer.unit;
  if (text.size() <= room || unit.buf_cursor == unit.rec_start) {
    return text.empty() && writer.state.leading_blank ? next_line(writer) : ok;
  }
  if (room == line_width(unit) || unit.options.alt_list_widths) {
    if (Status s = put_leading_blank(writer)) return s;
    if (Status s = put_piece(writer, text, delimited)) return s;
  }
  return next_line(writer);
}

// A leading blank would become a part of a delimited string; but a control column must be filled,
// which the blank in front of the string can do.
bool needs_leading_blank(const lub& unit, std::string_view rest, bool delimited) {
  return !delimited ||
         (has_control_column(unit) && !(rest.data() == unit.text_area.data && rest.front() == ' '));
}

Status put_in_pieces(Writer& writer, std::string_view text, Delimited& delimited) {
  for (bool on_new_line = false;; on_new_line = true) {
    if (needs_leading_blank(writer.unit, text, delimited.opening != nullptr)) {
      if (Status s = put_leading_blank(writer)) return s;
    }
    if (on_new_line && writer.room == 0) return msg::record_overflow;
    if (Status s = put_piece(writer, text, delimited)) return s;
    if (text.empty()) return ok;
    if (Status s = next_line(writer)) return s;
  }
}

Status write_string(Writer& writer, std::string_view text) {
  const lub& unit = writer.unit;
  const size_t room = writer.room;
  Delimited delimited;
  if (Status s = text.size() <= room ? put_leading_blank(writer) : ok) return s;
  if (unit.options.std_style && unit.modes.delim != '\0') {
    if (Status s = delimit(writer, text, delimited)) return s;
  } else if (Status s = put_separator(writer)) {
    return s;
  }
  if (unit.recl < shortest_line && writer.room < text.size()) return msg::record_overflow;
  if (Status s = leave_line_for_string(writer, text, room, delimited)) return s;
  return put_in_pieces(writer, text, delimited);
}

// ---- The statement

Status write_element(Writer& writer, const Value& value) {
  if (writer.editor.width(value) == 0) return msg::invalid_argument;
  const bool is_string = value.type == FOR_TYPE_CHARACTER;
  const Status status = is_string ? write_string(writer, {value.address, value.size})
                        : is_complex_type(value.type) ? write_complex(writer, value)
                                                      : write_field(writer, value);
  writer.state.leading_blank = false;
  writer.state.last = is_string ? LastValue::string : LastValue::other;
  return status;
}

Status end_last_record(lub& unit, const WriteState& state) {
  if (state.leading_blank && unit.high_water == unit.rec_start) {
    if (Status s = unit.recl < shortest_line ? msg::record_overflow : put_text(unit, " ")) return s;
  }
  if (Status s = end_text_record(unit)) return s;
  return state.pending_error;
}

Status write_items(lub& unit, ItemList items) {
  auto& state = statement_state<WriteState>(unit);
  Writer writer = {unit, state,
                   ListEditor(unit, unit.has_flag(FOR_IO_COMPACT_G), state.pending_error),
                   room_at(unit, unit.buf_cursor)};
  const Status status = for_each_element(
      unit, items, [&](const Value& value) { return write_element(writer, value); });
  return status == ok ? end_last_record(unit, state) : status;
}

// A record that non-advancing output has left open is continued, behind any columns it skipped.
Status begin_write(lub& unit) {
  if (Status s = require_writable(unit)) return s;
  if (unit.acc_keyed) return msg::mixed_access_modes;
  if (Status s = require_formatted(unit)) return s;
  if (Status s = require_sequential(unit)) return s;
  new_statement_state<WriteState>(unit).leading_blank = true;
  if (Status s = seek_to_requested_position(unit, msg::write_error)) return s;
  if (Status s = start_or_continue_output(unit)) return s;
  take_columns(unit, 0);
  open_whole_line(unit);
  return ok;
}

}  // namespace
}  // namespace tavrun

using namespace tavrun;

int32_t for_write_seq_lis(for_io_stmt_block* block, int32_t number, for_io_stmt_flags flags,
                          const for_item_desc* descs, const uint64_t* slots, ...) {
  const Call call = {block, number, flags, TAVRUN_EXTENDED_KEYWORDS(flags, slots)};
  return run_statement(call, form, [&](lub& unit) {
    if (Status s = begin_write(unit)) return s;
    return write_items(unit, {descs, slots});
  });
}

int32_t for_write_seq_lis_xmit(for_io_stmt_block* block, const for_item_desc* descs,
                               const uint64_t* slots) {
  return continue_statement(block, form, [&](lub& unit) {
    return write_items(unit, {descs, slots});
  });
}
