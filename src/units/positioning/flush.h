// The work of FLUSH.
#pragma once

#include "units/lub.h"

namespace tavrun {

// Writes the held records of a connected unit and, if it is seekable, leaves its descriptor where
// the unit stands. A record that is partly written or partly read can still be continued.
[[nodiscard]] Status flush_unit(lub& unit);

}  // namespace tavrun
