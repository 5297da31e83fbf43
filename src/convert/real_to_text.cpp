// F, E, D, EN, ES and G editing of an IEEE value: which form it takes and where it is rounded.
#include "convert/real_field.h"
#include "platform/unaligned.h"

namespace tavrun {
namespace {

using namespace cvtas;

struct Descriptor {
  int k;
  int d;
  int e;
};

// Whether the first digits stand for a larger magnitude than the second, of as many digits.
bool exceeds(const Decimal& digits, const Decimal& bound) {
  if (digits.exponent != bound.exponent) return digits.exponent > bound.exponent;
  return digits.high != bound.high ? digits.high > bound.high : digits.low > bound.low;
}

// The value rounded after `count` digits in the mode of the field. Under CVT_EXT_WITHIN_RANGE,
// digits that would stand for more than the largest finite value are those rounded toward zero
// instead: input would overflow on the first, and takes the second back to the largest value.
// Only values of the largest value's decimal exponent can round beyond it.
template <typename Format>
Decimal round_shown(const RealField& field, const Unpacked<typename Format::Word>& value,
                    int exponent, int64_t count) {
  const Decimal digits = round_to_digits(value, exponent, count, output_rounding(field.flags));
  if (!(field.extended & CVT_EXT_WITHIN_RANGE) || exponent != Format::max_decimal_exponent) {
    return digits;
  }
  constexpr auto largest = unpack<Format>(Format::infinity - 1);
  const Decimal bound = round_to_digits(largest, exponent, count, Rounding::toward_zero);
  return exceeds(digits, bound) ? round_to_digits(value, exponent, count, Rounding::toward_zero)
                                : digits;
}

// `rounded` holds the digits of the value at shape.places already, when they are known.
template <typename Format>
int write_fixed(const RealField& field, const Unpacked<typename Format::Word>& value,
                FixedShape shape, const Decimal* rounded = nullptr) {
  if (shape.places < 0 || shape.columns <= 0) return field.overflow();
  if (!value.is_finite()) return put_special(field, value.kind, value.negative);
  Decimal digits;
  if (rounded != nullptr) {
    digits = *rounded;
  } else if (!value.counts_as_zero(field.flags)) {
    const int exponent = decimal_exponent(value.magnitude);
    digits = round_shown<Format>(field, value, exponent, exponent + shape.places);
  }
  return put_fixed(field, value.negative, digits, shape);
}

// The 1 to 3 digits that EN editing puts before the point.
int engineering_digits(int exponent) {
  const int remainder = exponent % 3;
  return remainder > 0 ? remainder : remainder + 3;
}

template <typename Format>
int write_exponential(const RealField& field, const Unpacked<typename Format::Word>& value,
                      Descriptor edit) {
  const bool engineering = field.has(CVT_OPT_EN);
  const int64_t k = engineering || field.has(CVT_OPT_ES) ? 1 : edit.k;
  if (k <= -edit.d) return field.overflow();
  if (!value.is_finite()) return put_special(field, value.kind, value.negative);

  Decimal digits;
  MantissaShape shape = {engineering ? 1 : 0, edit.d};
  if (!value.counts_as_zero(field.flags)) {
    const int exponent = decimal_exponent(value.magnitude);
    shape.before = engineering ? engineering_digits(exponent) : k;
    if (k > 0) shape.after -= k - 1;
    digits = round_shown<Format>(field, value, exponent, shape.before + shape.after);
    if (engineering) shape.before = engineering_digits(digits.exponent);  // after any carry
  }
  return put_exponential(field, value.negative, digits, shape, edit.e);
}

// A scale factor under F editing is that many multiplications or divisions by ten, each rounded to
// nearest in the value's own format.
template <typename Format>
[[gnu::noinline]] auto apply_scale_factor(Unpacked<typename Format::Word> value, int k) {
  const bool negative = value.negative;
  const int step = k > 0 ? 1 : -1;
  for (; k != 0 && value.is_finite() && value.kind != CVTAS_CLASS_ZERO; k -= step) {
    value = unpack<Format>(
        scale_and_pack<Format>(value.magnitude, step, false, negative, Rounding::nearest_even));
  }
  value.negative = negative;
  return value;
}

constexpr int use_exponential = -1;

// The digits before the point when the standard G rule chooses F form; use_exponential otherwise.
// The rule judges the value rounded once, in the mode given, to the d significant digits that G
// shows: F form when that lies from 0.1 up to but not reaching 10^d. Rounding can only raise the
// decimal exponent, and by one at most, so other exponents decide at once. With d = 0 the F form
// shows "0.", which it may for a value that rounds to zero in the units but not in the tenths.
//
// In F form the value is rounded after d - n places, which are d digits from its exponent; where
// rounding carried into a new first digit, it rounds to that power of ten in the coarser place as
// well. So `shown` is also the F form's digits.
template <typename Word>
int general_integer_digits(const RealField& field, const Unpacked<Word>& value, int d,
                           Decimal& shown) {
  const int exponent = decimal_exponent(value.magnitude);
  if (exponent < -1 || exponent > d) return use_exponential;
  const Rounding rounding = output_rounding(field.flags);
  if (d == 0) {
    shown = round_to_digits(value, exponent, exponent, rounding);
    const bool reaches_tenth = round_to_digits(value, exponent, exponent + 1, rounding).count != 0;
    return shown.count == 0 && reaches_tenth ? 0 : use_exponential;
  }
  shown = round_to_digits(value, exponent, d, rounding);
  return shown.exponent >= 0 && shown.exponent <= d ? shown.exponent : use_exponential;
}

// Whether G editing writes the value in F form; if so, `shape` is changed to that form's, and
// `rounded` points to its digits if they are known. The standard rule leaves blank the columns
// that an exponent would take.
template <typename Format>
bool general_is_fixed(const RealField& field, const Unpacked<typename Format::Word>& value,
                      Descriptor edit, FixedShape& shape, Decimal& digits,
                      const Decimal*& rounded) {
  constexpr int default_exponent_columns = 4;
  constexpr int alternative_max_digits = 7;
  const bool alternative = field.extended & CVT_EXT_ALT_FORM;
  int integer_digits = 1;
  if (value.kind == CVTAS_CLASS_ZERO) {
    if (!field.has(CVT_OPT_G_ZERO_FFORM | CVT_OPT_G_ZERO_FFORM_LIS)) return false;
    if (alternative) return true;
  } else if (!value.is_finite()) {
    return true;  // as the F form of the whole width
  } else if (alternative && !field.has(CVT_OPT_G_ZERO_FFORM)) {
    const int exponent = decimal_exponent(value.magnitude);
    return exponent >= 1 && exponent <= alternative_max_digits;
  } else {
    integer_digits = general_integer_digits(field, value, edit.d, digits);
    if (integer_digits == use_exponential) return false;
    rounded = &digits;
  }
  shape.columns -= edit.e > 0 ? int64_t(edit.e) + 2 : default_exponent_columns;
  shape.places -= integer_digits;
  return true;
}

template <typename Format>
[[gnu::flatten]] int write_real(const void* address, int w, int k, int d, int w2, int e,
                                cvt_options flags, char* dst, cvt_extended_options ext) {
  if (w <= 0) return CVT_TEXT_FIELD_OVERFLOW;
  const RealField field = {dst, w, flags, ext.val};
  if (d < 0) return field.overflow();
  const Descriptor edit = {k, d, std::max(e, 0)};

  auto value = unpack<Format>(load<typename Format::Bits>(address));

  FixedShape shape = {w, d, w2};
  bool fixed = false;
  Decimal digits;
  const Decimal* rounded = nullptr;
  if (!field.has(CVT_OPT_EN | CVT_OPT_ES | CVT_OPT_F_FORM | CVT_OPT_E_FORM)) {
    fixed = general_is_fixed<Format>(field, value, edit, shape, digits, rounded);
  } else if (field.has(CVT_OPT_F_FORM) && !field.has(CVT_OPT_EN | CVT_OPT_ES)) {
    fixed = true;
    if (k != 0) value = apply_scale_factor<Format>(value, k);
  }
  return fixed ? write_fixed<Format>(field, value, shape, rounded)
               : write_exponential<Format>(field, value, edit);
}

constexpr cvt_extended_options no_extended_options = {CVT_EXT_KIND, 0};

}  // namespace
}  // namespace tavrun

using namespace tavrun;

#define DEFINE_WRITERS(name, Value, Format)                                                        \
  int name##_ex(const Value* value, int w, int k, int d, int w2, int e, cvt_options flags,         \
                char* dst, cvt_extended_options ext) {                                             \
    return write_real<Format>(value, w, k, d, w2, e, flags, dst, ext);                             \
  }                                                                                                \
  int name(const Value* value, int w, int k, int d, int w2, int e, cvt_options flags, char* dst) { \
    return name##_ex(value, w, k, d, w2, e, flags, dst, no_extended_options);                      \
  }

DEFINE_WRITERS(cvt_ieee_s_to_text, float, Single)
DEFINE_WRITERS(cvt_ieee_t_to_text, double, Double)
DEFINE_WRITERS(cvt_ieee_x_to_text, void, Quad)
