// The characters of an input field as a value.
#include "core/bytes.h"
#include "core/text.h"
#include "format/edit_kinds.h"
#include "format/value_editing.h"
#include "tavrun/convert_integer.h"

namespace tavrun {
namespace {

// Turns the characters of one input field into a value stored in the program's variable.
// for__cvt_value picks a conversion by the descriptor's kind, or by the value's type for a general
// descriptor, and hands the field to the reader of that kind. choose_reader makes the choice once
// for a run of fields: some four- and eight-byte integers and reals get a direct converter, and
// the rest fall back on for__cvt_value field by field. A chosen reader fixes its options at that
// moment but reads width, digits and scale factor from the format state at each field, so it must
// be chosen again when the blank, rounding or decimal mode changes.
Status outcome(int converted) { return converted == CVT_TEXT_OK ? ok : msg::input_conversion; }

// Blanks are ignored in every mode but zero: `1 2` in a field of three reads as 12, and as 102
// after BZ.
cvt_options integer_options(const for_fmt_state& fs) {
  return fs.blank == BlankEdit::zero ? CVT_OPT_BLANKS_ZERO : CVT_OPT_BLANKS_IGNORED;
}

// A field that is no number leaves a variable of one or two bytes alone, and clears a wider one.
// A number out of range clears either.
template <typename Narrow, typename Wide>
Status store_narrowed(int converted, Wide number, char* address) {
  // Returns ahead of the store, which is what leaves the variable as it was.
  if (converted != CVT_TEXT_OK) return msg::input_conversion;
  // The round trip through Narrow finds what does not fit: 200 as int8_t comes back as -56, so 0
  // is stored and the error returned.
  const bool fits = Narrow(number) == number;
  store(address, fits ? Narrow(number) : Narrow{0});
  return fits ? ok : msg::input_conversion;
}

template <typename Number>
Status store_wide(int converted, Number number, char* address) {
  // Stores before the status is looked at, so a failed conversion overwrites the variable too. The
  // caller must therefore pass a number that was initialized.
  store(address, number);
  return outcome(converted);
}

// `convert32` and `convert64` take the address of their result and answer a CVT_TEXT_ status.
template <typename Int8, typename Int16, typename Int32, typename Int64>
Status read_whole_number(const Value& value, auto convert32, auto convert64) {
  // Sizes other than 8, 4 and 2 end in the one-byte store below, so callers must first turn away
  // types that are neither integer nor logical.
  const size_t size = for__dsc_itm_table[value.type];
  if (size == sizeof(Int64)) {
    Int64 number = 0;
    const int converted = convert64(&number);
    return store_wide(converted, number, value.address);
  }
  Int32 number = 0;
  const int converted = convert32(&number);
  if (size == sizeof(Int32)) return store_wide(converted, number, value.address);
  if (size == sizeof(Int16)) return store_narrowed<Int16>(converted, number, value.address);
  return store_narrowed<Int8>(converted, number, value.address);
}

Status read_characters(const for_fmt_state& fs, const char* field, const Value& value) {
  std::string_view text(field, fs.w);
  // An A field wider than the variable gives its rightmost characters: `ABCDEF` into four bytes
  // stores `CDEF`, while `AB` is padded with blanks on the right. With logical_token nothing is
  // dropped from the front.
  if (text.size() > value.size && !fs.logical_token) text.remove_prefix(text.size() - value.size);
  copy_blank_padded(value.address, value.size, text);
  return ok;
}

Status read_logical(const for_fmt_state& fs, const char* field, const Value& value) {
  if (!is_integer_or_logical_type(value.type)) return msg::format_type_mismatch;
  auto convert = [&](auto* truth) {
    // The bits go through int32_t on their way to `truth`, so that all ones become -1 at eight
    // bytes as well, not 4294967295. As -1 they also pass the range check of store_narrowed.
    uint32_t bits = 0;
    const int converted = cvt_text_to_boolean(field, fs.w, CVT_OPT_LOGICAL_TF, &bits);
    *truth = int32_t(bits);
    return converted;
  };
  return read_whole_number<int8_t, int16_t, int32_t, int64_t>(value, convert, convert);
}

Status read_integer(const for_fmt_state& fs, const char* field, const Value& value) {
  if (!is_integer_or_logical_type(value.type)) return msg::format_type_mismatch;
  const cvt_options options = integer_options(fs);
  if (is_unsigned_type(value.type)) {
    return read_whole_number<uint8_t, uint16_t, uint32_t, uint64_t>(
        value,
        [&](uint32_t* n) { return cvt_text_to_unsigned(field, fs.w, decimal_radix, options, n); },
        [&](uint64_t* n) {
          return cvt_text_to_unsigned64(field, fs.w, decimal_radix, options, n);
        });
  }
  // Unsigned types have returned by now, so a logical token is taken as a truth value only for the
  // remaining integer and logical types.
  if (fs.logical_token) return read_logical(fs, field, value);
  return read_whole_number<int8_t, int16_t, int32_t, int64_t>(
      value, [&](int32_t* n) { return cvt_text_to_integer(field, fs.w, options, n); },
      [&](int64_t* n) { return cvt_text_to_integer64(field, fs.w, options, n); });
}

Status read_bits(const for_fmt_state& fs, int radix, const char* field, const Value& value) {
  const cvt_options options = integer_options(fs);
  uint32_t word = 0;
  if (has_bits_edited_as_word(value.type)) {
    const int converted = cvt_text_to_unsigned(field, fs.w, radix, options, &word);
    return store_wide(converted, word, value.address);
  }
  // Values of four bytes or more, and characters of any length, are converted straight into the
  // variable.
  if (value.size >= sizeof word || value.type == FOR_TYPE_CHARACTER) {
    return outcome(cvt_text_to_data(field, fs.w, value.size, radix, options, value.address));
  }
  // Smaller values are converted into `word` first, with the value's own size still as the limit.
  // A failure returns before the store and leaves the variable untouched.
  if (Status s = outcome(cvt_text_to_data(field, fs.w, value.size, radix, options, &word)))
    return s;
  store_integer(value.address, value.size, word);
  return ok;
}

// True is -1, as it is for an integer.
Status read_truth_as_real(const char* field, const Value& value) {
  // The first character alone decides: F or f gives 0, anything else -1.
  const int number = to_upper(*field) == 'F' ? 0 : -1;
  switch (precision_of(value.type)) {
    case Precision::single: store(value.address, float(number)); return ok;
    case Precision::twice: store(value.address, double(number)); return ok;
    case Precision::quad: store(value.address, __float128(number)); return ok;
    default: return msg::format_type_mismatch;
  }
}

cvt_options real_options(const for_fmt_state& fs) {
  // Blanks are ignored only in null mode here, where integer_options ignores them in all modes but
  // zero. A further BlankEdit value would be treated differently by the two.
  return rounding_options(fs.round) | bit_if(fs.blank == BlankEdit::null, CVT_OPT_BLANKS_IGNORED);
}

cvt_extended_options real_extended_options(const for_fmt_state& fs) {
  return {CVT_EXT_KIND, bit_if(fs.decimal_comma, CVT_EXT_DECIMAL_COMMA)};
}

Status read_real(const for_fmt_state& fs, const char* field, const Value& value) {
  if (fs.logical_token) return read_truth_as_real(field, value);
  const cvt_options options = real_options(fs);
  const cvt_extended_options extended = real_extended_options(fs);
  // Real is deduced from the converter passed in, so the precision chosen below also fixes the
  // type written at value.address. `fs.d` places the decimal point when the text has none: `12345`
  // under F5.2 reads as 123.45.
  auto read = [&]<typename Real>(int (*convert)(const char*, int, int, int, cvt_options, Real*,
                                                cvt_extended_options)) {
    return outcome(convert(field, fs.w, fs.k, fs.d, options, reinterpret_cast<Real*>(value.address),
                           extended));
  };
  switch (precision_of(value.type)) {
    case Precision::single: return read(cvt_text_to_ieee_s_ex);
    case Precision::twice: return read(cvt_text_to_ieee_t_ex);
    case Precision::quad: return read(cvt_text_to_ieee_x_ex);
    default: return msg::format_type_mismatch;
  }
}

// ---- Readers settled for a run of fields

EditKind kind_for(const for_fmt_state& fs, uint8_t type) {
  const EditKind kind = edits[fs.code].kind;
  return kind == EditKind::general ? natural_edit(type) : kind;
}

// The fallback reader: it repeats the whole choice of for__cvt_value at each field.
Status read_any(const FieldReader& reader, const char* field, const Value& value) {
  return for__cvt_value(*reader.fs, field, value);
}

// Makes no type check of its own: choose_reader installs it only for the integer type of the same
// size as Int.
template <typename Int>
Status read_wide_integer(const FieldReader& reader, const char* field, const Value& value) {
  Int number = 0;
  const int w = int(reader.fs->w);
  int converted;
  if constexpr (std::is_same_v<Int, int64_t>) {
    converted = cvt_text_to_integer64(field, w, reader.options, &number);
  } else {
    converted = cvt_text_to_integer(field, w, reader.options, &number);
  }
  return store_wide(converted, number, value.address);
}

// Matches read_real without its test for logical_token, which choose_reader has already ruled out.
template <typename Real>
Status read_ieee(const FieldReader& reader, const char* field, const Value& value) {
  const for_fmt_state& fs = *reader.fs;
  auto* out = reinterpret_cast<Real*>(value.address);
  const int w = int(fs.w);
  if constexpr (sizeof(Real) == sizeof(float)) {
    return outcome(
        cvt_text_to_ieee_s_ex(field, w, fs.k, fs.d, reader.options, out, reader.extended));
  } else {
    return outcome(
        cvt_text_to_ieee_t_ex(field, w, fs.k, fs.d, reader.options, out, reader.extended));
  }
}

}  // namespace

// The same results as for__cvt_value, by the same conversions: only the choice among them moves.
// The reader is filled in place, member by member: a copy of it as a whole, just after its members
// were stored, would wait for the stores to drain.
void choose_reader(FieldReader& reader, const for_fmt_state& fs, uint8_t type) {
  // Set first, so that each early return below leaves a reader that works for any type and kind.
  reader.read = read_any;
  // Kept as a pointer: the format state must outlive the reader.
  reader.fs = &fs;
  // read_values compares this with the type of the next value and chooses again when it differs.
  reader.type = type;
  // A logical token sends integers and reals down other paths, which the direct readers do not
  // have.
  if (fs.logical_token) return;
  switch (kind_for(fs, type)) {
    case EditKind::integer:
      reader.options = integer_options(fs);
      // Unsigned, narrower and logical types match neither test and keep read_any, which works out
      // its own options.
      if (type == FOR_TYPE_INTEGER4) reader.read = read_wide_integer<int32_t>;
      if (type == FOR_TYPE_INTEGER8) reader.read = read_wide_integer<int64_t>;
      return;
    case EditKind::real:
      reader.options = real_options(fs);
      reader.extended = real_extended_options(fs);
      if (type == FOR_TYPE_REAL4) reader.read = read_ieee<float>;
      if (type == FOR_TYPE_REAL8) reader.read = read_ieee<double>;
      return;
    default: return;
  }
}

Status for__cvt_value(const for_fmt_state& fs, const char* field, const Value& value) {
  switch (kind_for(fs, value.type)) {
    case EditKind::character: return read_characters(fs, field, value);
    case EditKind::integer: return read_integer(fs, field, value);
    case EditKind::logical: return read_logical(fs, field, value);
    // The radix belongs to the descriptor, so B, O and Z editing share one reader.
    case EditKind::bits: return read_bits(fs, edits[fs.code].radix, field, value);
    case EditKind::real: return read_real(fs, field, value);
    default: return msg::invalid_argument;
  }
}

}  // namespace tavrun
