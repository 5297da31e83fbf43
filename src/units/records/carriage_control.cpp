// FORTRAN carriage control.
#include "units/records/carriage_control.h"

#include <algorithm>
#include <cstring>
#include <string_view>

#include "units/records/buffer.h"
#include "units/records/descriptor.h"
#include "units/records/layouts.h"
#include "units/table/file_table.h"

namespace tavrun {
namespace {

// Turns the control character at the head of a record into the bytes that move the paper before
// its text. A line's feed is written only with the next record, so the file's shared state tells
// whether a line is still open. The translation reads that state, picks the prefix by it, and then
// updates it for the record that follows.
enum Control : char {
  next_line = ' ',
  skip_a_line = '0',
  new_page = '1',
  overprint = '+',
  prompt = '$',
  overprinting_prompt = '\0',
};

// On an open line, '0' gives two line feeds, one to end that line and one to skip; otherwise one
// is enough. An unknown character acts like a space.
std::string_view movement(char control, bool line_open, bool dos_style) {
  switch (control) {
    case skip_a_line:
      if (dos_style) return line_open ? "\n\r\n" : "\r\n";
      return line_open ? "\n\n" : "\n";
    case new_page:
      if (dos_style) return line_open ? "\n\f\r \r" : "\f\r \r";
      return "\f";
    case overprint:
    case overprinting_prompt: return "";
    default: return line_open ? "\n" : "";
  }
}

}  // namespace

char* translate_carriage_control(lub& unit, char* end) {
  for_file_info& file = *unit.file_info;
  // A DOS direct-access record has no room in front, but its text gives way to the translation.
  char* text = unit.rec_start + (has_dos_line_ends(unit) ? 0 : carriage_control_room);
  const char control = text < end ? *text++ : char{next_line};
  const bool is_prompt = control == prompt || control == overprinting_prompt;

  // In the standard style, a record on a standard stream can go out in pieces, on one line.
  const bool in_pieces = unit.options.std_style && unit.file_kind == FileKind::standard_output;
  const bool goes_on = in_pieces && file.has_partial_record();
  const bool continues = in_pieces && file.in_mid_record();

  std::string_view prefix = movement(control, file.line_open(), unit.options.dos_style);
  if (goes_on ? !file.line_open() : continues) prefix = "";
  // The control character is kept as text here. The view points at the local `control`, which
  // lives until the copy below.
  if (continues && unit.options.dos_style && !is_prompt) prefix = {&control, 1};

  // An empty record can end before `text`, which would make the length negative.
  const size_t length = std::max<ptrdiff_t>(end - text, 0);
  // The text must move first: if it starts at byte 1 and the prefix has two bytes, the prefix
  // would overwrite its first byte.
  std::memmove(unit.rec_start + prefix.size(), text, length);
  end = std::copy(prefix.begin(), prefix.end(), unit.rec_start) + length;
  if (!goes_on && !is_prompt) *end++ = '\r';

  if (goes_on) {
    note_stream_piece(file, true);
  } else {
    leave_line_open(file, unit, is_prompt);
  }
  return end;
}

void notice_open_end_file_line(lub& unit) {
  const bool may_be_there = unit.options.compat_defaults && unit.seekable && !unit.write_only &&
                            unit.carriage_control == CarriageControl::fortran &&
                            unit.file_kind == FileKind::formatted_sequential;
  // While records are held, file_pos is not where the next record goes.
  if (!may_be_there || unit.file_info->line_open() || delayed_data(unit)) return;
  char last[2] = {};
  size_t got = 0;
  const int64_t offset = unit.file_pos - int64_t{sizeof last};
  // Reads by offset, so the descriptor stays put. After a short read last[1] is still zero and
  // matches nothing below.
  if (offset < 0 || !read_at(unit, last, sizeof last, offset, got)) return;
  if (last[0] != end_file_byte || last[1] != '\r') return;
  leave_line_open(*unit.file_info, unit, false);
}

void keep_line_open(char* text, const char* end) {
  if (text >= end) return;
  if (*text == next_line) *text = prompt;
  if (*text == overprint) *text = overprinting_prompt;
}

}  // namespace tavrun
