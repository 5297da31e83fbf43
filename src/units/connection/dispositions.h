// What becomes of a file when its unit is closed.
#pragma once

#include "units/statement/keywords.h"

namespace tavrun {

// Replaces the unit's disposition, unless `disposition` is unset. A scratch file can only be
// deleted, and a file is deleted only if `may_delete`.
[[nodiscard]] Status set_disposition(lub& unit, Disposition disposition, bool may_delete);

// Prints, runs or deletes the file, whose descriptor has been closed. Printing and running happen
// in a process of their own that nobody waits for.
[[nodiscard]] Status dispose_of_file(lub& unit);

}  // namespace tavrun
