#include "program/signal_handler.h"

#include <unistd.h>

#include <sys/syscall.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdlib>

#include "core/diagnostics.h"
#include "core/ending.h"
#include "core/signal_deferral.h"
#include "platform/stack_trace.h"
#include "platform/threads.h"
#include "program/arithmetic_trap.h"
#include "program/exception_dump.h"
#include "program/underflow_repair.h"
#include "tavrun/fpe.h"
#include "tavrun/program.h"

const char* for__segv_default_msg = "segmentation fault occurred";

namespace tavrun {
namespace {

constexpr uint8_t bound_opcode = 0x62;
constexpr int32_t underflows_reported = 2;
constexpr int unexpected_signal_line = 6334;

// The thread that is handling a signal, so that handlers run one at a time and a fault inside the
// handler itself is told from another thread's. It stays set on every path that ends the process.
// It is only that guard: which thread ends the process, and with what status, is `for__ending`'s,
// which the handler claims before it reports.
constexpr pid_t no_thread = 0;
std::atomic<pid_t> for__protect_handler_ops = no_thread;

struct Signal {
  int number;
  siginfo_t* info;
  ucontext_t* context;
};

// Such a signal cannot wait: returning would only run the instruction again.
bool comes_from_instruction(const Signal& signal) {
  const bool is_fault =
      signal.number == SIGSEGV || signal.number == SIGILL || signal.number == SIGFPE;
  return is_fault && signal.info && signal.info->si_code > SI_USER;
}

void dump_if_wanted(const Signal& signal) {
  if (for_check_env_name("FOR_DUMP_EXCEPTION_INFO"))
    dump_dfil_exception_info(signal.number, signal.info, signal.context);
}

[[noreturn]] void report_and_exit(Status message) {
  begin_the_end(EndReport::traced);
  issue_diagnostic(message);
  const int status = claim_exit_status(EXIT_FAILURE);
  for__exit_handler();
  leave_process(status);
}

// A severe message ends the process by itself, with its number as the status.
[[noreturn]] void report_and_abort(Status message) {
  begin_the_end(EndReport::traced);
  issue_diagnostic(message);
  for__exit_handler();
  abort_without_report();
}

bool stopped_at_bounds_check(const Signal& signal) {
  if (!signal.context) return false;
  const auto* instruction =
      reinterpret_cast<const uint8_t*>(signal.context->uc_mcontext.gregs[REG_RIP]);
  // After a call through a bad pointer it is the instruction itself that cannot be read.
  if (!instruction || (signal.info && signal.info->si_addr == instruction)) return false;
  return *instruction == bound_opcode;
}

[[noreturn]] void report_segmentation_fault(const Signal& signal) {
  if (stopped_at_bounds_check(signal)) issue_severe(msg::index_out_of_bounds);
  issue_severe(msg::segmentation_fault, {for__segv_default_msg});
}

// Returns when the result has been flushed to zero and the program can go on.
void handle_underflow(const Signal& signal, uint32_t mode) {
  if (!(mode & FOR_FPE_FLUSH_TO_ZERO) || !signal.context ||
      !repair_underflow(signal.context->uc_mcontext)) {
    ++for__l_undcnt;
    report_and_abort(msg::floating_underflow);
  }
  if (mode & FOR_FPE_COUNT_UNDERFLOW) {
    if (for__l_undcnt < INT32_MAX) ++for__l_undcnt;
    if (for__l_undcnt <= underflows_reported) issue_diagnostic(msg::floating_underflow);
  }
  dump_if_wanted(signal);
}

void handle_arithmetic_trap(const Signal& signal, uint32_t mode) {
  const Status message = arithmetic_trap_message(signal.info, signal.context);
  if (message != msg::floating_underflow) report_and_abort(message);
  handle_underflow(signal, mode);
}

void handle(const Signal& signal) {
  const for_excpt_record record = {signal.info, signal.context, for__l_fpe_mask};
  handling_signal = true;
  current_exception = &record;
  dump_if_wanted(signal);
  switch (signal.number) {
    case SIGINT: report_and_exit(msg::interrupted);
    case SIGTERM: report_and_exit(msg::killed);
    case SIGQUIT: report_and_abort(msg::quit);
    case SIGABRT: std::signal(SIGABRT, SIG_IGN); report_and_abort(msg::abort_signal);
    case SIGILL: issue_severe(msg::illegal_instruction);
    case SIGSEGV: report_segmentation_fault(signal);
    case SIGFPE: handle_arithmetic_trap(signal, record.fpe_mask); break;
    default: internal_error("for_init", unexpected_signal_line);
  }
  current_exception = nullptr;
  handling_signal = false;
}

// A signal that comes while another is being handled. A fault in the thread that ends the process
// means that the end itself failed. An instruction that traps in another thread is run again until
// its turn comes or the process ends; in the ending thread that would be for ever.
void pass_over(const Signal& signal, bool in_ending_thread) {
  if (in_ending_thread) {
    if (signal.number == SIGSEGV) _exit(msg::segmentation_fault);
    if (comes_from_instruction(signal)) std::signal(signal.number, SIG_DFL);
  } else if (comes_from_instruction(signal)) {
    constexpr timespec turn = {0, 1'000'000};
    nanosleep(&turn, nullptr);
  }
}

// A signal aimed at this thread (a fault, or abort() and raise(), which send it to the thread that
// calls them) is this thread's to handle.
bool aimed_at_this_thread(const Signal& signal) {
  return comes_from_instruction(signal) ||
         (signal.info && signal.info->si_code == SI_TKILL && signal.info->si_pid == getpid());
}

// A signal sent to the process from outside is the I/O thread's to handle: in any other thread the
// handler would close the units while that one goes on writing to them. False when that thread is
// gone and this one must do it.
bool pass_to_io_thread(const Signal& signal, pid_t self) {
  const pid_t io_thread = for__ending.io_thread;
  if (aimed_at_this_thread(signal) || io_thread == no_thread || self == io_thread) return false;
  return syscall(SYS_tgkill, getpid(), io_thread, signal.number) == 0;
}

void for__signal_handler(int number, siginfo_t* info, void* context) {
  cut_stack_trace_short_on_fault(number);  // a fault of this thread's traceback only ends it
  if (number == SIGABRT && raising_abort_for_debugger) return;  // the end is reported already
  const Signal signal = {number, info, static_cast<ucontext_t*>(context)};
  if (!comes_from_instruction(signal) && defer_if_allocating(number)) return;
  // Once the end is under way in another thread, this one touches nothing more. Should that thread
  // give the end back, the signal has had its effect: a fault comes again, and is handled then.
  if (another_thread_ends()) return wait_out_the_end();
  const pid_t self = gettid();
  if (pass_to_io_thread(signal, self)) return;
  pid_t handling = no_thread;
  if (!for__protect_handler_ops.compare_exchange_strong(handling, self))
    return pass_over(signal, handling == self || this_thread_ends());

  const int interrupted_errno = errno;
  handle(signal);
  errno = interrupted_errno;
  for__protect_handler_ops = no_thread;
}

}  // namespace

void install_signal_handler() {
  alignas(16) static char signal_stack[signal_stack_size];
  use_signal_stack(signal_stack);
  note_io_thread(gettid());
  stack_trace_faults_reach(for__signal_handler);
  struct sigaction action = {};
  action.sa_sigaction = for__signal_handler;
  action.sa_flags = SA_SIGINFO | SA_RESTART | SA_NODEFER;
  sigemptyset(&action.sa_mask);
  // A fault may come from a stack that has overflowed; a signal from outside finds it as it was.
  for (int number : {SIGABRT, SIGTERM}) sigaction(number, &action, nullptr);
  action.sa_flags |= SA_ONSTACK;
  for (int number : {SIGFPE, SIGILL, SIGSEGV}) sigaction(number, &action, nullptr);
  action.sa_flags &= ~SA_ONSTACK;
  for (int number : {SIGQUIT, SIGINT}) {
    struct sigaction inherited = {};
    sigaction(number, nullptr, &inherited);
    if (inherited.sa_handler != SIG_IGN) sigaction(number, &action, nullptr);
  }
}

}  // namespace tavrun
