#include "core/diagnostics.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "core/ending.h"
#include "core/environment.h"
#include "core/heap.h"
#include "core/message_table.h"
#include "core/messages.h"
#include "core/signal_deferral.h"
#include "core/text.h"
#include "core/traceback.h"
#include "platform/text_buffer.h"

namespace tavrun {
namespace {

constexpr uint32_t message_number_bits = 0xffff;
constexpr int exit_status_bits = 0xff;

bool debugger_is_present() {
  return for_check_env_name("FOR__IS_DEBUGGER_PRESENT") ||
         for_check_env_name("FOR_DEBUGGER_IS_PRESENT");
}

for_severity severity_of(Status number) {
  const for_msg_entry* row = find_message(number);
  return row ? row->severity : for_severity::severe;
}

bool traceback_is_due(Status number) {
  if (tracebacks_are_disabled() || debugger_is_present()) return false;
  return severity_of(number) >= for_severity::error ||
         (number >= msg::traced_plain_text && number <= msg::traced_error_text);
}

// Prefix, text, line end and traceback. The text also goes to the IOMSG variable.
void compose(std::span<char> line, Status number, MessageArguments arguments) {
  // However long the text is, the line ends fit behind it.
  const std::span<char> room = line.first(line.size() - sizeof "\n\n");
  const size_t prefix =
      format_message(room, msg::plain_prefix + int(severity_of(number)), {number});
  const size_t text = format_text(room.subspan(prefix), message_text(number), arguments);
  TextBuffer whole(line, prefix + text);
  if (!find_message(number)) whole.append("\n");
  copy_blank_padded(for__user_iomsg_buf, for__user_iomsg_len,
                    {&line[prefix], whole.length() - prefix});
  whole.append("\n");
  if (traceback_is_due(number)) tbk_stack_trace(current_exception, line.data());
}

// What the program gave stdio for standard error goes out ahead of the library's own text. A thread
// that has stopped the I/O thread does not wait for the stream, which that thread may hold.
void flush_stderr() {
  if (handling_signal) return;
  for__stopped_io_thread ? flush_if_free(stderr) : void(std::fflush(stderr));
}

// Only the thread that handles a signal writes here: for the others the heap is open.
char line_after_signal[TBK_BUFFER_SIZE];

// False when there was no memory for the line, and only that was reported.
bool write_diagnostic(Status number, MessageArguments arguments) {
  const HeapBlock<char> line(TBK_BUFFER_SIZE);
  char* room = handling_signal ? line_after_signal : line.get();
  redirect_stderr_once();
  if (!room) {
    char text[FOR_MSG_BUFFER_SIZE + 1];
    const size_t length =
        format_message({text, FOR_MSG_BUFFER_SIZE}, msg::no_memory_for_line, {number, number});
    text[length] = '\n';
    write_to(STDERR_FILENO, {text, length + 1});
    return false;
  }
  compose({room, TBK_BUFFER_SIZE}, number, arguments);
  publish_report(room);
  return true;
}

// A debugger stops at SIGABRT, and a handler of the program's runs, once; the library's own handler
// neither reports it nor shuts down a second time. When the signal returns, as it does when the
// debugger passes it over, the process ends as it would have without a debugger.
void raise_abort_for_debugger() {
  raising_abort_for_debugger = true;
  std::raise(SIGABRT);
  raising_abort_for_debugger = false;
}

[[noreturn]] void end_after_severe(Status number) {
  const int status = claim_exit_status(failure_status(number));
  for__exit_handler();
  if (debugger_is_present()) raise_abort_for_debugger();
  exit_or_dump(status);
}

void issue(Status number, MessageArguments arguments) {
  const for_severity severity = severity_of(number);
  // So that only one thread reports it.
  if (severity == for_severity::severe) begin_the_end(EndReport::traced);
  const bool written = write_diagnostic(number, arguments);
  if (severity == for_severity::severe) end_after_severe(number);
  if (severity == for_severity::error && written && debugger_is_present()) std::raise(SIGINT);
}

}  // namespace

void issue_diagnostic(Status number, std::initializer_list<MessageArgument> arguments) {
  issue(number, arguments);
}

void issue_severe(Status number, std::initializer_list<MessageArgument> arguments) {
  begin_the_end(EndReport::traced);
  write_diagnostic(number, arguments);
  end_after_severe(number);
}

void internal_error(const char* module, int line) {
  issue_severe(msg::internal_error, {module, line});
}

// Not freopen, which closes the stream even when it cannot open the file. With open and dup2
// alone, a signal handler may be the first to come here.
void redirect_stderr_once() {
  static std::atomic<bool> done = false;
  if (done.exchange(true)) return;
  const char* path = std::getenv("FORT0");
  if (!path) return;
  const int file = open(path, O_WRONLY | O_CREAT | O_APPEND, DEFFILEMODE);
  if (file < 0 || file == STDERR_FILENO) return;
  flush_stderr();
  dup2(file, STDERR_FILENO);
  close(file);
}

void write_to(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t written = write(fd, bytes.data(), bytes.size());
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return;
    bytes.remove_prefix(written);
  }
}

