// What the formatted units on one file must know of each other's output. Files are told apart by
// their names.
#pragma once

#include "units/lub.h"

namespace tavrun {

struct for_file_info {
  for_file_info* next;
  char* name;
  int32_t units;
  lub* partial_owner;   // the unit whose record `file_partial` speaks of
  lub* cc_last_writer;  // the unit that left the line open
  bool file_partial;    // a record waits in its owner's buffer for another WRITE to continue it
  bool cc_cr_open;      // FORTRAN carriage control ended the last line with a CR only
  bool cc_prompt_open;  // FORTRAN carriage control left the last line without any end
  bool cc_tty_partial;  // the last output to a standard stream was part of a record

  bool line_open() const { return cc_cr_open || cc_prompt_open; }
};

// Gives a formatted unit the entry of its file name. Every connected formatted unit has one.
[[nodiscard]] Status for__add_to_lf_table(lub& unit);

// The entry forgets the unit, and goes with its last one.
void for__rm_from_lf_table(lub& unit);

inline bool owns_partial_record(const lub& unit) {
  const for_file_info* file = unit.file_info;
  return file != nullptr && file->file_partial && file->partial_owner == &unit;
}

// Keeps the record that is being built for the next WRITE to continue, or no longer does.
inline void mark_partial_record(lub& unit, bool pending) {
  unit.file_info->file_partial = pending;
  unit.file_info->partial_owner = &unit;
}

}  // namespace tavrun
