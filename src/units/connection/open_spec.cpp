// Gathering the specifiers of an OPEN.
#include "units/connection/open_spec.h"

#include <algorithm>

#include "core/bytes.h"
#include "core/diagnostics.h"

namespace tavrun {
namespace {

// Where the code of a specifier that takes words goes; null for any other specifier.
uint8_t* code_field(for_open_spec_block& spec, int keyword) {
  auto field = [](auto& code) { return reinterpret_cast<uint8_t*>(&code); };
  switch (keyword) {
    case FOR_KEY_ACCESS: return field(spec.access);
    case FOR_KEY_ACTION: return field(spec.action);
    case FOR_KEY_ASYNCHRONOUS: return field(spec.asynchronous);
    case FOR_KEY_BLANK: return field(spec.modes.blank);
    case FOR_KEY_BUFFERED: return field(spec.buffered);
    case FOR_KEY_CARRIAGECONTROL: return field(spec.carriage_control);
    case FOR_KEY_CONVERT: return field(spec.convert);
    case FOR_KEY_DECIMAL: return field(spec.modes.decimal);
    case FOR_KEY_DELIM: return field(spec.modes.delim);
    case FOR_KEY_DISPOSE: return field(spec.dispose);
    case FOR_KEY_ENCODING: return field(spec.encoding);
    case FOR_KEY_FORM: return field(spec.form);
    case FOR_KEY_MODE: return field(spec.mode);
    case FOR_KEY_ORGANIZATION: return field(spec.organization);
    case FOR_KEY_PAD: return field(spec.modes.pad);
    case FOR_KEY_POSITION: return field(spec.position);
    case FOR_KEY_RECORDTYPE: return field(spec.record_type);
    case FOR_KEY_ROUND: return field(spec.modes.round);
    case FOR_KEY_SHARE: return field(spec.share);
    case FOR_KEY_SIGN: return field(spec.modes.sign);
    case FOR_KEY_STATUS: return field(spec.status);
    default: return nullptr;
  }
}

Status take_number(for_open_spec_block& spec, int keyword, const for_item_info& item) {
  switch (keyword) {
    case FOR_KEY_BLOCKSIZE: spec.block_size = number_of(item); break;
    case FOR_KEY_BUFFERCOUNT: spec.buffer_count = number_of(item); break;
    case FOR_KEY_MAXREC: spec.maxrec = number_of(item); break;
    case FOR_KEY_RECL_IN_BYTES: spec.recl_in_bytes = true; [[fallthrough]];
    case FOR_KEY_RECL: spec.recl = number_of(item); break;
    case FOR_KEY_READONLY: spec.readonly = number_of(item) != 0; break;
    case FOR_KEY_SHARED: spec.shared = number_of(item) != 0; break;
    case FOR_KEY_NOSHARED: spec.noshared = number_of(item) != 0; break;
    case FOR_KEY_USEROPEN: spec.useropen = reinterpret_cast<for_useropen*>(item.address); break;
    case FOR_KEY_ASSOCIATEVARIABLE_ADDRESS:
      spec.assoc_var = load<void*>(item.address);
      spec.assoc_var_type = item.type;
      break;
    case FOR_KEY_ASSOCIATEVARIABLE:
      spec.assoc_var = item.address;
      spec.assoc_var_type = item.type;
      break;
    case FOR_KEY_NEWUNIT:
      spec.newunit = item.address;
      spec.newunit_type = item.type;
      break;
    case FOR_KEY_IGNORED_NUMBER1:
    case FOR_KEY_IGNORED_NUMBER2:
    case FOR_KEY_IGNORED_NUMBER3:
    case FOR_KEY_ALWAYS_ZERO: break;
    default: return msg::invalid_argument;
  }
  return ok;
}

Status take_specifier(for_open_spec_block& spec, int keyword, const for_item_info& item) {
  // A name of no length is still a name that was given.
  auto name = [&] { return name_of(item).empty() ? std::string_view("") : name_of(item); };
  switch (keyword) {
    case FOR_KEY_FILE:
    case FOR_KEY_NAME: spec.file = name(); return ok;
    case FOR_KEY_DEFAULTFILE: spec.default_file = name(); return ok;
    case FOR_KEY_IOMSG: spec.iomsg = {item.address, item.length}; return ok;
    case FOR_KEY_IGNORED_TEXT: return ok;
    default: break;
  }
  uint8_t* field = code_field(spec, keyword);
  if (field == nullptr && item.type != FOR_TYPE_CHARACTER) return take_number(spec, keyword, item);
  if (field == nullptr) internal_error("for_open", __LINE__);

  const std::optional<uint8_t> code = code_of(item, keyword);
  if (!code) return msg::bad_open_keyword_value;
  *field = keyword == FOR_KEY_CONVERT && *code == 0 ? uint8_t(Convert::native) : *code;
  return ok;
}

}  // namespace

std::optional<uint8_t> code_of(const for_item_info& item, int keyword) {
  if (item.type == FOR_TYPE_CHARACTER) return for__open_key(item.text(), keyword);
  return uint8_t(std::min<uint64_t>(number_of(item), UINT8_MAX));
}

Status for__open_args(KeyedList list, for_open_spec_block& spec) {
  while (!list.at_end()) {
    for_item_info item;
    int keyword = 0;
    if (Status s = for__key_desc_ret_item(list, item, keyword)) return s;
    if (Status s = take_specifier(spec, keyword, item)) {
      if (spec.iomsg.empty()) spec.iomsg = for__find_iomsg(list);
      return s;
    }
  }
  return ok;
}

Status check_code(const lub& unit, int keyword, uint8_t code) {
  constexpr struct {
    int keyword;
    Status message;
  } dos_messages[] = {
      {FOR_KEY_STATUS, msg::illegal_status},
      {FOR_KEY_MODE, msg::illegal_mode},
      {FOR_KEY_ACCESS, msg::illegal_access},
      {FOR_KEY_BLANK, msg::illegal_blank},
      {FOR_KEY_FORM, msg::illegal_form},
      {FOR_KEY_POSITION, msg::illegal_position},
      {FOR_KEY_ACTION, msg::illegal_action},
      {FOR_KEY_DELIM, msg::illegal_delim},
      {FOR_KEY_PAD, msg::illegal_pad},
      {FOR_KEY_CARRIAGECONTROL, msg::illegal_carriage_control},
  };
  if (code == 0 || !word_of(keyword, code).empty()) return ok;
  for (const auto& row : dos_messages) {
    if (row.keyword == keyword) return open_message(unit, msg::invalid_argument, row.message);
  }
  return msg::invalid_argument;
}

}  // namespace tavrun
