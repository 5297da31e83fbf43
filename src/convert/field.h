// What all editing does with an output field that overflows.
#pragma once

#include <cstring>

#include "tavrun/convert_options.h"

namespace tavrun {

// Marks a field that is too narrow for its value.
[[gnu::cold]] inline int overflow_field(char* field, int width) {
  std::memset(field, '*', width);
  return CVT_TEXT_FIELD_OVERFLOW;
}

}  // namespace tavrun
