// A value as the characters of an output field.
#include <climits>
#include <cstring>

#include "core/bytes.h"
#include "format/edit_kinds.h"
#include "format/value_editing.h"
#include "tavrun/convert_integer.h"

namespace tavrun {
namespace {

// NaN and Infinity are values like any other, even where asterisks had to stand for them.
Status outcome(int converted) {
  if (converted == CVT_TEXT_OK) [[likely]] {
    return ok;
  }
  if (converted == CVT_TEXT_NAN || converted == CVT_TEXT_INFINITY) return ok;
  return msg::output_conversion;
}

Status write_characters(const Value& value, size_t w, char* field) {
  if (w > value.size) {
    std::memset(field, ' ', w - value.size);
    field += w - value.size;
    w = value.size;
  }
  if (w != 0) std::memmove(field, value.address, w);
  return ok;
}

Status write_integer(const Value& value, const for_fmt_state& fs, int m, char* field) {
  if (!is_integer_or_logical_type(value.type)) return msg::format_type_mismatch;
  const size_t size = for__dsc_itm_table[value.type];
  const int64_t number = load_integer(value.address, size);
  if (is_unsigned_type(value.type)) {
    const uint64_t all_bits = UINT64_MAX >> (sizeof(uint64_t) - size) * CHAR_BIT;
    return outcome(cvt_unsigned64_to_text(number & all_bits, fs.w, decimal_radix, m, field));
  }
  return outcome(cvt_integer64_to_text(number, fs.w, m, bit_if(fs.plus_sign, CVT_OPT_PLUS), field));
}

// The truth of an 8-byte value is its lowest bit under every convention.
Status write_logical(const Value& value, const for_fmt_state& fs, char* field) {
  if (!is_integer_or_logical_type(value.type)) return msg::format_type_mismatch;
  const size_t size = for__dsc_itm_table[value.type];
  const bool any_bit = fs.nonzero_is_true && size != sizeof(int64_t);
  return outcome(cvt_boolean_to_text_ex(load_integer(value.address, size), fs.w, CVT_OPT_LOGICAL_TF,
                                        field, {CVT_EXT_KIND, bit_if(any_bit, CVT_EXT_ALT_FORM)}));
}

Status write_bits(const Value& value, const for_fmt_state& fs, int radix, char* field) {
  if (has_bits_edited_as_word(value.type)) {
    return outcome(cvt_unsigned_to_text(load<uint32_t>(value.address), fs.w, radix, fs.d, field));
  }
  // A string of no characters has no bit set.
  if (value.size == 0) return outcome(cvt_data_to_text("", fs.w, 1, radix, fs.d, field));
  return outcome(cvt_data_to_text(value.address, fs.w, value.size, radix, fs.d, field));
}

Status write_real(const Value& value, const for_fmt_state& fs, Edit edit, char* field) {
  const bool general = edit.kind == EditKind::general;
  const bool may_be_fixed = general || edit.form == CVT_OPT_F_FORM;
  const cvt_options options = edit.form | rounding_options(fs.round) | bit_if(general, fs.g_zero) |
                              bit_if(fs.plus_sign, CVT_OPT_PLUS) |
                              bit_if(may_be_fixed && fs.free_form, CVT_OPT_NO_LEAD_BLANK);
  const cvt_extended_options extended = {CVT_EXT_KIND,
                                         bit_if(fs.keep_minus_zero, CVT_EXT_MINUS_ZERO) |
                                             bit_if(fs.decimal_comma, CVT_EXT_DECIMAL_COMMA) |
                                             bit_if(fs.minimal_width, CVT_EXT_MIN_WIDTH) |
                                             bit_if(fs.within_range, CVT_EXT_WITHIN_RANGE) |
                                             bit_if(general && fs.alt_g_rule, CVT_EXT_ALT_FORM)};
  constexpr int any_integer_digits = 0;
  auto write = [&]<typename Real>(int (*convert)(const Real*, int, int, int, int, int, cvt_options,
                                                 char*, cvt_extended_options)) {
    return outcome(convert(reinterpret_cast<const Real*>(value.address), fs.w, fs.k, fs.d,
                           any_integer_digits, fs.e, options, field, extended));
  };
  switch (precision_of(value.type)) {
    case Precision::single: return write(cvt_ieee_s_to_text_ex);
    case Precision::twice: return write(cvt_ieee_t_to_text_ex);
    case Precision::quad: return write(cvt_ieee_x_to_text_ex);
    default: return msg::format_type_mismatch;
  }
}

}  // namespace

Status for__format_value(const Value& value, const for_fmt_state& fs, char* field) {
  const Edit edit = edits[fs.code];
  const bool general = edit.kind == EditKind::general;
  switch (general ? natural_edit(value.type) : edit.kind) {
    case EditKind::character: return write_characters(value, fs.w, field);
    case EditKind::integer: return write_integer(value, fs, general ? 1 : fs.d, field);
    case EditKind::logical: return write_logical(value, fs, field);
    case EditKind::bits: return write_bits(value, fs, edit.radix, field);
    case EditKind::real: return write_real(value, fs, edit, field);
    default: return fs.code == FOR_FMT_Q ? ok : msg::invalid_argument;
  }
}

}  // namespace tavrun
