// The search behind INDEX with BACK.
#pragma once

#include <string_view>

namespace tavrun {

// What text.rfind(pattern) answers, in linear time and without taking memory.
size_t last_occurrence(std::string_view text, std::string_view pattern);

}  // namespace tavrun
