// Ending connections.
#pragma once

#include "units/statement/keywords.h"

namespace tavrun {

// Closes a connected unit that the caller holds, and resets its block. A disposition that is
// refused leaves the unit connected; after any other failure it is closed all the same.
[[nodiscard]] Status for__close_proc(Disposition disposition, lub& unit);

// Gives up a connection, whole or half made, without writing anything, and resets the block.
void discard_connection(lub& unit);

// At the end of the program: closes every unit, and then reports the first that failed.
void close_all_units();

}  // namespace tavrun
