// Where the records of a SEGMENTED file begin, as far as the unit has seen them. The framing of
// such a file can only be followed forwards, so without this a step back would count the records
// off from the start of the file, and cost more the further in the unit stands.
//
// The memory is bounded: the starts of the last records passed in one run, and behind them a
// thinned set of starts spread over the rest of what the unit has seen. Every start remembered is
// one that the framing of the file led to, so a walk forwards from it finds the records that
// follow.
#pragma once

#include "units/lub.h"

namespace tavrun {

// Remembers that a record runs from `start` to `end`. Without memory for it the unit only forgets.
void note_record(lub& unit, int64_t start, int64_t end);

// Forgets what it knows from `offset` on, where the file is about to change.
void forget_records_from(lub& unit, int64_t offset);

// The nearest start of a record before `position` that the unit knows of; 0, the start of the
// file, when it knows none. A record begins there, or the file has changed behind the unit's back.
int64_t known_start_before(const lub& unit, int64_t position);

}  // namespace tavrun