// A report that cannot be written has nowhere else to go, so failures pass in silence. It goes
// out with write, which a signal handler may call, behind what the program gave stdio for stderr.
void publish_report(const char* report) {
  const int saved_errno = errno;
  const std::string_view text = report;
  if (const char* log_path = std::getenv("FOR_DIAGNOSTIC_LOG_FILE")) {
    const int log = open(log_path, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, DEFFILEMODE);
    if (log >= 0) {
      write_to(log, text);
      close(log);
    }
  }
  if (!for_check_env_name("FOR_DISABLE_DIAGNOSTIC_DISPLAY")) {
    flush_stderr();
    write_to(STDERR_FILENO, text);
  }
  errno = saved_errno;
}

void report_system_error(int error_number) {
  redirect_stderr_once();
  // strerror translates the text, which a signal handler cannot do.
  const char* text =
      keeps_off_locks() ? strerrordesc_np(error_number) : std::strerror(error_number);
  char line[FOR_MSG_BUFFER_SIZE];
  TextBuffer out(line);
  if (text) {
    out.print("%s: %s\n", facility_name(), text);
  } else {
    out.print("%s: Unknown error %d\n", facility_name(), error_number);
  }
  flush_stderr();
  write_to(STDERR_FILENO, {line, out.length()});
}

int failure_status(int number) {
  return (number & exit_status_bits) != 0 ? number : exit_status_bits;
}

int claim_exit_status(int status) {
  begin_the_end(EndReport::bare);
  std::atomic<int>& claimed = for__ending.status;
  int first = claimed;
  while ((first == no_status || (first == EXIT_SUCCESS && status != EXIT_SUCCESS)) &&
         !claimed.compare_exchange_weak(first, status)) {
  }
  return claimed;
}

void abort_without_report() {
  std::signal(SIGABRT, SIG_DFL);
  std::abort();
}

void leave_process(int status) {
  if (handling_signal) _exit(status);
  if (for__stopped_io_thread) leave_after_the_stop(status);
  std::exit(status);
}

void exit_or_dump(int status) {
  status = claim_exit_status(status);
  if (for_check_env_name("f77_dump_flag") || for_check_env_name("vumbrix_dump_flag"))
    abort_without_report();
  leave_process(status);
}

}  // namespace tavrun

using namespace tavrun;

void for__issue_diagnostic(uint32_t code, int32_t nargs, ...) {
  const Status number = Status(code & message_number_bits);
  va_list list;
  va_start(list, nargs);
  const VariadicArguments arguments(message_text(number), nargs, list);
  va_end(list);
  issue(number, arguments);
}

void for_emit_diagnostic(uint32_t code, const char* format, const void* unused, ...) {
  static constexpr Status message_of_class[] = {
      msg::plain_text,       msg::info_text,           msg::warning_text,
      msg::error_text,       msg::severe_text,         msg::traced_plain_text,
      msg::traced_info_text, msg::traced_warning_text, msg::traced_error_text};
  const HeapBlock<char> text(FOR_DIAG_TEXT_MAX + 1);
  if (!text) return;
  *text.get() = '\0';
  va_list list;
  va_start(list, unused);
  const int length = std::vsnprintf(text.get(), FOR_DIAG_TEXT_MAX + 1, format, list);
  va_end(list);
  if (length > FOR_DIAG_TEXT_MAX) issue_severe(msg::diagnostic_overflow, {code});
  const uint32_t text_class = code >> FOR_DIAG_CLASS_SHIFT;
  if (text_class < std::size(message_of_class))
    issue_diagnostic(message_of_class[text_class], {text.get()});
}

void for__rtc_uninit_use(const char* name) { issue_severe(msg::undefined_variable, {name}); }
