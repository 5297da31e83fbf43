// What the editing of integers and logicals does with a whole field or variable.
#pragma once

#include <cstring>

#include "tavrun/convert_options.h"

namespace tavrun {

// Marks a field that is too narrow for its value.
[[gnu::cold]] inline int overflow_field(char* field, int width) {
  std::memset(field, '*', width);
  return CVT_TEXT_FIELD_OVERFLOW;
}

// A program's variable may be misaligned, in a COMMON block or a packed type.
template <typename T>
void set_variable(void* variable, T value) {
  std::memcpy(variable, &value, sizeof value);
}

}  // namespace tavrun
