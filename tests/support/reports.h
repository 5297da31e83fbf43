// For tests of what a program reports on its way out.
#pragma once

#include <string>

#include "support/child.h"
#include "tavrun/fpe.h"

namespace support {

inline const std::string traceback_heading = "Traceback, innermost frame first:\n";

// A child whose diagnostics can be compared whole.
inline ChildSetup without_tracebacks(std::map<std::string, std::string> env = {}) {
  env["FOR_DISABLE_STACK_TRACE"] = "true";
  return {.env = env};
}

// After this, each run of the exit handler writes `shut_down_mark` on standard error.
inline void mark_shut_down() {
  for__l_fpe_mask |= FOR_FPE_COUNT_INEXACT;
  for__l_inecnt = 1;
}
inline const std::string shut_down_mark = "vostra: info (296): 1 floating inexact traps\n";

}  // namespace support
