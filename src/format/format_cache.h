// A unit remembers the formats that it was last given as text, so that a loop compiles each once.
#pragma once

#include "format/interpreter.h"

namespace tavrun {

// The compiled form of `format`, for the statement that holds the unit, and its plain steps or
// null. Both last until the next call for this unit and must not be changed. Fails as
// for__format_compiler does.
[[nodiscard]] Status find_or_compile(lub& unit, const for_fmt_text_desc& format, const char*& items,
                                     const PlainStep*& steps);

}  // namespace tavrun
