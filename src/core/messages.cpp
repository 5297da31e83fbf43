#include "core/messages.h"

#include <nl_types.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "core/ending.h"
#include "core/message_table.h"
#include "core/signal_deferral.h"
#include "platform/text_buffer.h"
#include "tavrun/diagnostics.h"

namespace tavrun {
namespace {

constexpr int catalog_set = 1;
constexpr size_t language_size = 128;
constexpr size_t facility_name_size = 16;

std::atomic<bool> first_msg = true;
std::atomic<nl_catd> message_catalog = nullptr;
char vostra_header[facility_name_size] = "vostra";

nl_catd try_catalog() {
  const nl_catd catalog = catopen("tavrun_msg.cat", 0);
  return reinterpret_cast<intptr_t>(catalog) == -1 ? nullptr : catalog;
}

// A catalog filed under en_US also serves en_US.UTF-8. catopen reads the language from LANG alone.
nl_catd try_catalog_without_codeset() {
  const char* whole = std::getenv("LANG");  // setenv leaves the old string in place
  if (!whole) return nullptr;
  char language[language_size];
  TextBuffer(language).append(whole);
  char* dot = std::strchr(language, '.');
  if (!dot) return nullptr;
  *dot = '\0';
  if (setenv("LANG", language, true) != 0) return nullptr;
  const nl_catd catalog = try_catalog();
  setenv("LANG", whole, true);
  return catalog;
}

// A translation is used as a format, so it must take exactly what the built-in text takes.
const char* translated(nl_catd catalog, const for_msg_entry& row) {
  const char* text = catgets(catalog, catalog_set, row.number, row.text);
  return same_conversions(text, row.text) ? text : row.text;
}

// Opening a catalog takes the allocator's lock, which a signal handler and a thread that has
// stopped the I/O thread keep off: they take the built-in texts, unless the catalog was opened
// before.
void open_catalog_once() {
  if (keeps_off_locks() || !first_msg.exchange(false)) return;
  nl_catd catalog = try_catalog();
  if (!catalog) catalog = try_catalog_without_codeset();
  if (!catalog) return;
  TextBuffer(vostra_header).append(translated(catalog, *find_message(msg::facility)));
  message_catalog = catalog;
}

// Callers fetch texts on their way to reporting errno.
class KeepErrno {
 public:
  ~KeepErrno() { errno = saved_; }

 private:
  int saved_ = errno;
};

}  // namespace

const char* message_text(Status number) {
  const KeepErrno keep;
  open_catalog_once();
  const for_msg_entry* row = find_message(number);
  if (!row) row = find_message(msg::not_found);
  const nl_catd catalog = message_catalog;
  return catalog ? translated(catalog, *row) : row->text;
}

const char* facility_name() {
  const KeepErrno keep;
  open_catalog_once();
  return vostra_header;
}

size_t format_message(std::span<char> out, Status number,
                      std::initializer_list<MessageArgument> arguments) {
  return format_text(out, message_text(number), arguments);
}

void for__message_catalog_close() {
  if (const nl_catd catalog = message_catalog.exchange(nullptr)) catclose(catalog);
}

}  // namespace tavrun

using namespace tavrun;

char* for__get_msg(uint32_t number, int32_t nargs, ...) {
  static char result[FOR_MSG_BUFFER_SIZE];
  const char* text = message_text(Status(number));
  va_list list;
  va_start(list, nargs);
  const VariadicArguments arguments(text, nargs, list);
  va_end(list);
  // An argument may be the result of the call before.
  char formatted[sizeof result];
  std::memcpy(result, formatted, format_text(formatted, text, arguments) + 1);
  return result;
}
