// A real value seen as its sign, exponent and fraction fields. Nothing here does arithmetic on
// reals, so nothing raises an exception or depends on the rounding or underflow mode.
#pragma once

#include <bit>
#include <cstdint>
#include <type_traits>

#include "tavrun/real_kinds.h"

namespace tavrun {

// Copies the bits of a float, double or for_real16 into an unsigned integer of the same width,
// with masks and shifts derived from the kind's fraction width. The queries read that one word,
// while compose goes the other way, from fields to a value. with_sign and abs also work on the
// word, so every bit but the sign survives, in a NaN too.
template <typename T>
struct RealBits {
  static constexpr bool is_single = std::is_same_v<T, float>;
  static constexpr bool is_double = std::is_same_v<T, double>;
  static_assert(is_single || is_double || std::is_same_v<T, for_real16>);

  using Word = std::conditional_t<is_single, uint32_t,
                                  std::conditional_t<is_double, uint64_t, unsigned __int128>>;

  static constexpr int width = 8 * sizeof(T);
  static constexpr int fraction_width = is_single ? 23 : is_double ? 52 : 112;
  // For double, 64 - 1 - 52 leaves 11 exponent bits, so this is 2047 and bias is 1023.
  static constexpr int special_exponent = (1 << (width - 1 - fraction_width)) - 1;  // Inf and NaN
  static constexpr int bias = special_exponent / 2;
  static constexpr Word sign_bit = Word(1) << (width - 1);
  static constexpr Word hidden_bit = Word(1) << fraction_width;
  static constexpr Word quiet_bit = hidden_bit >> 1;
  static constexpr Word fraction_mask = hidden_bit - 1;

  // The fields are joined unmasked: an exponent outside 0 to special_exponent, or a fraction_field
  // of hidden_bit or more, would spill into its neighbour. For double, compose(false, 1023, 0) is
  // 1.0.
  static constexpr T compose(bool is_negative, int biased_exponent, Word fraction_field) {
    return std::bit_cast<T>((is_negative ? sign_bit : 0) | Word(biased_exponent) << fraction_width |
                            fraction_field);
  }
  static constexpr T infinity(bool is_negative) {
    return compose(is_negative, special_exponent, 0);
  }

  constexpr explicit RealBits(T x) : word(std::bit_cast<Word>(x)) {}

  constexpr bool negative() const { return (word & sign_bit) != 0; }
  constexpr Word magnitude() const { return word & ~sign_bit; }  // orders as |x| does
  // Zero and subnormals both give 0.
  constexpr int exponent() const { return int(magnitude() >> fraction_width); }  // biased
  // Comes without hidden_bit, which a normal number implies.
  constexpr Word fraction() const { return word & fraction_mask; }

  constexpr bool is_zero() const { return magnitude() == 0; }
  constexpr bool is_finite() const { return exponent() != special_exponent; }
  constexpr bool is_infinite() const { return !is_finite() && fraction() == 0; }
  constexpr bool is_nan() const { return !is_finite() && fraction() != 0; }

  Word word;
};

namespace math {

template <typename T>
constexpr T with_sign(T x, bool negative) {
  // magnitude() drops the old sign first, so -0.0 with negative false becomes +0.0.
  return std::bit_cast<T>(RealBits(x).magnitude() | (negative ? RealBits<T>::sign_bit : 0));
}

template <typename T>
constexpr T abs(T x) {
  return with_sign(x, false);
}

}  // namespace math
}  // namespace tavrun
