// What the formatted units on one file must know of each other's output. Files are told apart by
// their names.
//
// Two facts are kept for each file, and they are independent of each other.
//
// The partial record. Either no unit holds one, or one unit (the owner) has a record of the file in
// its buffer that a later WRITE of its own may continue:
//
//   none -> held by U    hold_partial_record(U): a non-advancing WRITE or "$" with DOS-style
//                        records ends (keep_record_open), or character output puts a character
//   held by U -> none    let_go_of_partial_record(U): U continues the record
//                        (start_or_continue_output), character output puts it (put_record), a
//                        failed WRITE gives it up (drop_unfinished_record)
//                        write_partial_record(V): any other statement on the file, or U's own
//                        that does not continue it, sends it to the file first. A record sent on
//                        behalf of another unit V goes without its line end, so that U's next
//                        record follows on the same line, as after "$"; U's own statements, and
//                        the end of the program, send it with its line end.
//                        for__rm_from_lf_table(U): U leaves the file
//
// Beside these, each unit's `partial_pending` says that the record it is building goes out without
// its line end: after "$" or a prompt, in a list-directed stream that goes out in pieces, before a
// POS= moves the unit, and when the record is sent on behalf of another unit.
//
// The line. Output leaves the last line of the file in one of these states:
//
//   ended                the last record has its line end, or nothing has been written
//   after_cr             FORTRAN carriage control ended the last line with a CR only: the next
//                        record decides whether the paper moves (translate_carriage_control)
//   after_prompt         FORTRAN carriage control left the last line without any end ("$")
//   mid_record           a standard stream has had a piece of a record, and the rest follows on
//                        the same line (translate_carriage_control, for__put_sf)
//
//   any -> after_cr, after_prompt       translate_carriage_control, notice_open_end_file_line
//   after_cr, after_prompt -> ended     end_open_line (before input, at CLOSE, PAUSE, the end of
//                                       the program and before a diagnostic), leave_fortran_line
//                                       (a LIST record follows), for__rm_from_lf_table(writer)
//   any -> mid_record -> ended          translate_carriage_control and for__put_sf, on a
//                                       standard stream, as pieces and whole records go out
//   after_prompt, mid_record -> ended   end_line_before_input: the input follows on the line
//
// Invariants: a partial record's owner is a formatted unit connected to the file; an open line
// (after_cr, after_prompt) has a line_writer that is connected to the file. Both hold because a
// unit that leaves the file gives up its claims (for__rm_from_lf_table).
#pragma once

#include "units/lub.h"

namespace tavrun {

enum class LineState : uint8_t { ended, after_cr, after_prompt, mid_record };

struct for_file_info {
  for_file_info* next;
  char* name;
  int32_t units;
  lub* partial_owner;  // the unit whose buffer holds a partial record of the file, or null
  lub* line_writer;    // the unit that left the line open
  LineState line;

  bool has_partial_record() const { return partial_owner != nullptr; }
  bool line_open() const { return line == LineState::after_cr || line == LineState::after_prompt; }
  bool in_mid_record() const { return line == LineState::mid_record; }
};

// Gives a formatted unit the entry of its file name. Every connected formatted unit has one.
[[nodiscard]] Status for__add_to_lf_table(lub& unit);

// The entry forgets the unit, and goes with its last one.
void for__rm_from_lf_table(lub& unit);

inline bool owns_partial_record(const lub& unit) {
  const for_file_info* file = unit.file_info;
  return file != nullptr && file->partial_owner == &unit;
}

// The record that is being built stays in the unit's buffer, for a later WRITE to continue.
inline void hold_partial_record(lub& unit) { unit.file_info->partial_owner = &unit; }

// The unit no longer keeps its record for a later WRITE.
inline void let_go_of_partial_record(lub& unit) {
  if (owns_partial_record(unit)) unit.file_info->partial_owner = nullptr;
}

// FORTRAN carriage control has left the line open, after a CR or a prompt.
inline void leave_line_open(for_file_info& file, lub& writer, bool after_prompt) {
  file.line = after_prompt ? LineState::after_prompt : LineState::after_cr;
  file.line_writer = &writer;
}

// The line has been ended, or needs no end that the file table would have to remember.
inline void forget_open_line(for_file_info& file) {
  if (file.line_open()) file.line = LineState::ended;
}

// A standard stream has had a piece of a record, or, with `in_mid_record` false, a whole one.
inline void note_stream_piece(for_file_info& file, bool in_mid_record) {
  if (in_mid_record) {
    file.line = LineState::mid_record;
  } else if (file.in_mid_record()) {
    file.line = LineState::ended;
  }
}

}  // namespace tavrun
