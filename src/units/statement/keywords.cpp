// Specifier words and extended keyword lists.
#include "units/statement/keywords.h"

#include <algorithm>
#include <cstring>

#include "core/bytes.h"
#include "core/diagnostics.h"
#include "core/text.h"

namespace tavrun {
namespace {

struct for_key_entry {
  template <typename Code>
  constexpr for_key_entry(std::string_view text, Code value) : word(text), code(uint8_t(value)) {}

  std::string_view word;
  uint8_t code;
};

constexpr for_key_entry key_access[] = {{"SEQUENTIAL", Access::sequential},
                                        {"DIRECT", Access::direct},
                                        {"APPEND", Access::append},
                                        {"KEYED", Access::keyed},
                                        {"STREAM", Access::stream}};
constexpr for_key_entry key_blank[] = {{"ZERO", Blank::zero}, {"NULL", Blank::null}};
constexpr for_key_entry key_carriage[] = {{"FORTRAN", CarriageControl::fortran},
                                          {"LIST", CarriageControl::list},
                                          {"NONE", CarriageControl::none}};
constexpr for_key_entry key_dispose[] = {{"SAVE", Disposition::keep},
                                         {"KEEP", Disposition::keep},
                                         {"DELETE", Disposition::remove},
                                         {"PRINT", Disposition::print},
                                         {"SUBMIT", Disposition::submit},
                                         {"PRINT/DELETE", Disposition::print_remove},
                                         {"SUBMIT/DELETE", Disposition::submit_remove}};
constexpr for_key_entry key_form[] = {
    {"FORMATTED", Form::formatted}, {"UNFORMATTED", Form::unformatted}, {"BINARY", Form::binary}};
constexpr for_key_entry key_organization[] = {{"SEQUENTIAL", Organization::sequential},
                                              {"RELATIVE", Organization::relative},
                                              {"INDEXED", Organization::indexed}};
constexpr for_key_entry key_recordtype[] = {{"FIXED", RecordType::fixed},
                                            {"VARIABLE", variable_keyword},
                                            {"SEGMENTED", RecordType::segmented},
                                            {"STREAM", RecordType::stream},
                                            {"STREAM_CR", RecordType::stream_cr},
                                            {"STREAM_LF", RecordType::stream_lf},
                                            {"STREAM_CRLF", RecordType::stream_crlf}};
constexpr for_key_entry key_status[] = {{"OLD", OpenStatus::old},
                                        {"NEW", OpenStatus::new_file},
                                        {"SCRATCH", OpenStatus::scratch},
                                        {"UNKNOWN", OpenStatus::unknown},
                                        {"REPLACE", OpenStatus::replace}};
constexpr for_key_entry key_convert[] = {{"BIG_ENDIAN", Convert::big_endian},
                                         {"LITTLE_ENDIAN", Convert::little_endian},
                                         {"VAXD", Convert::vaxd},
                                         {"VAXG", Convert::vaxg},
                                         {"CRAY", Convert::cray},
                                         {"IBM", Convert::ibm},
                                         {"FDX", Convert::fdx},
                                         {"FGX", Convert::fgx},
                                         {"NATIVE", Convert::native}};
constexpr for_key_entry key_action[] = {
    {"READ", Action::read}, {"READWRITE", Action::readwrite}, {"WRITE", Action::write}};
constexpr for_key_entry key_delim[] = {
    {"APOSTROPHE", Delim::apostrophe}, {"NONE", Delim::none}, {"QUOTE", Delim::quote}};
constexpr for_key_entry key_yes_no[] = {{"NO", YesNo::no}, {"YES", YesNo::yes}};
constexpr for_key_entry key_position[] = {
    {"APPEND", Position::append}, {"ASIS", Position::asis}, {"REWIND", Position::rewind}};
constexpr for_key_entry key_share[] = {{"COMPAT", ShareMode::compat},
                                       {"DENYNONE", ShareMode::deny_none},
                                       {"DENYRD", ShareMode::deny_read},
                                       {"DENYRW", ShareMode::deny_both},
                                       {"DENYWR", ShareMode::deny_write}};
constexpr for_key_entry key_round[] = {{"UP", RoundMode::up},
                                       {"DOWN", RoundMode::down},
                                       {"ZERO", RoundMode::zero},
                                       {"NEAREST", RoundMode::nearest},
                                       {"COMPATIBLE", RoundMode::compatible},
                                       {"PROCESSOR_DEFINED", RoundMode::processor_defined}};
constexpr for_key_entry key_decimal[] = {{"COMMA", DecimalMode::comma},
                                         {"POINT", DecimalMode::point}};
constexpr for_key_entry key_sign[] = {{"PLUS", SignMode::plus},
                                      {"SUPPRESS", SignMode::suppress},
                                      {"PROCESSOR_DEFINED", SignMode::processor_defined}};
constexpr for_key_entry key_encoding[] = {{"DEFAULT", Encoding::standard},
                                          {"UTF-8", Encoding::utf8}};

std::span<const for_key_entry> words_of(int keyword) {
  switch (keyword) {
    case FOR_KEY_ACCESS: return key_access;
    case FOR_KEY_BLANK: return key_blank;
    case FOR_KEY_CARRIAGECONTROL: return key_carriage;
    case FOR_KEY_DISPOSE: return key_dispose;
    case FOR_KEY_FORM: return key_form;
    case FOR_KEY_ORGANIZATION: return key_organization;
    case FOR_KEY_RECORDTYPE: return key_recordtype;
    case FOR_KEY_STATUS: return key_status;
    case FOR_KEY_CONVERT: return key_convert;
    case FOR_KEY_ACTION:
    case FOR_KEY_MODE: return key_action;
    case FOR_KEY_DELIM: return key_delim;
    case FOR_KEY_PAD:
    case FOR_KEY_BUFFERED:
    case FOR_KEY_ASYNCHRONOUS: return key_yes_no;
    case FOR_KEY_POSITION: return key_position;
    case FOR_KEY_SHARE: return key_share;
    case FOR_KEY_ROUND: return key_round;
    case FOR_KEY_DECIMAL: return key_decimal;
    case FOR_KEY_SIGN: return key_sign;
    case FOR_KEY_ENCODING: return key_encoding;
    default: internal_error("for_open", __LINE__);
  }
}

std::optional<uint8_t> find_word(std::span<const for_key_entry> table, std::string_view word) {
  word = without_trailing_blanks(word);
  for (const for_key_entry& entry : table) {
    if (equal_ignoring_case(entry.word, word)) return entry.code;
  }
  return std::nullopt;
}

constexpr uint8_t extended_keywords[] = {FOR_KEY_IOMSG, FOR_KEY_POS, FOR_KEY_BLANK, FOR_KEY_DECIMAL,
                                         FOR_KEY_DELIM, FOR_KEY_PAD, FOR_KEY_ROUND, FOR_KEY_SIGN};

Status want_position(lub& unit, int64_t position) {
  if (!unit.acc_stream) return unit.connected ? msg::stream_not_allowed : msg::stream_unit_not_open;
  if (position < 1) return msg::position_out_of_range;
  unit.pos_wanted = position - 1;
  return ok;
}

Status request_mode(ModeRequest& request, int keyword, std::string_view word) {
  const std::optional<uint8_t> code = for__open_key(word, keyword);
  if (!code) return msg::bad_io_keyword_value;
  switch (keyword) {
    case FOR_KEY_BLANK: request.blank = Blank{*code}; break;
    case FOR_KEY_DECIMAL: request.decimal = DecimalMode{*code}; break;
    case FOR_KEY_DELIM: request.delim = Delim{*code}; break;
    case FOR_KEY_PAD: request.pad = YesNo{*code}; break;
    case FOR_KEY_ROUND: request.round = RoundMode{*code}; break;
    default: request.sign = SignMode{*code}; break;
  }
  return ok;
}

std::span<char> take_text(const uint64_t*& slots) {
  const size_t length = std::max<int64_t>(int64_t(*slots++), 0);
  return {reinterpret_cast<char*>(*slots++), length};
}

}  // namespace

std::optional<uint8_t> for__open_key(std::string_view word, int keyword) {
  return find_word(words_of(keyword), word);
}

std::string_view word_of(int keyword, uint8_t code) {
  for (const for_key_entry& entry : words_of(keyword)) {
    if (entry.code == code) return entry.word;
  }
  return {};
}

int64_t number_of(const for_item_info& item) {
  const bool fills_a_slot = item.kind == FOR_PASS_VALUE;
  return load_integer(item.address, fills_a_slot ? sizeof(int64_t) : item.element_size);
}

std::string_view name_of(const for_item_info& item) {
  return item.type == FOR_TYPE_CHARACTER ? item.text() : std::string_view(item.address);
}

std::span<char> for__find_iomsg(KeyedList list) {
  for_item_info item;
  for (int code = 0; !list.at_end() && for__key_desc_ret_item(list, item, code) == ok;) {
    if (code == FOR_KEY_IOMSG) return {item.address, item.length};
  }
  return {};
}

Status take_advance(ItemList& items, bool& advance) {
  for_item_info item;
  if (Status s = for__desc_ret_item(items, item)) return s;
  const std::optional<uint8_t> code = find_word(key_yes_no, item.text());
  if (!code) return msg::invalid_argument;
  advance = YesNo{*code} == YesNo::yes;
  return ok;
}

Status read_extended_keywords(lub& unit, KeyedList list, const KeywordRules& rules,
                              ModeRequest& request) {
  const uint8_t* allowed = std::begin(extended_keywords);
  for (; !list.at_end(); ++list.keys) {
    const int keyword = list.keys->code;
    const uint8_t* found = std::find(allowed, std::end(extended_keywords), keyword);
    const int type = keyword == FOR_KEY_POS ? FOR_TYPE_INTEGER8 : FOR_TYPE_CHARACTER;
    if (found == std::end(extended_keywords) || list.keys->item.type != type) {
      internal_error(rules.source, rules.line);
    }
    if (rules.fixed_order) allowed = found + 1;

    if (keyword == FOR_KEY_POS) {
      if (Status s = want_position(unit, int64_t(*list.slots++))) return s;
    } else if (const std::span<char> text = take_text(list.slots); keyword == FOR_KEY_IOMSG) {
      unit.iomsg = text;
    } else if (Status s = request_mode(request, keyword, {text.data(), text.size()})) {
      return s;
    }
  }
  return ok;
}

uint8_t apply_modes(Modes& modes, const ModeRequest& request, const UnitOptions& options) {
  uint8_t given = 0;
  auto apply = [&](auto code, ModeBit bit, auto& mode, auto value) {
    if (code == decltype(code)::unset) return;
    mode = value;
    given |= bit;
  };
  apply(request.blank, blank_mode, modes.blank_null, request.blank == Blank::null);
  apply(request.decimal, decimal_mode, modes.decimal, request.decimal);
  apply(request.delim, delim_mode, modes.delim, quote_of(request.delim));
  // Outside the standard style a short field is read as it is, even under PAD='YES'.
  apply(request.pad, pad_mode, modes.pad_yes, request.pad == YesNo::yes && options.std_style);
  apply(request.round, round_mode, modes.round, request.round);
  apply(request.sign, sign_mode, modes.sign, request.sign);
  return given;
}

void change_modes(lub& unit, const ModeRequest& request) {
  unit.saved_modes = unit.modes;
  unit.modes_changed = apply_modes(unit.modes, request, unit.options);
}

}  // namespace tavrun
