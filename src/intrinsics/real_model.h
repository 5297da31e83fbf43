// The class of a real value, and its exponent and fraction in the numeric model.
#pragma once

#include <bit>

#include "platform/real_bits.h"
#include "tavrun/real_model.h"

namespace tavrun {

template <typename T>
for_fp_class fp_class(T x) {
  const RealBits bits(x);
  const bool negative = bits.negative();
  if (bits.is_nan()) return bits.word & bits.quiet_bit ? FOR_FP_QUIET_NAN : FOR_FP_SIGNALING_NAN;
  if (bits.is_infinite()) return negative ? FOR_FP_NEGATIVE_INF : FOR_FP_POSITIVE_INF;
  if (bits.is_zero()) return negative ? FOR_FP_NEGATIVE_ZERO : FOR_FP_POSITIVE_ZERO;
  if (bits.exponent() == 0) return negative ? FOR_FP_NEGATIVE_DENORMAL : FOR_FP_POSITIVE_DENORMAL;
  return negative ? FOR_FP_NEGATIVE_NORMAL : FOR_FP_POSITIVE_NORMAL;
}

// The model puts the point before the leading one, IEEE after it.
template <typename T>
inline constexpr int model_bias = RealBits<T>::bias - 1;

// How far a denormal's leading one is below the place of the hidden bit; 0 for other nonzero
// values.
template <typename T>
int denormal_shift(RealBits<T> bits) {
  return bits.exponent() != 0 ? 0 : bits.fraction_width + 1 - int(std::bit_width(bits.fraction()));
}

// The fraction field of a nonzero value, as it would be if the exponent had no lower limit.
template <typename T>
auto normalized_fraction(RealBits<T> bits) {
  return (bits.fraction() << denormal_shift(bits)) & bits.fraction_mask;
}

template <typename T>
int32_t model_exponent(T x) {
  const RealBits bits(x);
  if (bits.is_zero() || !bits.is_finite()) return 0;
  return (bits.exponent() != 0 ? bits.exponent() : 1 - denormal_shift(bits)) - model_bias<T>;
}

template <typename T>
T model_fraction(T x) {
  const RealBits bits(x);
  if (bits.is_zero() || !bits.is_finite()) return x;
  return bits.compose(bits.negative(), model_bias<T>, normalized_fraction(bits));
}

}  // namespace tavrun
