// What a library for one thread of compiled code has to say about re-entry.
#include <csignal>

#include "tavrun/program.h"

int32_t for__reentrancy_mode = FOR_REENTRANCY_NONE;

int32_t for_set_reentrancy(const int32_t* mode) {
  const int32_t previous = for__reentrancy_mode;
  if (*mode != FOR_REENTRANCY_INQUIRE) for__reentrancy_mode = FOR_REENTRANCY_NONE;
  return previous;
}

int32_t for_active_processes() { return 1; }

void for__disable_asynch_deliv_private(sigset_t* saved) {
  sigset_t every_signal;
  sigfillset(&every_signal);
  sigprocmask(SIG_BLOCK, &every_signal, saved);
}

void for__enable_asynch_deliv_private(sigset_t saved) { sigprocmask(SIG_SETMASK, &saved, nullptr); }
