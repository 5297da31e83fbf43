// Tracebacks. tbk_stack_trace, which makes one, is part of the ABI.
#pragma once

#include "tavrun/diagnostics.h"
#include "tavrun/program.h"

namespace tavrun {

inline bool tracebacks_are_disabled() { return for_check_env_name("FOR_DISABLE_STACK_TRACE"); }

}  // namespace tavrun
