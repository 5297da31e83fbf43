// The conversions of list-directed input.
#include "listnml/list_conversion.h"

#include <climits>

#include "convert/leading_real.h"
#include "core/bytes.h"
#include "cvtas/plain_number.h"
#include "format/edit_kinds.h"

namespace tavrun {
namespace {

// Of the unit's modes only DECIMAL counts: there are no blanks, and rounding is to nearest.
Status convert(const lub& unit, const Token& token, const Value& variable) {
  for_fmt_state fs = {};
  fs.code = FOR_FMT_G_WDE;
  // The field is exactly as wide as the token, so nothing after the token is read.
  fs.w = int64_t(token.text.size());
  fs.logical_token = token.kind == TokenKind::logical;
  fs.decimal_comma = unit.modes.decimal == DecimalMode::comma;
  return for__cvt_value(fs, token.text.data(), variable);
}

template <typename Number>
Status convert_to_number(const lub& unit, std::string_view text, uint8_t type, Number& number) {
  // `type` must describe `Number`, because the conversion gets only an address, a size and this
  // code.
  const Value variable = {reinterpret_cast<char*>(&number), sizeof number, type};
  return convert(unit, {TokenKind::number, text}, variable);
}

// `Real` holds every integer of `size` bytes exactly. The comparisons raise nothing for a NaN.
template <typename Real>
Status store_truncated(const lub& unit, std::string_view text, uint8_t real_type, size_t size,
                       const Value& variable) {
  Real number = 0;
  if (Status s = convert_to_number(unit, text, real_type, number)) return s;
  // 2 to the number of bits less one: 2147483648 for a size of 4.
  const Real half_range = Real(uint64_t{1} << (size * CHAR_BIT - 1));
  const bool is_unsigned = is_unsigned_type(variable.type);
  // Both limits are exclusive and apply before truncation. For signed 32 bits -2147483648.9 is
  // accepted and becomes -2147483648, while -2147483649 is refused. For unsigned types -0.9
  // becomes 0 and -1 is refused.
  const Real below = is_unsigned ? -1 : -half_range - 1;
  const Real above = is_unsigned ? 2 * half_range : half_range;
  // Each comparison is false for a NaN, so the negations send it to the error.
  if (!__builtin_isgreater(number, below) || !__builtin_isless(number, above)) {
    return msg::input_conversion;
  }
  // Unsigned values from 2**63 up do not fit in int64_t, so they go through uint64_t and keep
  // their bits.
  const int64_t whole = is_unsigned ? int64_t(uint64_t(number)) : int64_t(number);
  return store_by_type(variable.address, variable.type, whole);
}

Status assign_string_to_logical(const lub& unit, std::string_view text, const Value& variable) {
  int32_t number = 0;
  // The text is converted before the type is checked, so bad digits report their own status.
  if (Status s = convert_to_number(unit, text, FOR_TYPE_INTEGER4, number)) return s;
  if (variable.type == FOR_TYPE_LOGICAL) return msg::input_conversion;
  return store_by_type(variable.address, variable.type, number);
}

// Whether the variable's own editing reads the token.
bool is_of_same_type(TokenKind kind, int type) {
  if (is_logical_type(type)) return kind == TokenKind::logical;
  // A token of kind `number` meant for an integer is not handled by the integer's own editing; it
  // goes on to be truncated by for_ri_cvt_2step.
  return kind == TokenKind::whole || (kind == TokenKind::number && !is_integer_type(type));
}

Status assign_across_types(const lub& unit, const Token& token, const Value& variable) {
  const bool to_logical = is_logical_type(variable.type);
  const bool from_logical = token.kind == TokenKind::logical;
  // The flag bars both directions, a logical token for another type and another token for a
  // logical, so it is tested before any conversion.
  if ((to_logical || from_logical) && unit.has_flag(FOR_IO_STRICT_LOGICALS)) {
    return msg::input_conversion;
  }
  if (from_logical) return convert(unit, token, variable);
  if (token.is_number()) return for_ri_cvt_2step(unit, token.text, variable);
  // Only tokens that are neither logical nor numeric get this far, and only a logical variable may
  // take one, if its text reads as an integer.
  return to_logical ? assign_string_to_logical(unit, token.text, variable) : msg::input_conversion;
}

// Any number of these digits fits in 64 bits; a longer one is left to the general conversion, which
// knows what to do with one out of range.
constexpr int64_t max_plain_digits = 18;

const char* read_plain_integer(const char* text, const char* limit, const Value& variable,
                               void* bits) {
  const char* next = text;
  const bool negative = cvtas::take_sign(next);
  uint64_t magnitude = 0;
  const int64_t digits = cvtas::take_digits(next, limit, magnitude);
  // A null return means "use the general conversion", not an error, and `bits` is still untouched.
  if (digits == 0 || digits > max_plain_digits) return nullptr;
  const int64_t value = negative ? -int64_t(magnitude) : int64_t(magnitude);
  const int shift = int(64 - CHAR_BIT * variable.size);
  // Shifting up and back sign-extends from the variable's width, so a value that does not fit
  // changes. For 2 bytes, 40000 comes back as -25536 and is left to the general conversion. For 8
  // bytes the shift is 0.
  if (value << shift >> shift != value) return nullptr;
  store_integer(bits, variable.size, value);
  // This points just past the digits. Whether what follows may end a number is for the caller to
  // check.
  return next;
}

}  // namespace

Status assign_token(const lub& unit, const Token& token, const Value& variable) {
  if (variable.type == FOR_TYPE_NAMELIST_GROUP) return msg::input_conversion;
  if (is_of_same_type(token.kind, variable.type)) return convert(unit, token, variable);
  return assign_across_types(unit, token, variable);
}

// The caller has two things to check. For an integer the status stays ok and a null return asks
// for the general conversion; for other types a failed conversion is reported in `status`,
// alongside the end that read_leading_real returns.
const char* read_plain_number(const lub& unit, const char* text, const Value& variable, void* bits,
                              Status& status) {
  status = ok;
  if (is_integer_type(variable.type)) {
    return read_plain_integer(text, unit.rec_limit, variable, bits);
  }
  const bool comma = unit.modes.decimal == DecimalMode::comma;
  // The comma has to be passed on here as well as in `convert`, or the two ways of reading a real
  // would disagree on where its fraction starts.
  const cvt_extended_options extended = {CVT_EXT_KIND, bit_if(comma, CVT_EXT_DECIMAL_COMMA)};
  int converted = CVT_TEXT_OK;
  const char* const end =
      read_leading_real(text, unit.rec_limit, variable.size, rounding_options(RoundMode::unset),
                        extended, bits, converted);
  status = converted == CVT_TEXT_OK ? ok : msg::input_conversion;
  return end;
}

Status for_ri_cvt_2step(const lub& unit, std::string_view text, const Value& variable) {
  if (!is_integer_or_logical_type(variable.type) || variable.type == FOR_TYPE_LOGICAL) {
    return msg::input_conversion;
  }
  const size_t size = for__dsc_itm_table[variable.type];
  // A double has 53 bits, so 9007199254740993 would arrive as 9007199254740992. The 113 bits of
  // __float128 hold any 64-bit integer as well as the limits around the range.
  if (size == sizeof(int64_t)) {
    return store_truncated<__float128>(unit, text, FOR_TYPE_REAL16, size, variable);
  }
  // Logicals of less than 8 bytes are checked against the 32-bit range whatever their size: 300
  // passes for a one-byte logical, while a signed one-byte integer stops at 127.
  const size_t range = is_logical_type(variable.type) ? sizeof(int32_t) : size;
  return store_truncated<double>(unit, text, FOR_TYPE_REAL8, range, variable);
}

}  // namespace tavrun
