// Finding the start of the previous record, from the framing of the file alone.
#pragma once

#include "units/lub.h"

namespace tavrun {

// Both of these take a seekable unit that owes its file nothing, and lower the offset `position`.
// They read through the buffer and so leave the unit anywhere: the caller moves it afterwards.
// False when the file cannot be read or its framing makes no sense.

// To the start of the record that ends at `position`, or in which it lies. At the start of the
// file it stays.
[[nodiscard]] bool find_previous_record(lub& unit, int64_t& position);

// To the end of the data, if the end byte of the blocked layout or an end-file record lies between.
[[nodiscard]] bool find_end_of_data(lub& unit, int64_t& position);

}  // namespace tavrun
