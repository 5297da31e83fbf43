// The end of a program. Nothing is registered with the C library: every way out comes through here.
#include <cstdlib>
#include <utility>

#include "core/diagnostics.h"
#include "core/ending.h"
#include "core/environment.h"
#include "core/messages.h"
#include "platform/hooks.h"
#include "tavrun/fpe.h"
#include "tavrun/program.h"
#include "units/async/async_units.h"
#include "units/connection/close.h"

namespace tavrun {
namespace {

void report_trap_count(uint32_t wanted, int32_t count, Status message) {
  if ((for__l_fpe_mask & wanted) && count != 0) issue_diagnostic(message, {count});
}

void for__fpe_exit_handler() {
  report_trap_count(FOR_FPE_COUNT_UNDERFLOW, for__l_undcnt, msg::underflow_trap_count);
  report_trap_count(FOR_FPE_COUNT_OVERFLOW, for__l_ovfcnt, msg::overflow_trap_count);
  report_trap_count(FOR_FPE_COUNT_DIVIDE, for__l_div0cnt, msg::divide_trap_count);
  report_trap_count(FOR_FPE_COUNT_INVALID, for__l_invcnt, msg::invalid_trap_count);
  report_trap_count(FOR_FPE_COUNT_INEXACT, for__l_inecnt, msg::inexact_trap_count);
}

void shut_down(bool after_signal) {
  for__aio_release(after_signal);  // first: of several threads that come here, one goes on
  for__fpe_exit_handler();
  for__l_exit_termination = 1;
  // A signal may have cut an earlier closing short, which leaves units that still hold records.
  if (for__l_exit_hand_decl.exchange(false) || after_signal) close_all_units();
  if (for_rtl_ZOLM_FINALIZE) for_rtl_ZOLM_FINALIZE();
}

}  // namespace

// A severe message from the closing of a unit comes here again, and so does a STOP from the
// coarray hook: the run under way goes on. Only a signal may start another, since it may have cut
// this one short.
int32_t for__exit_handler() {
  begin_the_end(EndReport::bare);
  // What fails from here on is no longer the signal's doing.
  const bool after_signal = std::exchange(current_exception, nullptr) != nullptr;
  // Only a guard against re-entry on this thread, which the library's workers need beside the
  // owner of the end: who ends the process is `for__ending`'s.
  static constinit thread_local bool running = false;
  if (running && !after_signal) return 0;
  running = true;
  shut_down(after_signal);
  running = false;
  return 0;
}

}  // namespace tavrun

using namespace tavrun;

int32_t for__l_exit_termination = 0;

int32_t for_rtl_finish_() {
  for__message_catalog_close();
  for__exit_handler();
  give_back_the_end();  // the program goes on, and may yet end in another way
  return 0;
}

void for_exit(const int32_t* status) {
  const int claimed = claim_exit_status(*status);
  for__exit_handler();
  leave_process(claimed);
}

int32_t for__decl_exit_hand() { return 0; }
