// The positioning statements, with IOSTAT=.
#pragma once

#include "support/fortran.h"
#include "tavrun/positioning.h"

namespace fortran {

// Each wrapper builds a new Statement from the unit alone, so its other fields keep their defaults
// and no state passes between calls.
inline int32_t rewind_unit(int32_t unit) { return Statement{unit}.position(for_rewind); }
inline int32_t backspace(int32_t unit) { return Statement{unit}.position(for_backspace); }
inline int32_t endfile(int32_t unit) { return Statement{unit}.position(for_endfile); }
inline int32_t flush_unit(int32_t unit) { return Statement{unit}.position(for_flush); }
inline int32_t eof(int32_t unit) { return Statement{unit}.position(for_eof); }

inline int32_t find_record(int32_t unit, int64_t record) {
  // The record number follows the entry as a second argument, which the statements above leave
  // out.
  return Statement{unit}.position(for_find, record);
}

inline int32_t delete_record(int32_t unit, int64_t record) {
  return Statement{unit}.position(for_delete, record);
}

}  // namespace fortran
