// The records of namelist output: where one ends, and how the next begins.
#pragma once

#include <string_view>

#include "units/records/carriage_control.h"
#include "units/records/output.h"

namespace tavrun {

// An entry is a name with its values. An external unit has a new record for each. An internal file
// has as many on a record as fit, and breaks only an entry that no record can hold whole.
class NamelistLines {
 public:
  explicit NamelistLines(lub& unit) : unit_(unit) {}

  size_t room() const { return unit_.rec_limit - unit_.buf_cursor; }

  // Starts the first record of an external unit.
  [[nodiscard]] Status begin() { return start_line(margin()); }

  // Moves to the next record unless `columns` fit on this one. An internal file that cannot give
  // them is msg::too_many_records.
  [[nodiscard]] Status find_room(size_t columns) {
    return columns <= room() ? ok : move_on(columns);
  }

  // The same for a name or a marker, for which the lack of room is msg::record_overflow.
  [[nodiscard]] Status require_room(size_t columns);

  [[nodiscard]] Status put(std::string_view text) {
    if (Status s = find_room(text.size())) return s;
    return put_text(unit_, text);
  }

  // Appends characters of a string to an external unit, over as many records as they need. With
  // `together` they stay on one.
  [[nodiscard]] Status put_in_string(std::string_view text, bool together);

  // What comes next starts an entry, or ends the group.
  [[nodiscard]] Status end_entry();

 private:
  size_t margin() const {
    return has_control_column(unit_) && !unit_.options.compat_defaults ? 2 : 1;
  }

  size_t room_for_string();
  Status start_line(size_t blanks);
  Status next_line(size_t blanks);
  Status move_on(size_t columns);
  Status move_on_internally(size_t columns);

  lub& unit_;
  char* entry_start_ = nullptr;  // internal file: null once the entry has left its first record
};

}  // namespace tavrun
