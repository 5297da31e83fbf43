// The one place where the library reports a numbered message.
#pragma once

#include <csignal>
#include <cstddef>
#include <initializer_list>
#include <string_view>

#include "core/message_format.h"
#include "core/status.h"
#include "tavrun/diagnostics.h"

namespace tavrun {

// The IOMSG variable that receives the text of this thread's next diagnostic; length 0 means none.
inline constinit thread_local char* for__user_iomsg_buf = nullptr;
inline constinit thread_local size_t for__user_iomsg_len = 0;

// The signal that this thread is reporting, where its tracebacks start; null outside the handler.
inline constinit thread_local const for_excpt_record* current_exception = nullptr;

// Set while this thread raises SIGABRT for a debugger after a severe message. The library's own
// handler lets that signal pass: the report is out and the units are closed.
inline constinit thread_local volatile std::sig_atomic_t raising_abort_for_debugger = false;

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

// Writes all of `bytes` to the descriptor, as far as it takes them.
void write_to(int fd, std::string_view bytes);

// Writes the library's name and the system's text for the error number on standard error.
void report_system_error(int error_number);

// A parent sees only the low byte of a status: a failure whose low byte is 0 must not pass for
// success, and so ends with 255.
int failure_status(int number);

// The status that the process ends with: that of the first way out to claim one, unless that was
// a success and a failure came after it. A later way out, such as a STOP that the shutting down of
// an ERROR STOP reaches, ends with the same. Only the thread that ends the process claims one: a
// thread that comes to claim while another ends the process waits out that end.
int claim_exit_status(int status);

// Ends the process with a core image, without the report of SIGABRT that the handler would give.
[[noreturn]] void abort_without_report();

// Ends the process with `status`: after a signal with _exit, after stopping the I/O thread within a
// time limit (see leave_after_the_stop), else as exit does.
[[noreturn]] void leave_process(int status);

// Ends the process after a report: with the claimed status, or with a core image if a dump flag
// asks for one.
[[noreturn]] void exit_or_dump(int status);

// Shuts down and answers 0. Every way out of the program calls it; src/program defines it.
int32_t for__exit_handler();

}  // namespace tavrun
