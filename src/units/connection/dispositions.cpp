// Dispositions. The file's name is always one argument of a program, and never text for a shell.
#include "units/connection/dispositions.h"

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdio>
#include <cstdlib>

#include "units/records/descriptor.h"

namespace tavrun {
namespace {

int wait_for(pid_t child) {
  int how = 0;
  while (waitpid(child, &how, 0) < 0 && errno == EINTR) continue;
  return how;
}

// execvp() hands a file that has no interpreter line to /bin/sh, as a script.
void run_to_its_end(const char* program, const char* argument) {
  const pid_t child = fork();
  if (child == 0) {
    const char* const arguments[] = {program, argument, nullptr};
    execvp(program, const_cast<char* const*>(arguments));
    _exit(EXIT_FAILURE);
  }
  if (child > 0) wait_for(child);
}

void set_executable(const char* path, bool executable) {
  const mode_t mask = umask(0);
  umask(mask);
  const mode_t bits = (S_IXUSR | S_IXGRP | S_IXOTH) & ~mask;
  struct stat info;
  if (stat(path, &info) == 0) chmod(path, executable ? info.st_mode | bits : info.st_mode & ~bits);
}

// The background process must not act as the program: neither run its exit handler on a signal,
// which would write held records a second time, nor keep its pipes open.
void leave_the_program(const sigset_t& usual_mask) {
  for (int signal = 1; signal < NSIG; ++signal) std::signal(signal, SIG_DFL);
  setsid();
  close_range(STDERR_FILENO + 1, UINT_MAX, 0);
  sigprocmask(SIG_SETMASK, &usual_mask, nullptr);
}

// Nobody is left to tell of a failure here, and one step's failure does not stop the next.
void print_or_submit(const lub& unit, const char* path) {
  if (unit.disp_submit) {
    set_executable(path, true);
    run_to_its_end(path, nullptr);
    if (!unit.disp_delete) set_executable(path, false);
  } else {
    run_to_its_end("lpr", path);
  }
  if (unit.disp_delete) unlink(path);
}

// The work is done by a grandchild, so that the program has no child to reap later.
Status start_in_background(lub& unit) {
  // A relative name must look neither like an option nor like a command to search for.
  char path[sizeof "./" + PATH_MAX];
  std::snprintf(path, sizeof path, "%s%s", *unit.file_name == '/' ? "" : "./", unit.file_name);

  sigset_t all, usual_mask;
  sigfillset(&all);
  sigprocmask(SIG_BLOCK, &all, &usual_mask);
  const pid_t child = fork();
  if (child == 0) {
    leave_the_program(usual_mask);
    const pid_t grandchild = fork();
    if (grandchild == 0) print_or_submit(unit, path);
    _exit(grandchild < 0 ? EXIT_FAILURE : EXIT_SUCCESS);
  }
  const bool started = child > 0 && wait_for(child) == 0;
  sigprocmask(SIG_SETMASK, &usual_mask, nullptr);
  return started ? ok : msg::out_of_memory;
}

}  // namespace

Status set_disposition(lub& unit, Disposition disposition, bool may_delete) {
  using enum Disposition;
  if (disposition == unset) return ok;
  unit.disp_delete = unit.disp_print = unit.disp_submit = false;
  if (disposition > submit_remove) return msg::invalid_argument;

  const bool deletes =
      disposition == remove || disposition == print_remove || disposition == submit_remove;
  if ((unit.disp_scratch && disposition != remove) || (deletes && !may_delete)) {
    return msg::inconsistent_parameters;
  }
  unit.disp_delete = deletes;
  unit.disp_print = disposition == print || disposition == print_remove;
  unit.disp_submit = disposition == submit || disposition == submit_remove;
  return ok;
}

Status dispose_of_file(lub& unit) {
  const bool runs_a_command = unit.disp_print || unit.disp_submit;
  if (!runs_a_command && !unit.disp_scratch && !unit.disp_delete) return ok;
  // The name of a standard stream is no file's, even if a file happens to have it. A descriptor
  // that the program handed in has no name, which would be taken for the working directory's.
  if (!unit.owns_descriptor || *unit.file_name == '\0') {
    unit.saved_errno = ENOENT;
    return msg::close_error;
  }
  if (runs_a_command) return start_in_background(unit);
  return unlink(unit.file_name) == 0 ? ok : fail_with_errno(unit, msg::close_error);
}

}  // namespace tavrun
