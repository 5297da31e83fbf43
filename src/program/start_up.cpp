// The start of a program.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

#include "core/environment.h"
#include "platform/hooks.h"
#include "platform/threads.h"
#include "program/signal_handler.h"
#include "tavrun/diagnostics.h"
#include "units/table/unit_table.h"

namespace {

// A program may be started with a standard stream closed. Its descriptor would go to the next file
// opened, and the diagnostics, the STOP text or the standard output into that file.
void fill_standard_descriptors() {
  for (int fd : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}) {
    if (fcntl(fd, F_GETFD) >= 0 || errno != EBADF) continue;
    const int null = open("/dev/null", O_RDWR);
    if (null < 0 || null == fd) continue;
    dup2(null, fd);
    close(null);
  }
}

}  // namespace

using namespace tavrun;

void for_rtl_init_(int32_t* argc, char** argv) {
  static bool started = false;
  if (!started) fill_standard_descriptors();  // before the coarray run time opens anything
  if ((argc || argv) && for_rtl_ZOLM_INIT) for_rtl_ZOLM_INIT(argc, &argv, for__issue_diagnostic);

  if (std::exchange(started, true)) return;
  if (!for_check_env_name("FOR_IGNORE_EXCEPTIONS")) install_signal_handler();
  for__l_argc = argc ? *argc : 0;
  for__a_argv = argv;
  for__preconnected_units_create();
  for__aio_init();
  for__default_io_sizes_env_init();
}
