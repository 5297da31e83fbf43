// The stack-trace formatter, over the libbacktrace that comes with GCC.
#pragma once

#include <ucontext.h>

#include <chrono>
#include <csignal>
#include <optional>

#include "platform/text_buffer.h"

namespace tavrun {

// How long the formatter may take. A thread that ends the process sets a limit, since it must
// not wait for ever on a lock that a thread it has stopped holds; without one it takes its time.
using TraceLimit = std::optional<std::chrono::seconds>;

// Appends a line for each frame of this thread, innermost first: image, PC, routine and, where
// there is debug information, source file and line. `verbose` gives whole paths and the offset in
// the image. The frames start at the instruction that `interrupted` stopped at or, when that is
// null, where the program entered the library. Only whole lines are added: where the frames do not
// all fit, a last line tells how many are left out. False when the traceback was cut short: by a
// damaged stack, or by the limit, when a lock of the loader's stayed out of reach that long.
// Only one thread may call at a time.
bool tbk_string_stack_signal(mcontext_t* interrupted, TextBuffer& out, bool verbose,
                             TraceLimit limit = std::nullopt);

// Reads, unless that has been done, what the lines of frames need of the loaded objects. That
// takes the loader's lock, so a thread that is going to stop others, which may be inside the
// loader, calls this first. Any thread may call at any time; while one reads, the others wait for
// it. False when the limit ran out first: frames then show no names.
bool prepare_stack_trace(TraceLimit limit);

// Names the handler of SIGSEGV that calls cut_stack_trace_short_on_fault() first. While it is in
// place, the formatter leaves the handling of SIGSEGV as it is; otherwise it puts in one of its own
// for as long as it walks, with SA_ONSTACK, that passes the faults of other threads on.
using FaultHandler = void (*)(int, siginfo_t*, void*);
void stack_trace_faults_reach(FaultHandler handler);

// A fault of this thread's while it walks its stack or reads debug information ends that work
// early: in that case this does not return. Async-signal-safe.
void cut_stack_trace_short_on_fault(int signal);

}  // namespace tavrun
