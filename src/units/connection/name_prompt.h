// Asking the user for the name of a file.
#pragma once

#include <span>

#include "units/lub.h"

namespace tavrun {

// Prompts as on unit 6 and reads as from unit 5 until a line is not blank. `answer` receives that
// line, trimmed and ended by a NUL.
[[nodiscard]] Status prompt_for_file_name(const lub& unit, std::span<char> answer);

}  // namespace tavrun
