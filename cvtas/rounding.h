// The one rounding decision that both directions make.
#pragma once

#include "cvtas/words.h"
#include "tavrun/cvtas.h"

namespace tavrun::cvtas {

// The integer part of a nonnegative number, and whether it had a fraction.
template <typename Word>
struct Truncated {
  Word floor;
  bool inexact;
};

// `number` divided by 2^count, for any count from 0 up.
template <typename Word>
constexpr Truncated<Word> shift_right(Truncated<Word> number, int count) {
  if (count >= bits_in<Word>) return {0, number.inexact || number.floor != 0};
  const Word kept = number.floor >> count;
  return {kept, bool(number.inexact | (kept << count != number.floor))};
}

// A rounding mode as a truth table. Bit i tells whether to round away from zero, where i has, from
// its lowest bit up: half a unit or more was dropped; the kept part is odd; the dropped part is
// neither nothing nor just a half; the value is negative.
enum class Rounding : uint16_t {
  nearest_even = 0xA8A8,
  toward_zero = 0x0000,
  down = 0xFA00,
  up = 0x00FA,
  nearest_away = 0xAAAA,
};

// The modes whose boundaries are the midpoints between neighbours; the others have the values.
constexpr bool rounds_to_nearest(Rounding rounding) {
  return rounding == Rounding::nearest_even || rounding == Rounding::nearest_away;
}

inline constexpr Rounding rounding_of_mode[] = {
    Rounding::nearest_even, Rounding::toward_zero, Rounding::down,         Rounding::down,
    Rounding::up,           Rounding::up,          Rounding::nearest_away, Rounding::nearest_away};

constexpr Rounding cvtas_round_mask(cvt_options flags) {
  return rounding_of_mode[(flags & CVT_OPT_ROUND_MODE) >> CVT_OPT_ROUND_SHIFT];
}

constexpr Rounding output_rounding(cvt_options flags) {
  constexpr cvt_options odd_mode = 1u << CVT_OPT_ROUND_SHIFT;
  return flags & (CVT_OPT_ROUND_GIVEN | odd_mode) ? cvtas_round_mask(flags)
                                                  : Rounding::nearest_even;
}

constexpr Rounding input_rounding(cvt_options flags) {
  return flags & (CVT_OPT_ROUND_GIVEN | CVT_OPT_ROUND_MODE) ? cvtas_round_mask(flags)
                                                            : Rounding::nearest_away;
}

// Rounds a magnitude, given in half units, to whole units.
template <typename Word>
constexpr Word round_halves(Truncated<Word> halves, bool negative, Rounding rounding) {
  const unsigned situation = (unsigned(halves.floor) & 3) | halves.inexact << 2 | negative << 3;
  return (halves.floor >> 1) + (unsigned(rounding) >> situation & 1);
}

}  // namespace tavrun::cvtas
