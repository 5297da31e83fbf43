// What INQUIRE answers for each specifier.
#pragma once

#include <span>
#include <string_view>

#include "units/lub.h"

namespace tavrun {

// What one statement has found out.
struct Inquiry {
  const lub& unit;  // all zeros unless `has_unit`
  bool has_unit;
  bool exists;
  const char* name;  // the absolute name that the statement asks about; empty if it gives none
  for_io_stmt_flags flags;
  bool pending = false;

  bool has_flag(for_io_stmt_flags flag) const { return (flags & flag) != 0; }
};

template <typename Value>
struct Answer {
  int keyword;
  Value (*of)(const Inquiry&);
};

// The specifiers whose variable is CHARACTER, and those whose variable is INTEGER or LOGICAL.
std::span<const Answer<std::string_view>> text_answers();
std::span<const Answer<int64_t>> number_answers();

}  // namespace tavrun
