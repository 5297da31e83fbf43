// The one place where the library reports a numbered message.
#pragma once

#include <cstddef>
#include <initializer_list>

#include "core/message_format.h"
#include "core/status.h"
#include "tavrun/diagnostics.h"

namespace tavrun {

// The IOMSG variable that receives the text of this thread's next diagnostic; length 0 means none.
inline constinit thread_local char* for__user_iomsg_buf = nullptr;
inline constinit thread_local size_t for__user_iomsg_len = 0;

// The signal that this thread is reporting, where its tracebacks start; null outside the handler.
inline constinit thread_local const for_excpt_record* current_exception = nullptr;

// Writes the message, with a traceback where one is due, to the log file and to standard error.
// A severe message then shuts down and ends the process.
void issue_diagnostic(Status number, std::initializer_list<MessageArgument> arguments = {});

// The same for a message that is known to be severe.
[[noreturn]] void issue_severe(Status number,
                               std::initializer_list<MessageArgument> arguments = {});

// Reports an inconsistency in the library's own state.
[[noreturn]] void internal_error(const char* module, int line);

// The first call sends standard error to the end of the file that FORT0 names, if it can be opened.
void redirect_stderr_once();

// Writes `report` to the log file and to standard error, as far as the environment wants each.
void publish_report(const char* report);

// Ends the process after a report: with `status`, or with a core image if a dump flag asks for one.
[[noreturn]] void exit_or_dump(int status);

// Shuts down and answers 0. Every way out of the program calls it; src/program defines it.
int32_t for__exit_handler();

}  // namespace tavrun
