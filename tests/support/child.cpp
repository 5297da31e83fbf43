/*
 * Runs a function in a forked child whose standard streams are memory files, then turns its wait
 * status and output into a ChildResult.
 */
#include "support/child.h"

#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <stdexcept>

#include "support/scratch_folder.h"

namespace support {
namespace {

// Opening this path gives a separate file offset, so input written through it leaves the inherited
// descriptor at the start.
std::string path_of(int fd) { return "/proc/self/fd/" + std::to_string(fd); }

}  // namespace

ChildResult run_child(const std::function<void()>& program, const ChildSetup& setup) {
  const int streams[] = {memfd_create("in", 0), memfd_create("out", 0), memfd_create("err", 0)};
  make_file(path_of(streams[STDIN_FILENO]), setup.input);
  // Text still buffered here would be copied by the fork and flushed into the child's captured
  // output.
  std::fflush(nullptr);

  const pid_t pid = fork();
  if (pid < 0) throw std::runtime_error("fork failed");
  if (pid == 0) {
    const rlimit no_core = {0, 0};
    setrlimit(RLIMIT_CORE, &no_core);
    for (int fd : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}) dup2(streams[fd], fd);
    for (const auto& [name, value] : setup.env) setenv(name.c_str(), value.c_str(), 1);
    program();
    // Needed because _exit flushes no stdio buffers; it also skips the exit handlers inherited
    // from the parent.
    std::fflush(nullptr);
    _exit(0);
  }

  int how = 0;
  waitpid(pid, &how, 0);
  ChildResult result;
  if (WIFEXITED(how)) result.status = WEXITSTATUS(how);
  if (WIFSIGNALED(how)) result.signal = WTERMSIG(how);
  result.out = file_bytes(path_of(streams[STDOUT_FILENO]));
  result.err = file_bytes(path_of(streams[STDERR_FILENO]));
  for (int fd : streams) close(fd);
  return result;
}

}  // namespace support
