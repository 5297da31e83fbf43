// The program's arguments and environment variables, as Fortran character values.
#include "tavrun/command_line.h"

#include <algorithm>
#include <cstdlib>

#include "core/bytes.h"
#include "core/heap.h"
#include "intrinsics/arguments.h"
#include "intrinsics/character_value.h"
#include "tavrun/program.h"

namespace tavrun {
namespace {

// Null when there is no such argument.
const char* argument(int32_t number) {
  // Number 0 is accepted and names the program itself. An argument vector that is still null
  // counts as having no arguments.
  return for__a_argv && number >= 0 && number < for__l_argc ? for__a_argv[number] : nullptr;
}

// The status is the length of the whole argument, even when the buffer is too short to hold it, so
// a caller can detect a cut: a 12-character argument read into 8 characters reports 12. A missing
// argument gives -1 and is copied as empty text.
template <typename Integer>
void getarg(Integer number, char* buffer, Integer* status, int32_t buffer_length) {
  const char* found = argument(number);
  const std::string_view text = found ? found : "";
  if (status) *status = found ? Integer(text.size()) : -1;
  copy_blank_padded(buffer, character_length(buffer_length), text);
}

// The optional results that the three standard procedures have in common.
struct Answer {
  char* value;
  size_t value_length;
  int32_t* length;
  int32_t* status;
  size_t size = 0;  // of all the text appended, whether or not it fitted

  // The size grows by the full length even when little or nothing is copied, because finish
  // compares it with the capacity. With room for 5, appending "abc" and then "defg" copies 3 and 2
  // characters and leaves size at 7.
  void append(std::string_view text) {
    if (value && size < value_length)
      std::copy_n(text.data(), std::min(text.size(), value_length - size), value + size);
    size += text.size();
  }

  void finish(int32_t outcome) const {
    if (value && size < value_length) std::fill(value + size, value + value_length, ' ');
    if (length) *length = int32_t(size);
    // Truncation overrides the outcome only when a value was asked for. A caller that passes a
    // null value just to learn the length gets the plain outcome.
    if (status) *status = value && size > value_length ? FOR_VALUE_TRUNCATED : outcome;
  }

  // Going back to size 0 makes finish blank the whole value, including text already appended, and
  // report length 0. It also rules out the truncated status, so the given outcome stands.
  void fail(int32_t outcome) {
    size = 0;
    finish(outcome);
  }

  // `text` is null when there is no value.
  void give(const char* text) {
    if (!text) return fail(FOR_VALUE_MISSING);
    append(text);
    finish(FOR_VALUE_OK);
  }
};

}  // namespace
}  // namespace tavrun

using namespace tavrun;

int32_t for_nargs() { return for__l_argc; }
int32_t nargs_() { return for_nargs(); }

// The argument count includes the program name, which is left out here.
int32_t for_iargc() { return for__l_argc - 1; }
int32_t iargc_() { return for_iargc(); }
int32_t iarg_() { return for_iargc(); }
int32_t numarg_() { return for_iargc(); }

void for_getarg(const int32_t* n, char* buffer, int32_t* status, int32_t buffer_length) {
  getarg(*n, buffer, status, buffer_length);
}
void for_getarg_i2(const int16_t* n, char* buffer, int16_t* status, int32_t buffer_length) {
  getarg(*n, buffer, status, buffer_length);
}
void getarg_(const int32_t* n, char* buffer, int32_t buffer_length) {
  for_getarg(n, buffer, nullptr, buffer_length);
}

void for_getcmd_arg(const int32_t* number, char* value, int32_t* length, int32_t* status,
                    size_t value_length) {
  Answer{value, value_length, length, status}.give(argument(*number));
}

void for_get_command(char* command, int32_t* length, int32_t* status, size_t command_length) {
  Answer answer = {command, command_length, length, status};
  // Without this test the loop would not run and an empty command would be reported as found.
  if (for__l_argc <= 0) return answer.fail(FOR_VALUE_MISSING);
  for (int32_t number = 0; number < for__l_argc; ++number) {
    const char* text = argument(number);
    if (!text) return answer.fail(FOR_VALUE_MISSING);
    // Arguments are joined by one blank and are not quoted, so an argument that contains a blank
    // looks like two.
    if (number > 0) answer.append(" ");
    answer.append(text);
  }
  answer.finish(FOR_VALUE_OK);
}

void for_getenv(const char* name, char* value, int32_t* length, int32_t* status,
                const void* trim_name, size_t name_length, size_t value_length) {
  Answer answer = {value, value_length, length, status};
  std::string_view wanted(name, name_length);
  // An absent flag counts as true. Trimming can leave nothing of an all-blank name, which the next
  // test reports as missing.
  if (!trim_name || is_true(load<int8_t>(trim_name))) wanted = trim_right(wanted);
  if (wanted.empty()) return answer.fail(FOR_VALUE_MISSING);

  // getenv needs a terminating null, which a Fortran name with a separate length does not carry;
  // hence the extra character.
  const HeapBlock<char> terminated(wanted.size() + 1);
  if (!terminated) return answer.fail(FOR_VALUE_NO_MEMORY);
  *std::copy(wanted.begin(), wanted.end(), terminated.get()) = '\0';
  answer.give(std::getenv(terminated.get()));
}
