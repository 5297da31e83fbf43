// PAUSE. A prompt that cannot be written is no reason not to wait, so such failures pass.
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "core/text.h"
#include "program/whole_records.h"
#include "tavrun/program.h"
#include "tavrun/stop.h"
#include "units/async/async_units.h"
#include "units/positioning/flush.h"
#include "units/records/output.h"
#include "units/statement/frame.h"

namespace tavrun {
namespace {

// What the program has written so far comes before the prompt, which starts a line.
void finish_standard_output() {
  const TableGuard table;
  for (int32_t number : standard_output_units) {
    const lub* found = find_unit(number);
    if (found == nullptr || is_in_mid_statement(*found)) continue;
    run_statement({nullptr, number, 0}, {StatementKind::pause},
                  [](lub& unit) { return unit.fd == STDOUT_FILENO ? end_open_line(unit) : ok; });
  }
}

bool is_fixed_on_standard_output(const lub& unit) {
  return unit.fd == STDOUT_FILENO && unit.record_type == RecordType::fixed && unit.recl != 0 &&
         !is_in_mid_statement(unit);
}

// A FIXED unit on standard output keeps its file a whole number of records: the text and the
// prompt go through it as records of their own, and reach the file before the wait.
bool prompt_through_fixed_unit(std::string_view text) {
  const TableGuard table;
  for (int32_t number : standard_output_units) {
    const lub* found = find_unit(number);
    if (found == nullptr || !is_fixed_on_standard_output(*found)) continue;
    run_statement({nullptr, number, 0}, {StatementKind::pause}, [&](lub& unit) {
      if (Status s = text.empty() ? ok : write_whole_records(unit, "", text)) return s;
      if (Status s = write_whole_records(unit, "", "PAUSE prompt> ")) return s;
      return flush_unit(unit);
    });
    return true;
  }
  return false;
}

void write_prompt(const char* text, int32_t length) {
  const std::string_view shown = length == 0  ? std::string_view("FORTRAN PAUSE")
                                 : length > 0 ? std::string_view(text, size_t(length))
                                              : std::string_view();
  if (prompt_through_fixed_unit(shown)) return;
  std::fwrite(shown.data(), 1, shown.size(), stdout);
  std::fputs("\nPAUSE prompt> ", stdout);
  std::fflush(stdout);
}

bool runs_in_background() {
  int type = 0;
  socklen_t size = sizeof type;
  return !isatty(STDIN_FILENO) && getsockopt(STDIN_FILENO, SOL_SOCKET, SO_TYPE, &type, &size) < 0 &&
         errno == ENOTSOCK;
}

void bg_paused(int) {}

// The signal is held back until the wait begins, so it may be sent as soon as it has been named.
void wait_for_signal() {
  sigset_t awaited, usual_mask;
  sigemptyset(&awaited);
  sigaddset(&awaited, SIGTERM);
  sigprocmask(SIG_BLOCK, &awaited, &usual_mask);
  std::signal(SIGTERM, bg_paused);
  std::printf("To continue from background, execute 'kill -%d %d'\n", SIGTERM, getpid());
  std::fflush(stdout);
  sigsuspend(&usual_mask);
  sigprocmask(SIG_SETMASK, &usual_mask, nullptr);
}

// Not through stdio, which would keep what follows the answer from the next READ.
bool read_character(char& c) {
  ssize_t count = 0;
  do {
    count = read(STDIN_FILENO, &c, 1);
  } while (count < 0 && errno == EINTR);
  return count == 1;
}

bool user_continues() {
  char line[79];
  size_t length = 0;
  for (char c = 0; length < sizeof line; line[length++] = to_upper(c)) {
    if (!read_character(c)) return false;
    if (c == '\n' || c == '\0') break;
  }
  const std::string_view answer = without_leading_blanks(without_trailing_blanks({line, length}));
  return std::string_view("CONTINUE").starts_with(answer);
}

}  // namespace
}  // namespace tavrun

void for_pause(const char* text, int32_t length) {
  using namespace tavrun;
  finish_standard_output();
  write_prompt(text, length);
  if (runs_in_background()) return wait_for_signal();
  constexpr int32_t status = EXIT_SUCCESS;
  if (!user_continues()) for_exit(&status);
}
