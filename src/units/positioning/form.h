// What the positioning statements have in common.
#pragma once

#include "units/statement/frame.h"

namespace tavrun {

// `source` and `line` are what the report of a faulty keyword list names.
constexpr StatementForm positioning_form(StatementKind kind, const char* source, int line) {
  return {kind, {.source = source, .line = line, .fixed_order = false}};
}

}  // namespace tavrun
