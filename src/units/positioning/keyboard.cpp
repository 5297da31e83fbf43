// Single keys from the terminal on standard input.
#include <sys/select.h>
#include <termios.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>

#include "tavrun/portability.h"

namespace {

// Takes the terminal out of line mode while a call reads or looks for keys, then puts the old
// settings back. The callers share one saved copy, so each set_keypress needs its reset_keypress
// before the next: a second call in between would save the changed settings as the ones to
// restore.
constinit termios stored = {};
constinit bool settings_stored = false;

}  // namespace

// Input that is no terminal, or one that refuses the change, is read as it comes.
void set_keypress(int32_t no_echo) {
  settings_stored = tcgetattr(STDIN_FILENO, &stored) == 0;
  if (!settings_stored) return;
  termios single_keys = stored;
  single_keys.c_lflag &= ~tcflag_t(no_echo != 0 ? ICANON | ECHO : ICANON);
  single_keys.c_cc[VTIME] = 0;
  single_keys.c_cc[VMIN] = 1;
  tcsetattr(STDIN_FILENO, TCSANOW, &single_keys);
}

void reset_keypress() {
  if (settings_stored) tcsetattr(STDIN_FILENO, TCSANOW, &stored);
}

char* getcharqq_(char* result) {
  set_keypress(1);
  *result = char(std::getchar());
  reset_keypress();
  return result;
}

int32_t getstrqq_(char* buffer, int64_t length) {
  if (length > 0) std::memset(buffer, ' ', length);
  set_keypress(0);
  int32_t count = 0;
  while (count < length) {
    const auto key = int8_t(std::getchar());
    // End of input arrives as -1, below the space, and so ends the string as Enter does.
    if (key < ' ') break;
    buffer[count++] = key;
  }
  reset_keypress();
  return count;
}

int32_t peekcharqq_() {
  fd_set input;
  FD_ZERO(&input);
  FD_SET(STDIN_FILENO, &input);
  timeval no_wait = {};
  // In line mode, select would not report a key until its line was ended.
  set_keypress(0);
  const bool ready = select(STDIN_FILENO + 1, &input, nullptr, nullptr, &no_wait) > 0;
  reset_keypress();
  return ready;
}
