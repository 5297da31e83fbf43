// The three IEEE formats: taking a value apart, and rounding a magnitude into one.
#pragma once

#include <algorithm>
#include <type_traits>

#include "cvtas/rounding.h"
#include "platform/real_bits.h"

namespace tavrun::cvtas {

// Exponents here are those of the forms 0.1xxx * 2^exponent and 0.DDD * 10^exponent.
template <typename ValueType>
struct Layout {
  using Value = ValueType;
  using Fields = RealBits<Value>;
  using Bits = typename Fields::Word;

  static constexpr int fraction_bits = Fields::fraction_width;
  static constexpr int precision = fraction_bits + 1;
  static constexpr int max_exponent = Fields::bias + 1;
  static constexpr int min_exponent = 2 - Fields::bias;  // of normal values

  using Word = std::conditional_t<(precision < word_bits), uint64_t, uint128>;

  static constexpr Bits sign_bit = Fields::sign_bit;
  static constexpr Bits smallest_normal = Fields::hidden_bit;
  static constexpr Bits infinity = sign_bit - smallest_normal;
  static constexpr Bits quiet_nan = infinity | Fields::quiet_bit;
  static constexpr Bits default_nan = sign_bit | quiet_nan;
};

struct Single : Layout<float> {
  static constexpr int min_decimal_exponent = -45;
  static constexpr int max_decimal_exponent = 39;
};

struct Double : Layout<double> {
  static constexpr int min_decimal_exponent = -323;
  static constexpr int max_decimal_exponent = 309;
};

struct Quad : Layout<for_real16> {
  static constexpr int min_decimal_exponent = -4965;
  static constexpr int max_decimal_exponent = 4933;
};

// The positive number 0.significand * 2^exponent. The top bit of the significand is set.
template <typename Word>
struct Magnitude {
  Word significand;
  int exponent;
};

// integer * 2^twos, for an integer that is not zero.
template <typename Word>
constexpr Magnitude<Word> normalize(Word integer, int twos) {
  const int shift = leading_zeros(integer);
  return {integer << shift, bits_in<Word> - shift + twos};
}

template <typename Word>
struct Unpacked {
  cvtas_class kind;
  bool negative;
  Magnitude<Word> magnitude = {};  // of normal and subnormal values

  constexpr bool is_finite() const { return kind < CVTAS_CLASS_INFINITY; }
  constexpr bool counts_as_zero(cvt_options flags) const {
    return kind == CVTAS_CLASS_ZERO ||
           (kind == CVTAS_CLASS_SUBNORMAL && (flags & CVT_OPT_FLUSH_SUBNORMAL));
  }
};

template <typename Format>
constexpr Unpacked<typename Format::Word> unpack(typename Format::Bits bits) {
  using Word = typename Format::Word;
  const bool negative = bits & Format::sign_bit;
  bits &= ~Format::sign_bit;
  if (bits >= Format::smallest_normal && bits < Format::infinity) [[likely]] {
    const Word significand = Word(bits | Format::smallest_normal)
                             << (bits_in<Word> - Format::precision);
    const int exponent = int(bits >> Format::fraction_bits) - 1 + Format::min_exponent;
    return {CVTAS_CLASS_NORMAL, negative, {significand, exponent}};
  }
  if (bits == 0) return {CVTAS_CLASS_ZERO, negative};
  if (bits == Format::infinity) return {CVTAS_CLASS_INFINITY, negative};
  if (bits >= Format::quiet_nan) return {CVTAS_CLASS_QUIET_NAN, negative};
  if (bits > Format::infinity) return {CVTAS_CLASS_SIGNALLING_NAN, negative};
  return {CVTAS_CLASS_SUBNORMAL, negative,
          normalize(Word(bits), Format::min_exponent - Format::precision)};
}

// The bits, without the sign, of `magnitude` rounded into the format; Infinity when it is too
// large, whatever the mode. `inexact` says that the true magnitude goes on somewhere after the
// first bit that the format drops.
template <typename Format, typename Word>
constexpr typename Format::Bits pack(Magnitude<Word> magnitude, bool inexact, bool negative,
                                     Rounding rounding) {
  using Bits = typename Format::Bits;
  constexpr int spare_bits = bits_in<Word> - Format::precision - 1;
  if (magnitude.exponent > Format::max_exponent) [[unlikely]] {
    return Format::infinity;
  }
  const auto halves = shift_right<Word>({magnitude.significand, inexact}, spare_bits);
  const int above_subnormal = magnitude.exponent - Format::min_exponent;
  if (above_subnormal < 0) [[unlikely]] {
    return Bits(round_halves(shift_right(halves, -above_subnormal), negative, rounding));
  }
  // The leading bit completes the exponent field, and so does a carry out of the rounding.
  return (Bits(above_subnormal) << Format::fraction_bits) +
         Bits(round_halves(halves, negative, rounding));
}

}  // namespace tavrun::cvtas
