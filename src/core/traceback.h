// Tracebacks. tbk_stack_trace, which makes one, is part of the ABI.
#pragma once

#include "tavrun/diagnostics.h"
#include "tavrun/program.h"

namespace tavrun {

inline bool tracebacks_are_disabled() { return for_check_env_name("FOR_DISABLE_STACK_TRACE"); }

// Reads what a traceback needs of the loaded objects, unless tracebacks are off or that has been
// done. Reading it takes the loader's lock, so a thread that is about to end the process calls this
// before it claims the end: from then on the I/O thread may stop where it holds that lock. Within
// a bounded time, and async-signal-safe.
void prepare_traceback();

}  // namespace tavrun
