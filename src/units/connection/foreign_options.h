// What the environment and CONVERT= say about a file's byte order, number format and line ends.
#pragma once

#include "units/statement/keywords.h"

namespace tavrun {

// Settles an unformatted unit's byte order and number format. Each of these overrides those before
// it: what the unit has, `convert`, F_UFMTENDIAN, FORT_CONVERT with the file's extension, and
// FORT_CONVERT with the unit's number.
[[nodiscard]] Status for__set_foreign_bits(lub& unit, Convert convert);

// Gives a formatted sequential file the line ends that FOR_FMT_TERMINATOR asks for, if any.
void for__set_terminator_option(lub& unit);

}  // namespace tavrun
