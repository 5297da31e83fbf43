// The start of a program.
#include <utility>

#include "core/environment.h"
#include "platform/hooks.h"
#include "platform/threads.h"
#include "program/signal_handler.h"
#include "tavrun/diagnostics.h"
#include "units/table/unit_table.h"

using namespace tavrun;

void for_rtl_init_(int32_t* argc, char** argv) {
  if ((argc || argv) && for_rtl_ZOLM_INIT) for_rtl_ZOLM_INIT(argc, &argv, for__issue_diagnostic);

  static bool started = false;
  if (std::exchange(started, true)) return;
  if (!for_check_env_name("FOR_IGNORE_EXCEPTIONS")) install_signal_handler();
  for__l_argc = argc ? *argc : 0;
  for__a_argv = argv;
  for__preconnected_units_create();
  for__aio_init();
  for__default_io_sizes_env_init();
}
