// The integer part of a magnitude times a power of ten, and whether there is a fraction. Both
// answers are exact, and both directions of conversion come down to this one step.
//
// The power comes from a table and is too large by less than its last place. The product is then
// too large by less than the significand, counted in the product's last place: the error stays in
// as many low words as the significand has. So when the fraction has a bit set above those words,
// the true product has the same integer part and a fraction too. Only otherwise is there a doubt,
// and settle() removes it.
#pragma once

#include "cvtas/ieee.h"
#include "cvtas/powers.h"

namespace tavrun::cvtas {

// The answer for a product that is known to lie very close to the integer `candidate`, which is not
// zero. It takes a comparison of integers of up to 1.5 KB.
[[gnu::noinline]] Truncated<uint128> settle(Magnitude<uint128> magnitude, int tens,
                                            uint128 candidate);

constexpr Magnitude<uint128> widen(Magnitude<uint64_t> magnitude) {
  return {join_words(magnitude.significand, 0), magnitude.exponent};
}
constexpr Magnitude<uint128> widen(Magnitude<uint128> magnitude) { return magnitude; }

// The most that magnitude.exponent + binary_exponent(tens) may be in a call of scale(). The product
// has that many integer bits, or one less.
template <typename Word>
constexpr int max_scaled_bits = bits_in<Word> - 2;

// For any power in the range of the coarse table.
[[gnu::noinline]] Truncated<uint128> scale(Magnitude<uint128> magnitude, int tens);

// For a power of the fine table.
inline Truncated<uint64_t> scale(Magnitude<uint64_t> magnitude, int tens) {
  const int integer_bits = magnitude.exponent + binary_exponent(tens);
  if (integer_bits <= 0) return {0, true};

  const Words<2>& power = fine_power(tens);
  const uint128 low = cvtas_mul_64(magnitude.significand, power[0]);
  const uint128 high = cvtas_mul_64(magnitude.significand, power[1]) + high_word(low);
  const uint64_t floor = high_word(high) >> (word_bits - integer_bits);
  if (high_word(high) << integer_bits | uint64_t(high)) return {floor, true};

  if (tens >= 0 && tens <= max_exact_power) return {floor, uint64_t(low) != 0};
  // A quotient by a power of five below 2^63 is an integer or further from one than the error: its
  // fraction is a multiple of 5^tens or, if it was also halved, of the quotient over the
  // significand.
  if (tens < 0 && tens >= -word_fives) return {floor, false};
  const Truncated<uint128> settled = settle(widen(magnitude), tens, floor);
  return {uint64_t(settled.floor), settled.inexact};
}

// magnitude * 10^tens, rounded into the format as by pack().
template <typename Format, typename Word>
typename Format::Bits scale_and_pack(Magnitude<Word> magnitude, int tens, bool inexact,
                                     bool negative, Rounding rounding) {
  static_assert(max_scaled_bits<Word> - 1 > Format::precision, "rounding needs one more bit");
  const int exponent = max_scaled_bits<Word> - binary_exponent(tens);
  const Truncated<Word> product = scale(Magnitude<Word>{magnitude.significand, exponent}, tens);
  return pack<Format>(normalize(product.floor, magnitude.exponent - exponent),
                      inexact | product.inexact, negative, rounding);
}

}  // namespace tavrun::cvtas
