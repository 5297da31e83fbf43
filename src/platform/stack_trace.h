// The stack-trace formatter, over the libbacktrace that comes with GCC.
#pragma once

#include <ucontext.h>

#include "platform/text_buffer.h"

namespace tavrun {

// Appends a line for each frame of this thread, innermost first: image, PC, routine and, where
// there is debug information, source file and line. `verbose` gives whole paths and the offset in
// the image. The frames start at the instruction that `interrupted` stopped at or, when that is
// null, where the program entered the library. Only whole lines are added: where the frames do not
// all fit, a last line tells how many are left out. False when a damaged stack cut the walk short.
// Only one thread may call at a time.
bool tbk_string_stack_signal(mcontext_t* interrupted, TextBuffer& out, bool verbose);

}  // namespace tavrun
