// Internal files. A statement works on a copy, so that an item may overlap the file.
#pragma once

#include "units/lub.h"

namespace tavrun {

enum class Direction : uint8_t { input, output };

// Takes the internal file off the front of `items` and makes its first record current, from
// buf_cursor to rec_limit. An array has a record for each element; INTEGER(1) data, as ENCODE and
// DECODE pass it, is one record. `maxrec` counts the records from the current one on, and may be 0.
// An output record is all blanks, with high_water at its end.
[[nodiscard]] Status open_internal_file(lub& unit, ItemList& items, Direction direction);

// Makes the next record current in the same way. False, with `maxrec` at 0, when there is none.
[[nodiscard]] bool next_internal_record(lub& unit);

// Gives the program the records that output has reached. Releasing the unit does this, so they
// arrive after an error too.
void close_internal_file(lub& unit);

}  // namespace tavrun
