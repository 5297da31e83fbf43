// What FOR_DUMP_EXCEPTION_INFO asks for: all that the kernel told the signal handler.
#pragma once

#include <ucontext.h>

#include <csignal>

namespace tavrun {

// Prints on standard output. Either pointer may be null.
void dump_dfil_exception_info(int signal, const siginfo_t* info, const ucontext_t* context);

}  // namespace tavrun
