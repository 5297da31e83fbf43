#include "program/signal_handler.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>

#include "core/diagnostics.h"
#include "core/signal_deferral.h"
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

// Stays set on every path that ends the process.
volatile std::sig_atomic_t for__protect_handler_ops = false;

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
  issue_diagnostic(message);
  for__exit_handler();
  std::exit(EXIT_FAILURE);
}

// A severe message ends the process by itself, with its number as the status.
[[noreturn]] void report_and_abort(Status message) {
  issue_diagnostic(message);
  for__exit_handler();
  std::signal(SIGABRT, SIG_DFL);
  std::abort();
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
}

void for__signal_handler(int number, siginfo_t* info, void* context) {
  const Signal signal = {number, info, static_cast<ucontext_t*>(context)};
  if (for__protect_handler_ops) {
    // The way out has itself failed. Ignoring a fault would repeat it for ever.
    if (number == SIGSEGV) std::exit(msg::segmentation_fault);
    if (comes_from_instruction(signal)) std::signal(number, SIG_DFL);
    return;
  }
  if (!comes_from_instruction(signal) && defer_if_allocating(number)) return;

  const int interrupted_errno = errno;
  for__protect_handler_ops = true;
  handle(signal);
  for__protect_handler_ops = false;
  errno = interrupted_errno;
}

}  // namespace

void install_signal_handler() {
  struct sigaction action = {};
  action.sa_sigaction = for__signal_handler;
  action.sa_flags = SA_SIGINFO | SA_RESTART | SA_NODEFER;
  sigemptyset(&action.sa_mask);
  for (int number : {SIGFPE, SIGILL, SIGSEGV, SIGABRT, SIGTERM})
    sigaction(number, &action, nullptr);
  for (int number : {SIGQUIT, SIGINT}) {
    struct sigaction inherited = {};
    sigaction(number, nullptr, &inherited);
    if (inherited.sa_handler != SIG_IGN) sigaction(number, &action, nullptr);
  }
}

}  // namespace tavrun
