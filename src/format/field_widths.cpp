// Default and minimal field widths.
#include "format/field_widths.h"

#include <emmintrin.h>

#include <algorithm>
#include <bit>

#include "convert/digits.h"
#include "core/bytes.h"
#include "core/text.h"

namespace tavrun {
namespace {

const for_real_field& real_field_of(int type) {
  return for__fedg_fmt_table.of[type - FOR_TYPE_REAL_VAX_F];
}

int64_t width_of_bits(int radix, const Value& value) {
  constexpr int binary = 2;
  constexpr int64_t binary_digits_a_byte = 8, octal_digits_a_byte = 3;
  auto width = [&](const auto& table, int64_t digits_a_byte) -> int64_t {
    if (table.of[value.type] != FOR_WIDTH_BY_LENGTH) return table.of[value.type];
    return std::max<int64_t>(digits_a_byte * int64_t(value.size), table.of[FOR_TYPE_INTEGER1]);
  };
  return radix == binary ? width(for__b_fmt_table, binary_digits_a_byte)
                         : width(for__oz_fmt_table, octal_digits_a_byte);
}

// Sixteen characters at a time, since a branch for each blank would be mispredicted at the last.
// It may look at that many bytes behind the field.
std::string_view from_first_nonblank(const char* field, size_t width) {
  for (size_t start = 0; start < width; start += sizeof(__m128i)) {
    const __m128i blanks = _mm_cmpeq_epi8(load<__m128i>(field + start), _mm_set1_epi8(' '));
    if (const auto others = uint16_t(~_mm_movemask_epi8(blanks))) {
      return {field + std::min(start + std::countr_zero(others), width), field + width};
    }
  }
  return {};
}

// The text is the one run of characters in the field. A field without any gives one blank.
Status edit_and_trim(const for_fmt_state& field, const Value& value, WorkArea& scratch,
                     std::string_view& text) {
  if (Status s = scratch.reserve(field.w + sizeof(__m128i))) return s;
  const Status status = for__format_value(value, field, scratch.data);
  if (status != ok && status != msg::output_conversion) return status;
  text = without_trailing_blanks(from_first_nonblank(scratch.data, field.w));
  if (text.empty()) text = " ";
  return status;
}

// Few values need the hundreds of columns that the largest of their type does, so a narrow field
// is tried first. In the wide one, G0 also gets the exponent digits that it needs.
Status edit_minimal_real(for_fmt_state field, const for_fmt_state& given, const Value& value,
                         WorkArea& scratch, std::string_view& text) {
  const bool g0 = field.code == FOR_FMT_G_WDE;
  if (!g0 || given.d != 0) {
    field.d = given.d;
    field.within_range = false;
  }
  if (!g0) {
    field.e = given.e;
    field.w = real_field_of(FOR_TYPE_REAL4).w_beyond_d + field.d;
  }
  const Status status = edit_and_trim(field, value, scratch, text);
  if (status != msg::output_conversion) return status;

  if (g0) field.code = FOR_FMT_G_WD;
  field.w = real_field_of(value.type).w_beyond_d + field.d + field.e;
  return edit_and_trim(field, value, scratch, text);
}

}  // namespace

Status take_default_field(for_fmt_state& field, const Value& value) {
  switch (edit_of(field, value)) {
    case EditKind::character: field.w = int64_t(value.size); return ok;
    case EditKind::bits: field.w = width_of_bits(edits[field.code].radix, value); return ok;
    case EditKind::real: {
      if (!is_real_or_complex_type(value.type)) return msg::format_type_mismatch;
      const for_real_field& row = real_field_of(value.type);
      field.w = row.w;
      field.d = row.d;
      field.e = row.e;
      field.within_range = true;
      return ok;
    }
    default:
      if (!is_integer_or_logical_type(value.type)) return msg::format_type_mismatch;
      const int fixed_width = edits[field.code].default_w;
      field.w =
          fixed_width != 0 ? fixed_width : for__i_fmt_table.of[value.type - FOR_TYPE_INTEGER1];
      return ok;
  }
}

Status edit_default_real(const for_fmt_state& field, const Value& value, WorkArea& scratch,
                         std::string_view& text) {
  if (Status s = scratch.reserve(field.w)) return s;
  const Status status = for__format_value(value, field, scratch.data);
  if (status != msg::output_conversion) {
    text = {scratch.data, size_t(field.w)};
    return status;
  }
  // Room for the integer digits of the largest value under F, and under the other forms for a
  // sign, three digits before the point, the point and an exponent with its letter.
  constexpr int beside_digits_and_exponent = 8;
  for_fmt_state wide = field;
  wide.w = real_field_of(value.type).w_beyond_d + field.d + field.e + beside_digits_and_exponent;
  return edit_and_trim(wide, value, scratch, text);
}

bool has_minimal_width(const for_fmt_state& fs, const Value& value) {
  if (fs.w != 0 || gives_no_width(fs.code) || fs.code == FOR_FMT_L_W) return false;
  const EditKind edit = edit_of(fs, value);
  return edit != EditKind::character && edit != EditKind::none;
}

int64_t known_minimal_width(const for_fmt_state& fs, const Value& value) {
  const int least_digits = edits[fs.code].kind == EditKind::general ? 1 : fs.d;
  if (edit_of(fs, value) != EditKind::integer || least_digits < 1) return 0;
  if (!is_integer_type(value.type) || is_unsigned_type(value.type)) return 0;
  const int64_t number = load_integer(value.address, for__dsc_itm_table[value.type]);
  const int digits = std::max(decimal_length(magnitude_of(number)), least_digits);
  return digits + (int64_t{number < 0} | int64_t{fs.plus_sign});
}

Status edit_minimal_width(const for_fmt_state& fs, const Value& value, WorkArea& scratch,
                          std::string_view& text) {
  for_fmt_state field = fs;
  field.minimal_width = true;
  if (Status s = take_default_field(field, value)) return s;
  if (edit_of(fs, value) == EditKind::real)
    return edit_minimal_real(field, fs, value, scratch, text);
  field.w = std::max<int64_t>(field.w, field.d + 1);  // m digits and a sign
  return edit_and_trim(field, value, scratch, text);
}

}  // namespace tavrun
