// Where a unit stands in its file after OPEN.
#pragma once

#include "units/connection/open_spec.h"

namespace tavrun {

// Empties a file that is replaced, and moves to the end of one that is appended to.
[[nodiscard]] Status go_to_first_position(const for_open_spec_block& spec, lub& unit);

}  // namespace tavrun
