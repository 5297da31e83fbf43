// Finds out which exception lies behind a SIGFPE.
#pragma once

#include <ucontext.h>

#include <csignal>

#include "core/status.h"

namespace tavrun {

// The processor's exception vectors, as in a context's REG_TRAPNO.
namespace trap {
enum : greg_t { divide_error = 0, overflow = 4, x87_error = 16, simd_error = 19 };
}  // namespace trap

// The exception's message, or msg::floating_exception when it cannot be told. Either may be null.
Status arithmetic_trap_message(const siginfo_t* info, const ucontext_t* context);

}  // namespace tavrun
