// Powers of ten to 320 bits, worked out by the compiler. Every table of powers is cut from these.
#pragma once

#include <algorithm>
#include <cassert>
#include <utility>

#include "cvtas/words.h"

namespace tavrun::cvtas {

// The mantissa of 10^tens with its top bit set. It is exact while it fits; otherwise it is short by
// less than 2^10 in its last word, as each of the at most 200 steps drops less than one unit.
struct LongPower {
  static constexpr size_t size = 5;
  int tens;
  Words<size> mantissa;

  // The first `count` words, plus one unit if `increase`.
  template <size_t count>
  constexpr Words<count> first_words(bool increase) const {
    Words<count> kept = {};
    std::copy_n(mantissa.end() - count, count, kept.begin());
    assert(kept[0] != UINT64_MAX);  // nothing to carry
    kept[0] += increase;
    return kept;
  }

  template <size_t count>
  constexpr Words<count> rounded_up() const {
    const uint64_t dropped = mantissa[size - count - 1];
    assert(dropped != UINT64_MAX);  // what the mantissa is short of cannot reach the kept words
    return first_words<count>(dropped != 0 || mantissa[0] != 0);
  }

  template <size_t count>
  constexpr Words<count> rounded_to_nearest() const {
    return first_words<count>(mantissa[size - count - 1] >> (word_bits - 1));
  }
};

// The leading bits of a number whose top word is not zero.
constexpr Words<LongPower::size> leading_bits(const Words<LongPower::size + 1>& number) {
  const int shift = leading_zeros(number.back());
  Words<LongPower::size> leading = {};
  for (size_t i = 0; i < LongPower::size; ++i) {
    leading[i] = high_word(join_words(number[i + 1], number[i]) << shift);
  }
  return leading;
}

// number * 2^64 / divisor, truncated.
constexpr Words<LongPower::size + 1> divide(const Words<LongPower::size>& number,
                                            uint64_t divisor) {
  Words<LongPower::size + 1> quotient = {};
  uint64_t remainder = 0;
  for (size_t i = quotient.size(); i-- > 0;) {
    const uint128 part = join_words(remainder, i > 0 ? number[i - 1] : 0);
    quotient[i] = uint64_t(part / divisor);
    remainder = uint64_t(part % divisor);
  }
  return quotient;
}

// Ten and five have the same mantissa, and more fives fit in a word.
constexpr LongPower compute_power(int tens) {
  LongPower power = {tens, {}};
  power.mantissa.back() = uint64_t(1) << (word_bits - 1);
  for (int left = tens < 0 ? -tens : tens; left > 0; left -= word_fives) {
    const uint64_t factor = word_powers_of_five[std::min(left, word_fives)];
    power.mantissa = leading_bits(tens < 0 ? divide(power.mantissa, factor)
                                           : multiply(Words<1>{factor}, power.mantissa));
  }
  return power;
}

// A constant for each power keeps every evaluation within the compilers' step limits.
template <int tens>
constexpr LongPower long_power = compute_power(tens);

template <int... tens>
using PowerList = std::integer_sequence<int, tens...>;

// The list first, first + step, ... last.
template <int first, int last, int step = 1>
constexpr auto power_range = []<int... i>(PowerList<i...>) {
  return PowerList<(first + i * step)...>();
}
(std::make_integer_sequence<int, (last - first) / step + 1>());

// An array with entry(power) for each power of the list.
template <int... tens, typename Entry>
constexpr auto tabulate(PowerList<tens...>, Entry entry) {
  return std::array<decltype(entry(long_power<0>)), sizeof...(tens)>{entry(long_power<tens>)...};
}

}  // namespace tavrun::cvtas
