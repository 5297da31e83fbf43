// The powers of ten that the conversions multiply by, each as 0.mantissa * 2^binary_exponent.
// Mantissas are rounded up, so a product is never below the true one.
#pragma once

#include "cvtas/words.h"

namespace tavrun::cvtas {

// floor(tens * log2(10)) + 1 and floor(twos * log10(2)). Over the range of a quad neither product
// comes closer to an integer than the error of the 32-bit fractions.
constexpr int binary_exponent(int tens) { return int(tens * int64_t(14267572527) >> 32) + 1; }
constexpr int floor_log10_of_power_of_two(int twos) {
  return int(twos * int64_t(1292913986) >> 32);
}

// Every power that a single or a double needs, to 128 bits.
constexpr int min_fine_power = -343;
constexpr int max_fine_power = 341;
constexpr int max_exact_power = 55;  // 10^0 up to this one are exact
extern const std::array<Words<2>, max_fine_power - min_fine_power + 1> fine_powers;

inline const Words<2>& fine_power(int tens) { return fine_powers[tens - min_fine_power]; }

// The powers across the range of a quad, to 192 bits, so close together that an exact fine power
// bridges each gap.
constexpr int coarse_step = max_exact_power + 1;
constexpr int max_coarse_power = 90 * coarse_step;
constexpr int min_coarse_power = -max_coarse_power;
extern const std::array<Words<3>, (max_coarse_power - min_coarse_power) / coarse_step + 1>
    coarse_powers;

}  // namespace tavrun::cvtas
