// A binary magnitude rounded to a number of decimal digits, and the words for what has no digits.
#pragma once

#include <string_view>

#include "cvtas/digit_text.h"
#include "cvtas/scale.h"

namespace tavrun::cvtas {

constexpr int max_significant_digits = 37;

// 0.DDD * 10^exponent, where the `count` digits are those of high * 10^19 + low and zeros follow.
// Zero has no digits.
struct Decimal {
  uint64_t high = 0;
  uint64_t low = 0;
  int count = 0;
  int exponent = 0;

  // Writes the first `length` digits, which is `count` at least.
  void write(char* text, int64_t length) const {
    const int high_count = std::max(count - word_digits, 0);
    if (high_count > 0) write_digits(text, high, high_count);
    write_digits(text + high_count, low, count - high_count);
    if (length > count) std::memset(text + count, '0', length - count);
  }
};

// The exponent of the magnitude as 0.DDD * 10^exponent, with a first digit that is not zero. It
// turns on one comparison, with the last power of ten up to 2^magnitude.exponent.
inline int decimal_exponent(Magnitude<uint128> magnitude) {
  const int tens = floor_log10_of_power_of_two(magnitude.exponent);
  return tens + (binary_exponent(tens) < magnitude.exponent || scale(magnitude, -tens).floor != 0);
}

inline int decimal_exponent(Magnitude<uint64_t> magnitude) {
  const int tens = floor_log10_of_power_of_two(magnitude.exponent);
  const Words<2>& power = fine_power(tens);
  const int gap = magnitude.exponent - binary_exponent(tens);
  const bool reaches_mantissa = magnitude.significand >= power[1] + (power[0] != 0);
  return tens + (gap + reaches_mantissa > 0);
}

// Rounds to `count` digits, from 0 up to as many as scale() can return in a Word.
template <typename Word>
Decimal round_in(Magnitude<Word> magnitude, int exponent, int count, bool negative,
                 Rounding rounding) {
  const Magnitude<Word> doubled = {magnitude.significand, magnitude.exponent + 1};
  const Word digits = round_halves(scale(doubled, count - exponent), negative, rounding);
  Decimal decimal = {0, uint64_t(digits), count, exponent};
  bool carried;
  if (sizeof(Word) > sizeof(uint64_t) && count >= word_digits) {
    decimal.high = uint64_t(digits / word_powers_of_ten[word_digits]);
    decimal.low -= decimal.high * word_powers_of_ten[word_digits];
    carried = decimal.high == word_powers_of_ten[count - word_digits];
  } else {
    carried = decimal.low == word_powers_of_ten[count];
  }
  return carried ? Decimal{0, 1, 1, exponent + 1} : decimal;
}

// Rounds a finite value that is not zero, whose decimal_exponent() is `exponent`, after its first
// `count` digits, or after the 37th. With a count of 0 or less the place lies before the first
// digit, and the result is zero or one unit of that place. The exponent of the result is larger
// than `exponent` just when rounding carried out of the first digit.
template <typename Word>
Decimal round_to_digits(const Unpacked<Word>& value, int exponent, int64_t count,
                        Rounding rounding) {
  constexpr int one_word_count = 18;  // twice 10^18 is below 2^61
  if (count < 0) [[unlikely]] {
    const bool rounds_up = round_halves<uint64_t>({0, true}, value.negative, rounding);
    return rounds_up ? Decimal{0, 1, 1, int(exponent - count + 1)} : Decimal{};
  }
  if (count <= one_word_count) [[likely]] {
    return round_in(value.magnitude, exponent, int(count), value.negative, rounding);
  }
  const int limited = int(std::min<int64_t>(count, max_significant_digits));
  return round_in(widen(value.magnitude), exponent, limited, value.negative, rounding);
}

// The options that spell words and digits differently count only together with a rounding mode.
constexpr bool spelling_option(cvt_options flags, cvt_options option) {
  return (flags & CVT_OPT_ROUND_GIVEN) && (flags & option);
}

// The word for Infinity or a NaN.
constexpr std::string_view special_word(cvtas_class kind, cvt_options flags) {
  const bool infinite = kind == CVTAS_CLASS_INFINITY;
  if (!spelling_option(flags, CVT_OPT_CASE_WORDS)) return infinite ? "Infinity" : "NaN";
  if (flags & CVT_OPT_UPPER_WORDS) return infinite ? "INFINITY" : "NAN";
  return infinite ? "infinity" : "nan";
}

constexpr int special_status(cvtas_class kind) {
  return kind == CVTAS_CLASS_INFINITY ? CVT_TEXT_INFINITY : CVT_TEXT_NAN;
}

}  // namespace tavrun::cvtas
