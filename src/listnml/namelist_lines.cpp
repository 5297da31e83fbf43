// The records of namelist output.
#include "listnml/namelist_lines.h"

#include <algorithm>
#include <utility>

#include "units/statement/internal_file.h"

namespace tavrun {

Status NamelistLines::start_line(size_t blanks) {
  if (Status s = start_record(unit_)) return s;
  return put_text(unit_, {"  ", blanks});
}

Status NamelistLines::next_line(size_t blanks) {
  if (Status s = end_text_record(unit_)) return s;
  return start_line(blanks);
}

// The entry comes along if the next record can hold it with the new columns.
Status NamelistLines::move_on_internally(size_t columns) {
  char* const start = std::exchange(entry_start_, nullptr);
  const size_t length = start != nullptr ? unit_.buf_cursor - start : 0;
  if (columns > unit_.recl || unit_.maxrec <= 1 || !next_internal_record(unit_)) {
    return msg::too_many_records;
  }
  if (length + columns <= unit_.recl) {
    std::swap_ranges(start, start + length, take_columns(unit_, length));
  }
  return ok;
}

// Nothing is gained by leaving a record that has no text yet.
Status NamelistLines::move_on(size_t columns) {
  if (unit_.is_internal()) return move_on_internally(columns);
  return size_t(unit_.buf_cursor - unit_.tab_origin) > margin() ? next_line(margin()) : ok;
}

Status NamelistLines::require_room(size_t columns) {
  const Status status = find_room(columns);
  if (status != ok && status != msg::too_many_records) return status;
  return columns <= room() ? ok : msg::record_overflow;
}

// A string fills the last column of a FIXED record too, whose pad would else become a part of it.
size_t NamelistLines::room_for_string() {
  if (unit_.record_type == RecordType::fixed && unit_.carriage_control == CarriageControl::list) {
    unit_.rec_limit = unit_.rec_start + unit_.recl;
  }
  return room();
}

// Input of the standard style would take a margin for a part of the string. Characters that stay
// together leave the columns that they do not fit in; on a FIXED record those would be read as
// blanks of the string, so the string cannot be written there.
Status NamelistLines::put_in_string(std::string_view text, bool together) {
  const size_t blanks = unit_.options.std_style ? has_control_column(unit_) : margin();
  const size_t least = together ? text.size() : 1;
  while (!text.empty()) {
    if (const size_t room = room_for_string(); room < least) {
      if (room != 0 && unit_.record_type == RecordType::fixed) return msg::record_overflow;
      if (Status s = next_line(blanks)) return s;
    }
    const size_t length = std::min(text.size(), std::max(room_for_string(), least));
    if (Status s = put_text(unit_, {text.data(), length})) return s;
    text.remove_prefix(length);
  }
  return ok;
}

Status NamelistLines::end_entry() {
  if (!unit_.is_internal()) return next_line(margin());
  entry_start_ = unit_.buf_cursor;
  return ok;
}

}  // namespace tavrun
