// FORTRAN carriage control: a record's first character says how the paper moves before it prints.
#pragma once

#include "units/lub.h"

namespace tavrun {

inline bool has_control_column(const lub& unit) {
  return unit.carriage_control == CarriageControl::fortran;
}

// Rewrites the record from rec_start to `end` as the bytes for the file, and answers their end.
// A line is ended only by the record that follows it, which may choose to print over it instead.
char* translate_carriage_control(lub& unit, char* end);

// An end-file record is left without its line feed. If the unit, in output use, stands behind one,
// this marks that line as open, so that the next record does not become a part of it.
void notice_open_end_file_line(lub& unit);

// Changes the control character of the text from `text` to `end` to its twin without a line end.
void keep_line_open(char* text, const char* end);

}  // namespace tavrun
