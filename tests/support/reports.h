// For tests of what a program reports on its way out.
#pragma once

#include <cstdio>
#include <sstream>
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

// Calls `then` from under `depth` frames of its own, for a traceback longer than its room.
[[gnu::noinline]] inline void recurse(int depth, void (*then)()) {
  if (depth > 0) {
    recurse(depth - 1, then);
  } else {
    then();
  }
  asm volatile("");
}

// The end of a traceback that does not fit: the last frame that does, and the count of the others.
inline const std::string ends_by_leaving_out_frames =
    "\n  #[0-9]+ [^\n]+ in support::recurse[^\n]*\n  \\([0-9]+ more frames left out\\)\n$";

// The frames that the traceback at the end of `report` tells of: the lines that it shows and the
// count that its last line gives of those that it leaves out.
inline int frames_told(const std::string& report) {
  int frames = 0, left_out = 0;
  std::istringstream lines(report);
  for (std::string line; std::getline(lines, line);) {
    if (line.starts_with("  #")) ++frames;
    std::sscanf(line.c_str(), "  (%d more frame", &left_out);
  }
  return frames + left_out;
}

}  // namespace support
