// Decimal significands rounded into a format, whatever the number of digits in the text.
#pragma once

#include "cvtas/scale.h"
#include "cvtas/scanner.h"

namespace tavrun::cvtas {

// The bits, without the sign, of significand * 10^exponent, for a significand that is not zero,
// as if a digit that is not zero followed it when `sticky`. Beyond the range of the format any
// power gives the same result as the first one that lies beyond it.
template <typename Format, typename Word>
typename Format::Bits round_decimal(Word significand, int64_t exponent, bool sticky, bool negative,
                                    Rounding rounding) {
  constexpr int most_digits = word_digits * sizeof(Word) / sizeof(uint64_t);
  constexpr int lowest = Format::min_decimal_exponent - most_digits - 1;
  const int tens = int(std::clamp<int64_t>(exponent, lowest, Format::max_decimal_exponent));
  return scale_and_pack<Format>(normalize(significand, 0), tens, sticky, negative, rounding);
}

// The rounding of a decimal number with digits beyond those that the scan holds, which are not all
// zero, when a value just above the digits held rounds to `below` and a value at one unit more in
// their last place rounds otherwise: the whole text is compared with the boundary of rounding that
// lies between.
template <typename Format>
[[gnu::cold]] typename Format::Bits settle_long_decimal(const cvtas_scanned_number& number,
                                                        typename Format::Bits below,
                                                        Rounding rounding, cvt_options flags);

// The scan holds the first 38 digits as M, whose last digit stands for 10^E. When digits that are
// not all zero follow, the value lies strictly between M * 10^E and (M + 1) * 10^E. Rounding is
// monotonic, so where both ends round alike the value does too; only otherwise can a boundary lie
// between them, which takes the whole text to place the value against.
template <typename Format>
typename Format::Bits round_scanned_decimal(const cvtas_scanned_number& number, Rounding rounding,
                                            cvt_options flags) {
  const auto round = [&](uint128 significand, bool sticky) {
    return round_decimal<Format>(significand, number.exponent, sticky, number.negative, rounding);
  };
  const typename Format::Bits below = round(number.significand, number.sticky);
  if (!number.sticky || round(number.significand + 1, false) == below) [[likely]]
    return below;
  return settle_long_decimal<Format>(number, below, rounding, flags);
}

}  // namespace tavrun::cvtas
