// Fortran character values: a length and bytes, padded with blanks instead of ended by a NUL.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <string_view>

#include "platform/ascii.h"

namespace tavrun {

// Assigns as Fortran does: `text` is cut to the variable's length or followed by blanks up to it.
inline void copy_blank_padded(char* variable, size_t length, std::string_view text) {
  const size_t copied = std::min(length, text.size());
  if (copied != 0) std::memmove(variable, text.data(), copied);
  if (copied != length) std::memset(variable + copied, ' ', length - copied);
}

constexpr std::string_view without_trailing_blanks(std::string_view text) {
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  return text;
}

constexpr std::string_view without_leading_blanks(std::string_view text) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  return text;
}

constexpr bool is_blank_or_tab(char c) { return c == ' ' || c == '\t'; }

constexpr bool equal_ignoring_case(std::string_view a, std::string_view b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                    [](char x, char y) { return to_upper(x) == to_upper(y); });
}

}  // namespace tavrun
