#include "core/traceback.h"

#include <algorithm>
#include <atomic>
#include <csignal>
#include <cstring>

#include "core/context_dump.h"
#include "core/diagnostics.h"
#include "core/ending.h"
#include "core/heap.h"
#include "core/messages.h"
#include "core/signal_deferral.h"
#include "platform/stack_trace.h"
#include "platform/threads.h"

namespace tavrun {
namespace {

std::atomic<bool> for__protect_trace_ops = false;

// The thread that ends the process may wait this long for a traceback, which it gets from code
// that may take the loader's lock. That lock is free within moments, unless a thread that the end
// has stopped holds it: then it never comes, and the traceback is cut short.
constexpr std::chrono::seconds longest_wait_in_the_end{5};

TraceLimit limit_of_this_thread() {
  return this_thread_ends() ? TraceLimit(longest_wait_in_the_end) : std::nullopt;
}

bool verbose_is_wanted() {
  return for_check_env_name("TBK_ENABLE_VERBOSE_STACK_TRACE") ||
         for_check_env_name("FOR_ENABLE_VERBOSE_STACK_TRACE");
}

// A record that a program made may hold a small number in place of the signal information.
bool describes_signal(const for_excpt_record& record) {
  return reinterpret_cast<uintptr_t>(record.siginfo) >= NSIG &&
         static_cast<const siginfo_t*>(record.siginfo)->si_signo != 0;
}

// A signal handler takes no lock: the code that it interrupted may hold it. The line that tells of
// a damaged stack keeps its room, so that the text ends on a whole line.
void append_frames(TextBuffer& out, ucontext_t* context, bool verbose) {
  const char* cut_short = message_text(msg::trace_ended_abnormally);
  const size_t held = out.hold_back(strlen(cut_short) + 1);
  const bool locking =
      !handling_signal && for__pthread_mutex_lock_ptr && for__pthread_mutex_unlock_ptr;
  if (locking) for__pthread_mutex_lock_ptr(&for__aio_global_mutex);
  const bool whole = tbk_string_stack_signal(context ? &context->uc_mcontext : nullptr, out,
                                             verbose, limit_of_this_thread());
  if (locking) for__pthread_mutex_unlock_ptr(&for__aio_global_mutex);
  out.give_back(held);
  if (!whole) out.print("%s\n", cut_short);
}

Status write_traceback(const char* text, size_t length, const for_excpt_record* record) {
  const HeapBlock<char> report(length + 1 + TBK_BUFFER_SIZE);
  if (!report) return msg::out_of_memory;
  char* trace = report.get();
  if (text) {
    trace = std::copy_n(text, length, trace);
    *trace++ = '\n';
  }
  *trace = '\0';
  if (!tracebacks_are_disabled()) tbk_stack_trace(record, trace);
  redirect_stderr_once();
  publish_report(report.get());
  return ok;
}

}  // namespace

void prepare_traceback() {
  if (!tracebacks_are_disabled()) prepare_stack_trace(longest_wait_in_the_end);
}

}  // namespace tavrun

using namespace tavrun;

int32_t tbk_stack_trace(const for_excpt_record* record, char* buffer) {
  if (for__protect_trace_ops.exchange(true)) return 1;
  TextBuffer out({buffer, TBK_BUFFER_SIZE}, strnlen(buffer, TBK_BUFFER_SIZE - 1));
  auto* context = static_cast<ucontext_t*>(record ? record->context : nullptr);
  const bool verbose = verbose_is_wanted();
  if (verbose && context && describes_signal(*record)) tbk__dump_context(*context, out);
  append_frames(out, context, verbose);
  for__protect_trace_ops = false;
  return 0;
}

void tracebackqq_(const char* text, const int32_t* exit_code, int32_t* status,
                  const int64_t* exception, int32_t text_length) {
  const auto* record = reinterpret_cast<const for_excpt_record*>(exception ? *exception : 0);
  const size_t length = text ? strnlen(text, std::max(text_length, 0)) : 0;
  const Status outcome = write_traceback(text, length, record);
  if (exit_code && *exit_code == TBK_RETURN) {
    if (status) *status = outcome;
    return;
  }
  if (outcome != ok) issue_severe(outcome);
  const int claimed = claim_exit_status(exit_code ? *exit_code : 0);
  for__exit_handler();
  exit_or_dump(claimed);
}

void TRACEBACKQQ(const char* text, const int32_t* exit_code, int32_t* status,
                 const int64_t* exception, int32_t text_length) {
  tracebackqq_(text, exit_code, status, exception, text_length);
}
