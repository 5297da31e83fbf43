// Runs of decimal digits to and from characters.
#pragma once

#include <array>
#include <cstdint>
#include <cstring>

namespace tavrun {

// Eight characters in a register, the first in the lowest byte.
using TextWord = uint64_t;
constexpr int text_word_size = sizeof(TextWord);
constexpr uint64_t word_base = 100'000'000;

constexpr TextWord repeated(uint8_t byte) { return ~TextWord{0} / 0xff * byte; }

namespace cvtas {

// A byte above '9' gains its top bit by the sum, and one below '0' by the difference.
constexpr bool all_digits(TextWord text) {
  const TextWord outside = (text + repeated(0x7F - '9')) | (text - repeated('0'));
  return (outside & repeated(0x80)) == 0;
}

// Joins neighbouring digits into pairs, pairs into fours and fours into one.
constexpr uint64_t value_of_digits(TextWord text) {
  const uint64_t pairs = (text & repeated(0x0F)) * (10 << 8 | 1) >> 8 & 0x00FF00FF00FF00FF;
  const uint64_t fours = pairs * (100 << 16 | 1) >> 16 & 0x0000FFFF0000FFFF;
  return fours * (uint64_t(10000) << 32 | 1) >> 32;
}

inline constexpr auto digit_pairs = [] {
  std::array<std::array<char, 2>, 100> pairs = {};
  for (int i = 0; i < 100; ++i) pairs[i] = {char('0' + i / 10), char('0' + i % 10)};
  return pairs;
}();

inline void write_two_digits(char* text, uint32_t value) {
  std::memcpy(text, &digit_pairs[value], 2);
}

inline void write_four_digits(char* text, uint32_t value) {
  write_two_digits(text, value / 100);
  write_two_digits(text + 2, value % 100);
}

// Writes `value`, which has no more digits than that, as exactly `count` digits. The digits of a
// real come at the end of a long chain of multiplications, so latency counts here: looking up pairs
// finishes sooner than the vector steps that suit whole integer fields.
inline void write_digits(char* text, uint64_t value, int count) {
  for (; count >= text_word_size; value /= word_base) {
    count -= text_word_size;
    const auto eight = uint32_t(value % word_base);
    write_four_digits(text + count, eight / 10000);
    write_four_digits(text + count + 4, eight % 10000);
  }
  auto rest = uint32_t(value);
  if (count & 4) {
    write_four_digits(text + (count & 3), rest % 10000);
    rest /= 10000;
  }
  if (count & 2) {
    write_two_digits(text + (count & 1), rest % 100);
    rest /= 100;
  }
  if (count & 1) *text = char('0' + rest);
}

}  // namespace cvtas
}  // namespace tavrun
