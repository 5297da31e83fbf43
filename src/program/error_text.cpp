// GERROR, PERROR and the text of a message for compiled code. None of them needs the heap, so they
// can tell of its exhaustion too.
#include "tavrun/error_text.h"

#include <climits>
#include <cstdarg>
#include <cstring>

#include "core/diagnostics.h"
#include "core/messages.h"
#include "core/process_state.h"
#include "core/text.h"
#include "tavrun/formatted_io.h"
#include "units/async/async_units.h"
#include "units/table/unit_table.h"

namespace tavrun {
namespace {

using ErrorText = std::array<char, PATH_MAX + FOR_MSG_BUFFER_SIZE>;

// Empty when the system has nothing to say.
std::string_view system_text(int32_t error_number) {
  // strerror has a text for 0 as well, which would pass for an error.
  if (error_number == 0) return {};
  const std::string_view text = std::strerror(error_number);
  // A number unknown to the system counts as no text, so that text_of_last_error goes on to the
  // library's own message.
  return text.starts_with("Unknown error") ? std::string_view() : text;
}

const char* file_name_of(int32_t number) {
  const lub* unit = find_unit(number);
  if (unit == nullptr || is_in_mid_statement(*unit) || unit->file_name == nullptr) return "";
  return unit->file_name;
}

// The result may lie in `room`.
std::string_view text_of_last_error(ErrorText& room) {
  // Held until the return, because the file name found below belongs to a unit in the table and
  // format_message still reads it.
  const TableGuard table;
  const ProcessState& state = for__static_threadstor_private;
  const for_errsns_record& last = state.errsns;
  if (last.io_err == 0 && last.sys_err == 0) return "";
  if (const std::string_view text = system_text(last.sys_err); !text.empty()) return text;

  const char* file = file_name_of(last.unit);
  // A message that names a specifier takes it as its first argument, before unit and file, so the
  // list must match the kind of message.
  const size_t length =
      names_a_specifier(last.io_err)
          ? format_message(room, last.io_err, {state.specifier_name, last.unit, file})
          : format_message(room, last.io_err, {last.unit, file});
  return {room.data(), length};
}

// Writes one record of a blank and the three texts.
int32_t write_to_standard_error(const std::array<std::string_view, 3>& texts) {
  constexpr std::string_view format_text = "(1H ,3A)";
  constexpr for_item_desc string = {FOR_TYPE_CHARACTER, FOR_PASS_STRING};
  constexpr for_item_desc descs[] = {string, string, string, {FOR_TYPE_END_OF_LIST, 0}};
  // Each string takes two slots, its length and then its address, in the order of descs. The
  // end-of-list descriptor takes none.
  const uint64_t slots[] = {texts[0].size(), uintptr_t(texts[0].data()),
                            texts[1].size(), uintptr_t(texts[1].data()),
                            texts[2].size(), uintptr_t(texts[2].data())};
  const for_fmt_text_desc format = {format_text.size(), format_text.data()};
  for_io_stmt_block block = {};
  return for_write_seq_fmt(&block, FOR_UNIT_STDERR, FOR_IO_FORMAT_IS_TEXT, descs, slots, &format);
}

}  // namespace
}  // namespace tavrun

using namespace tavrun;

void for_gerror_(char* buffer, int32_t length) {
  ErrorText room;
  copy_blank_padded(buffer, std::max(length, 0), text_of_last_error(room));
}

void for_gerror_i(char* buffer, int32_t length) {
  // Must precede memset, where a negative length would turn into a huge size.
  if (length <= 0) return;
  ErrorText room;
  std::memset(buffer, '\0', length);
  const std::string_view text = text_of_last_error(room);
  // The rest of the buffer stays null. A text of `length` bytes or more is cut and leaves no
  // terminator: 5 bytes of "No such file or directory" give "No su".
  std::memcpy(buffer, text.data(), std::min<size_t>(text.size(), length));
}

void for_perror_(const char* text, int32_t length) {
  ErrorText room;
  std::string_view error = text_of_last_error(room);
  // For "abc \n" the last character kept is at 2, so 5 - 3 = 2 are removed. If nothing is to be
  // kept, npos + 1 wraps to 0 and the whole text goes.
  error.remove_suffix(error.size() - (error.find_last_not_of(" \n\r") + 1));
  // The caller's text ends at a null or at `length`, whichever is first, and is not touched if
  // `length` is not positive. The colon below depends on `length` alone, so it appears even after
  // a text that starts with a null.
  const std::string_view own(text, length > 0 ? strnlen(text, length) : 0);

  redirect_stderr_once();
  if (const int32_t status = write_to_standard_error({own, length > 0 ? ": " : "", error})) {
    // A failed write takes the place of the error just reported.
    for__static_threadstor_private.errsns = {status, 0, 0, 0, 0};
  }
}

void for_errmsg(int32_t number, char* buffer, uint64_t length, ...) {
  const char* text = message_text(number);
  va_list list;
  va_start(list, length);
  // format_text works from this object, since the list itself has ended by then.
  const VariadicArguments arguments(text, VariadicArguments::most, list);
  va_end(list);
  char formatted[FOR_DIAG_TEXT_MAX];
  copy_blank_padded(buffer, length, {formatted, format_text(formatted, text, arguments)});
}
