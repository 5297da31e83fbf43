// The conversions of namelist input.
#include "listnml/namelist_conversion.h"

#include <algorithm>

#include "core/bytes.h"
#include "core/text.h"
#include "listnml/list_conversion.h"
#include "listnml/list_items.h"
#include "listnml/scanning.h"

namespace tavrun {
namespace {

// Takes up to `most` characters off the front of `text`, and answers how many.
size_t drop(std::string_view& text, size_t most, auto wanted) {
  const size_t count =
      std::min<size_t>(std::ranges::find_if_not(text, wanted) - text.begin(), most);
  text.remove_prefix(count);
  return count;
}

// Tells a number that is out of range from text that is no number.
bool is_constant(std::string_view text, bool real) {
  drop(text, 1, is_sign);
  size_t digits = drop(text, SIZE_MAX, is_digit);
  if (!real) return digits != 0 && text.empty();
  drop(text, 1, [](char c) { return is_one_of(c, '.', ','); });
  digits += drop(text, SIZE_MAX, is_digit);
  if (digits == 0 || text.empty()) return digits != 0;
  drop(text, 1, is_exponent_letter);
  drop(text, 1, is_sign);
  return drop(text, SIZE_MAX, is_digit) != 0 && text.empty();
}

Status edit(const lub& unit, for_fmt_code code, std::string_view text, const Value& value) {
  for_fmt_state fs = {};
  take_input_modes(fs, unit);
  fs.code = code;
  fs.w = int64_t(text.size());
  return for__cvt_value(fs, text.data(), value);
}

// An integer takes a real constant only if that starts with its point.
Status convert_number(const lub& unit, std::string_view text, const Value& value) {
  if (is_logical_type(value.type) && unit.has_flag(FOR_IO_STRICT_LOGICALS)) {
    return msg::namelist_syntax;
  }
  const bool whole = is_integer_or_logical_type(value.type);
  const bool truncated = whole && text.front() == '.';
  const Status status = truncated ? for_ri_cvt_2step(unit, text, value)
                                  : edit(unit, whole ? FOR_FMT_I_W : FOR_FMT_G_WDE, text, value);
  if (status != msg::input_conversion) return status;
  return is_constant(text, !whole || truncated) ? status : msg::namelist_syntax;
}

// Of a complex value, an element that is not complex takes the real part.
Status convert(const lub& unit, const nml_token& token, const Value& value) {
  if (token.kind == nml_token_class::logical) {
    if (!is_integer_or_logical_type(value.type)) return msg::input_conversion;
    return edit(unit, FOR_FMT_L_W, token.text, value);
  }
  if (Status s = convert_number(unit, token.text, value)) return s;
  if (token.kind != nml_token_class::complex) return ok;
  return convert_number(unit, token.imaginary, imaginary_part(value));
}

}  // namespace

Status do_nml_copy(const lub& unit, const nml_token& token, const Value& element) {
  if (token.kind == nml_token_class::logical && !is_logical_type(element.type) &&
      unit.has_flag(FOR_IO_STRICT_LOGICALS)) {
    return msg::namelist_syntax;
  }
  const bool is_string = token.kind == nml_token_class::string;
  if (is_string != (element.type == FOR_TYPE_CHARACTER)) return msg::input_conversion;
  if (is_string) {
    copy_blank_padded(element.address, element.size, token.text);
    return ok;
  }

  const size_t size = for__dsc_itm_table[element.type];
  if (size == 0) return msg::invalid_argument;
  __float128 parts[2] = {};
  const Value converted = {reinterpret_cast<char*>(parts), size >> is_complex_type(element.type),
                           element.type};
  if (Status s = convert(unit, token, converted)) return s;
  copy_bytes(element.address, converted.address, size);
  return ok;
}

}  // namespace tavrun
