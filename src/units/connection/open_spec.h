// The specifiers of an OPEN, gathered from its keyed list.
#pragma once

#include <optional>
#include <span>
#include <string_view>

#include "tavrun/connection.h"
#include "units/lub.h"
#include "units/statement/keywords.h"

namespace tavrun {

// A code is `unset`, a number 0 and a text null when the statement does not give it. A code that
// came as a number may be one that has no word.
struct for_open_spec_block {
  std::string_view file;
  std::string_view default_file;
  std::span<char> iomsg;
  OpenStatus status;
  Access access;
  Form form;
  Action action;
  Action mode;
  Disposition dispose;
  RecordType record_type;
  CarriageControl carriage_control;
  Organization organization;
  Position position;
  Convert convert;
  ShareMode share;
  Encoding encoding;
  YesNo buffered;
  YesNo asynchronous;
  ModeRequest modes;
  bool readonly;
  bool shared;
  bool noshared;
  bool recl_in_bytes;
  bool implicit;
  int64_t recl;
  int64_t maxrec;
  int64_t block_size;
  int64_t buffer_count;
  void* assoc_var;
  uint8_t assoc_var_type;
  void* newunit;
  uint8_t newunit_type;
  for_useropen* useropen;
  std::optional<int32_t> descriptor;  // one that the program holds already
};

// On failure `spec` has the specifiers before the faulty one, and IOMSG= if it can be found.
[[nodiscard]] Status for__open_args(KeyedList list, for_open_spec_block& spec);

// The code of a specifier that takes words, given as a word or as a number.
std::optional<uint8_t> code_of(const for_item_info& item, int keyword);

// ok if `code` is unset or is a value of the specifier `keyword`. Otherwise msg::invalid_argument,
// or the message that the DOS rules have for that specifier.
[[nodiscard]] Status check_code(const lub& unit, int keyword, uint8_t code);

template <typename Code>
[[nodiscard]] Status check_code(const lub& unit, int keyword, Code code) {
  return check_code(unit, keyword, uint8_t(code));
}

// The message that a unit under the DOS rules gets in place of `usual`.
inline Status open_message(const lub& unit, Status usual, Status dos) {
  return unit.options.dos_open_rules ? dos : usual;
}

}  // namespace tavrun
