// Lays out a rounded real in its field: sign, digits, point and exponent, written in place.
#pragma once

#include <cstdlib>
#include <utility>

#include "convert/field.h"
#include "cvtas/decimal.h"
#include "tavrun/convert_real.h"

namespace tavrun {

// Column arithmetic is done in 64 bits, where no w, k, d or e can overflow it.
struct RealField {
  char* text;
  int width;  // more than 0
  cvt_options flags;
  uint32_t extended;

  bool has(cvt_options option) const { return flags & option; }

  int overflow() const { return overflow_field(text, width); }

  void clear() const { std::memset(text, ' ', width); }
};

// What stands before the digits: a blank, which needs no column, or a sign.
struct RealSign {
  bool negative;
  bool plus;

  int columns() const { return negative | plus; }
  char character() const { return " -+-"[negative + 2 * plus]; }
};

inline RealSign sign_of(const RealField& field, bool negative, const cvtas::Decimal& digits) {
  const bool keeps_minus = digits.count != 0 || (field.extended & CVT_EXT_MINUS_ZERO);
  return {bool(negative & keeps_minus), field.has(CVT_OPT_PLUS)};
}

struct MantissaShape {
  int64_t before;  // digits before the point; if negative, minus the zeros that follow it
  int64_t after;   // places after the point
  bool optional_zero = true;
};

// Writes sign, digits and point so that they end just before `end`.
inline void put_mantissa(const RealField& field, char* end, RealSign sign,
                         const cvtas::Decimal& digits, MantissaShape shape) {
  char* first = end - shape.after - 1;
  const int64_t zeros = std::max<int64_t>(-shape.before, 0);
  if (zeros > 0) std::memset(first + 1, '0', zeros);
  digits.write(first + 1 - shape.before, shape.before + shape.after);

  // The digits went out as one run. Those of the integer part now step left, to admit the point.
  char moving = field.extended & CVT_EXT_DECIMAL_COMMA ? ',' : '.';
  for (int64_t i = 0; i < shape.before; ++i) std::swap(moving, *first--);
  *first = moving;

  if (shape.before <= 0 && shape.optional_zero && first - field.text > sign.columns()) {
    *--first = '0';
  }
  if (first > field.text) first[-1] = sign.character();
}

struct FixedShape {
  int64_t columns;  // at the left of the field; the rest stay blank
  int64_t places;
  int max_integer_digits;  // 0 or less for no limit
};

inline int put_fixed(const RealField& field, bool negative, const cvtas::Decimal& digits,
                     FixedShape shape) {
  const RealSign sign = sign_of(field, negative, digits);
  const int exponent = digits.count != 0 ? digits.exponent : 0;
  // With no places and no integer digits the zero before the point is the only digit, and a field
  // without room for it holds no number.
  const bool zero_required = shape.places == 0 && exponent <= 0;
  int64_t needed = sign.columns() + std::max(exponent, 0) + 1 + shape.places + zero_required;
  if (needed > shape.columns) return field.overflow();
  if (shape.max_integer_digits > 0 && exponent > shape.max_integer_digits) return field.overflow();
  needed += exponent == 0 && !zero_required && needed < shape.columns;

  char* const end = field.text + (field.has(CVT_OPT_NO_LEAD_BLANK) ? needed : shape.columns);
  field.clear();
  const bool optional_zero = !(field.extended & CVT_EXT_MIN_WIDTH) || shape.places == 0;
  put_mantissa(field, end, sign, digits, {exponent, shape.places, optional_zero});
  return CVT_TEXT_OK;
}

// The part of an E field after the mantissa.
struct ExponentPart {
  int64_t value;
  int digits;
  bool letter = true;
  bool fits = true;

  // Where the descriptor gives no width, a long exponent takes the column of the letter.
  ExponentPart(const RealField& field, int64_t exponent, int e) : value(exponent), digits(e) {
    constexpr int usual_digits = 2;
    int needed = 1 + (std::abs(value) >= 10);
    while (uint64_t(std::abs(value)) >= cvtas::word_powers_of_ten[needed]) ++needed;
    if (field.has(CVT_OPT_EXP_WIDTH)) {
      fits = needed <= e;
    } else if (needed > e) {
      digits = std::max(needed, usual_digits);
      letter = e != 0 || needed <= usual_digits;
    }
  }

  int64_t columns() const { return letter + 1 + int64_t(digits); }

  void put(char* text, char letter_character) const {
    if (letter) *text++ = letter_character;
    *text = "+-"[value < 0];
    cvtas::write_digits(text + 1, std::abs(value), digits);
  }
};

// Writes the digits as a mantissa of the given shape, times the power of ten that this leaves.
inline int put_exponential(const RealField& field, bool negative, const cvtas::Decimal& digits,
                           MantissaShape shape, int e) {
  const RealSign sign = sign_of(field, negative, digits);
  const bool is_zero = digits.count == 0;
  const ExponentPart exponent(field, is_zero ? 0 : digits.exponent - shape.before, e);
  int64_t needed =
      sign.columns() + std::max<int64_t>(shape.before, 0) + 1 + shape.after + exponent.columns();
  if (!exponent.fits || shape.after < 0 || needed > field.width) return field.overflow();
  needed += is_zero && needed < field.width;

  char* const end = field.text + (field.has(CVT_OPT_NO_LEAD_BLANK) ? needed : field.width);
  field.clear();
  char* const mantissa_end = end - exponent.columns();
  exponent.put(mantissa_end, field.has(CVT_OPT_D_LETTER) ? 'D' : 'E');
  put_mantissa(field, mantissa_end, sign, digits, shape);
  return CVT_TEXT_OK;
}

// Places the word for Infinity, with its sign, cut to three letters if need be, and asterisks when
// not even those fit; a NaN's word is placed the same way. With an exponent width the word stands
// at the left, after one blank if there is room for it.
inline void Infinity_2003(const RealField& field, RealSign sign, std::string_view word) {
  constexpr int short_length = 3;
  const bool at_left = field.has(CVT_OPT_EXP_WIDTH);
  const int indent = at_left && !field.has(CVT_OPT_NO_LEAD_BLANK);
  const int room = field.width - sign.columns();
  const int length = indent + int(word.size()) <= room ? int(word.size()) : short_length;
  if (length > room) {
    field.overflow();
    return;
  }
  field.clear();
  char* next = field.text + (at_left ? std::min(indent, room - length) : room - length);
  if (sign.columns()) *next++ = sign.character();
  std::memcpy(next, word.data(), length);
}

// Writes Infinity or NaN. Only Infinity has a sign, and never a '+' at the left of the field.
[[gnu::noinline]] inline int put_special(RealField field, cvtas_class kind, bool negative) {
  const bool infinite = kind == CVTAS_CLASS_INFINITY;
  const bool plus = infinite && !field.has(CVT_OPT_EXP_WIDTH) && field.has(CVT_OPT_PLUS);
  Infinity_2003(field, {infinite && negative, plus}, cvtas::special_word(kind, field.flags));
  return cvtas::special_status(kind);
}

}  // namespace tavrun
