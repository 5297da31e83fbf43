// SEGMENTED records: cutting one into segments, and following one through them.
#pragma once

#include "units/lub.h"

namespace tavrun {

// After start_record(): keeps the first segment within what its length word can count.
void start_segmented_output(lub& unit);

// Adds `bytes` in as many segments as they need. No group of `grain` bytes is split between two,
// unless it is too long for one.
[[nodiscard]] Status put_segmented(lub& unit, std::span<const char> bytes, size_t grain);
// Ends the record that started at the file offset `start`.
[[nodiscard]] Status end_segmented_output(lub& unit, int64_t start);

// After read_next_record(): checks that the segment starts a record, and passes its control word.
[[nodiscard]] Status start_segmented_input(lub& unit);
[[nodiscard]] Status get_segmented(lub& unit, std::span<char> bytes);
[[nodiscard]] Status end_segmented_input(lub& unit, int64_t start);

}  // namespace tavrun
