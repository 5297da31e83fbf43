// Unsigned integers of one, two and several 64-bit words.
#pragma once

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>

namespace tavrun::cvtas {

using uint128 = unsigned __int128;

template <typename Word>
constexpr int bits_in = 8 * sizeof(Word);
constexpr int word_bits = bits_in<uint64_t>;

constexpr uint64_t high_word(uint128 value) { return uint64_t(value >> word_bits); }
constexpr uint128 join_words(uint64_t high, uint64_t low) {
  return uint128(high) << word_bits | low;
}
constexpr uint128 cvtas_mul_64(uint64_t a, uint64_t b) { return uint128(a) * b; }

// `value` is not zero.
constexpr int leading_zeros(uint64_t value) { return __builtin_clzll(value); }
constexpr int leading_zeros(uint128 value) {
  return high_word(value) ? leading_zeros(high_word(value))
                          : word_bits + leading_zeros(uint64_t(value));
}

// The least significant word comes first.
template <size_t count>
using Words = std::array<uint64_t, count>;

constexpr Words<2> split_words(uint128 value) { return {uint64_t(value), high_word(value)}; }

template <size_t m, size_t n>
constexpr Words<m + n> multiply(const Words<m>& a, const Words<n>& b) {
  Words<m + n> product = {};
#pragma GCC unroll 4
  for (size_t i = 0; i < m; ++i) {
    uint64_t carry = 0;
#pragma GCC unroll 4
    for (size_t j = 0; j < n; ++j) {
      const uint128 sum = cvtas_mul_64(a[i], b[j]) + product[i + j] + carry;
      product[i + j] = uint64_t(sum);
      carry = high_word(sum);
    }
    product[i + n] = carry;
  }
  return product;
}

// base^0 to base^(count - 1).
template <typename Word, size_t count>
constexpr std::array<Word, count> successive_powers(unsigned base) {
  std::array<Word, count> powers = {1};
  for (size_t i = 1; i < count; ++i) powers[i] = powers[i - 1] * base;
  return powers;
}

// The decimal digits that always fit in one word, and the last power of five that does.
constexpr int word_digits = 19;
constexpr int word_fives = 27;

inline constexpr auto word_powers_of_ten = successive_powers<uint64_t, word_digits + 1>(10);
inline constexpr auto word_powers_of_five = successive_powers<uint64_t, word_fives + 1>(5);

}  // namespace tavrun::cvtas
