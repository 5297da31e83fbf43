// Writing a program's last words, or PAUSE's, through a unit as whole records.
#pragma once

#include <string_view>

#include "core/status.h"
#include "units/lub.h"

namespace tavrun {

// Writes `prefix` and `text` as one record, with the carriage-control blank the unit asks for. On a
// FIXED unit the text goes on in further records of RECL, the last one padded as any short record
// is, so that the file stays a whole number of records.
[[nodiscard]] Status write_whole_records(lub& unit, std::string_view prefix, std::string_view text);

}  // namespace tavrun
