// Flush-to-zero for the x87, which has no such mode: its underflow traps, and is put right here.
#pragma once

#include <ucontext.h>

namespace tavrun {

// Makes +0 the result of the x87 instruction that underflowed, if one did, and withdraws the
// exception, so that the interrupted code can go on. False when that cannot be done.
bool repair_underflow(mcontext_t& machine);

}  // namespace tavrun
