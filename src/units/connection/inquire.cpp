// The INQUIRE statement: what it asks, which unit or file it asks about, and storing the answers.
#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <optional>

#include "core/bytes.h"
#include "core/diagnostics.h"
#include "core/text.h"
#include "units/async/async_units.h"
#include "units/connection/close.h"
#include "units/connection/connect.h"
#include "units/connection/file_name.h"
#include "units/connection/inquire_answers.h"
#include "units/records/buffer.h"
#include "units/statement/frame.h"
#include "units/statement/io_return.h"

namespace tavrun {
namespace {

constexpr lub no_unit = {};

struct Variable {
  char* address;  // null for a specifier that is not given
  size_t length;
  uint8_t type;
};

struct for_inquire_spec_block {
  std::optional<std::string_view> file;
  std::optional<std::string_view> directory;
  std::string_view default_file;
  std::span<char> iomsg;
  std::optional<int64_t> id;
  bool names_only = true;  // nothing is asked that a unit could answer
  std::array<Variable, FOR_KEY_NEWUNIT + 1> results = {};
};

using Spec = const for_inquire_spec_block&;

bool has_answer(int keyword) {
  auto answers_it = [keyword](const auto& answer) { return answer.keyword == keyword; };
  return std::ranges::any_of(number_answers(), answers_it) ||
         std::ranges::any_of(text_answers(), answers_it);
}

Status take_specifier(for_inquire_spec_block& spec, int keyword, const for_item_info& item) {
  switch (keyword) {
    case FOR_KEY_FILE: spec.file = name_of(item); return ok;
    case FOR_KEY_DIRECTORY: spec.directory = name_of(item); return ok;
    case FOR_KEY_DEFAULTFILE: spec.default_file = name_of(item); return ok;
    case FOR_KEY_IOMSG: spec.iomsg = {item.address, item.length}; break;
    case FOR_KEY_ID:
      if (!std::has_single_bit(item.length) || item.length > sizeof(int64_t)) {
        return msg::invalid_argument;
      }
      spec.id = load_integer(item.address, item.length);
      break;
    default:
      if (!has_answer(keyword)) return msg::invalid_argument;
      spec.results[keyword] = {item.address, item.length, item.type};
  }
  spec.names_only &= keyword == FOR_KEY_EXIST || keyword == FOR_KEY_FULL_NAME;
  return ok;
}

Status for__inquire_args(KeyedList list, for_inquire_spec_block& spec) {
  while (!list.at_end()) {
    for_item_info item;
    int keyword = 0;
    if (Status s = for__key_desc_ret_item(list, item, keyword)) return s;
    if (Status s = take_specifier(spec, keyword, item)) return s;
  }
  return ok;
}

void store_answers(Spec spec, const Inquiry& inquiry) {
  for (const auto& answer : text_answers()) {
    const Variable& result = spec.results[answer.keyword];
    if (result.address == nullptr) continue;
    if (answer.keyword == FOR_KEY_FULL_NAME && !inquiry.exists) continue;
    copy_blank_padded(result.address, result.length, answer.of(inquiry));
  }
  for (const auto& answer : number_answers()) {
    const Variable& result = spec.results[answer.keyword];
    if (result.address == nullptr) continue;
    if (store_by_type(result.address, result.type, answer.of(inquiry)) != ok) {
      internal_error("for_inquire", __LINE__);
    }
  }
}

int32_t answer_without_unit(const Call& call, Spec spec, bool exists, const char* name) {
  store_answers(spec, {no_unit, false, exists, name, call.flags});
  return 0;
}

// A unit that is preconnected to a standard stream answers as it will once it is used.
void connect_if_preconnected(lub& unit) {
  if (unit.connected || unit.preconnected == Preconnection::none || unit.reset_preconnected) return;
  if (connect_implicitly(unit, {}) == ok) return;
  discard_connection(unit);
  unit.saved_errno = 0;
}

int32_t answer_from_unit(const Call& call, Spec spec, const char* name) {
  return run_statement(call, {StatementKind::inquire}, [&](lub& unit) {
    connect_if_preconnected(unit);
    Inquiry inquiry = {unit, true, true, name, call.flags};
    const bool asks_pending = spec.results[FOR_KEY_PENDING].address != nullptr;
    const Status found = asks_pending ? is_pending(unit, spec.id, inquiry.pending) : ok;
    store_answers(spec, inquiry);
    if (found != ok) return found;
    // Whoever asks for the size may be about to read that much by another way.
    const bool asks_size = spec.results[FOR_KEY_SIZE].address != nullptr;
    return asks_size && unit.connected ? write_held_records(unit) : ok;
  });
}

const lub* unit_connected_to(const char* name) {
  const lub* unit = nullptr;
  while ((unit = for__get_next_lub(unit)) != nullptr) {
    if (unit->connected && std::strcmp(unit->file_name, name) == 0) break;
  }
  return unit;
}

int32_t inquire_by_name(Call call, Spec spec, std::string_view given, bool is_directory) {
  lub conventions = {};
  take_unit_options(conventions, call.flags);
  FileName name;
  if (Status s = for__compute_filename(conventions, {given, spec.default_file}, name)) {
    return take_error_exit({call.unit, call.flags, call.iomsg}, s);
  }

  const lub* unit = spec.names_only || is_directory ? nullptr : unit_connected_to(name.text);
  if (unit == nullptr) {
    struct stat64 info;
    const bool exists = stat64(name.text, &info) == 0 && S_ISDIR(info.st_mode) == is_directory;
    return answer_without_unit(call, spec, exists, name.text);
  }
  // Asked from a function in its data list, the unit stays with that statement.
  if (is_in_mid_statement(*unit)) {
    store_answers(spec, {*unit, true, true, name.text, call.flags});
    return 0;
  }
  call.unit = unit->unit;
  return answer_from_unit(call, spec, name.text);
}

}  // namespace
}  // namespace tavrun

int32_t for_inquire(for_io_stmt_block* block, int32_t unit, for_io_stmt_flags flags,
                    const for_key_desc* keys, const uint64_t* slots) {
  using namespace tavrun;
  for_inquire_spec_block spec;
  const Status gathered = for__inquire_args({keys, slots}, spec);
  const Call call = {block, unit, valid_flags(flags), {}, spec.iomsg};
  if (gathered != ok) return fail_without_unit(call, gathered);

  const TableGuard table;
  if (spec.file && !spec.file->empty()) return inquire_by_name(call, spec, *spec.file, false);
  if (spec.directory && !spec.directory->empty()) {
    return inquire_by_name(call, spec, *spec.directory, true);
  }
  const bool invalid_unit = unit < FOR_UNIT_INTERNAL && find_unit(unit) == nullptr;
  if (spec.file || spec.directory || invalid_unit)
    return answer_without_unit(call, spec, false, "");
  return answer_from_unit(call, spec, "");
}
