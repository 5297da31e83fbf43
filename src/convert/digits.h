// Decimal digits, sixteen at a time. Branches depend on the width of a field, which repeats from
// one value to the next, and not on the sign or the length of the number, which do not; the one
// exception is whether its magnitude reaches 2^32, which most numbers never do.
#pragma once

#include <emmintrin.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>

#include "cvtas/digit_text.h"
#include "cvtas/words.h"
#include "platform/unaligned.h"

namespace tavrun {

constexpr int short_field_limit = sizeof(__m128i);

inline uint64_t magnitude_of(int64_t value) {
  const uint64_t negate = -uint64_t{value < 0};
  return (value ^ negate) - negate;
}

// The narrower answer lets decimal_length() see that the magnitude stays below 2^32.
inline uint32_t magnitude_of(int32_t value) {
  const uint32_t negate = -uint32_t{value < 0};
  return (uint32_t(value) ^ negate) - negate;
}

// The bits of the magnitudes that decimal_length() counts by one look-up.
inline constexpr int short_magnitude_bits = cvtas::bits_in<uint32_t>;

// For each bit width up to short_magnitude_bits: in the high half the digits of the width's
// smallest value, and in the low half what makes the sum with a value of that width carry into the
// high half when the value has a digit more.
inline constexpr auto digits_by_bit_width = [] {
  constexpr uint64_t carry = uint64_t{1} << short_magnitude_bits;
  std::array<uint64_t, short_magnitude_bits + 1> table = {};
  uint64_t power = 1;  // the smallest power of ten above the width's smallest value
  int digits = 0;
  for (int width = 1; width <= short_magnitude_bits; ++width) {
    const uint64_t smallest = width == 1 ? 0 : uint64_t{1} << (width - 1);
    const uint64_t largest = (uint64_t{1} << width) - 1;
    while (power <= smallest) power *= 10, ++digits;
    table[width] =
        uint64_t(digits) << short_magnitude_bits | (power <= largest ? carry - power : 0);
  }
  return table;
}();

// The number of digits of `value`; zero has none.
inline int decimal_length(uint64_t value) {
  if (value >> short_magnitude_bits == 0) [[likely]] {
    return int((value + digits_by_bit_width[std::bit_width(value | 1)]) >> short_magnitude_bits);
  }
  // 1233 / 4096 is just under log10(2), so this is the length or one less.
  const int estimate = int(std::bit_width(value)) * 1233 >> 12;
  return estimate + (value >= cvtas::word_powers_of_ten[estimate]);
}

// The sixteen digits of a value below 10^16, a byte of 0 to 9 for each. Every step splits all lanes
// at once, dividing by a reciprocal that is exact over the lane's range: by 10^4 below 10^8, by 100
// below 10^4 and by 10 below 100. The first split is made even for a number of eight digits or
// fewer, whose high half is then 0: a branch on the length would be foreseen wrongly whenever
// lengths vary.
inline __m128i split_sixteen_digits(uint64_t value) {
  const uint64_t high = value / word_base;
  const __m128i eights = _mm_set_epi64x(int64_t(value - high * word_base), int64_t(high));
  const __m128i by_10000 = _mm_srli_epi64(_mm_mul_epu32(eights, _mm_set1_epi64x(109951163)), 40);
  const __m128i low_fours = _mm_sub_epi32(eights, _mm_mul_epu32(by_10000, _mm_set1_epi64x(10000)));
  const __m128i fours = _mm_or_si128(by_10000, _mm_slli_epi64(low_fours, 32));
  const __m128i by_100 = _mm_srli_epi16(_mm_mulhi_epu16(fours, _mm_set1_epi32(5243)), 3);
  const __m128i low_pairs = _mm_sub_epi16(fours, _mm_madd_epi16(by_100, _mm_set1_epi32(100)));
  const __m128i pairs = _mm_or_si128(by_100, _mm_slli_epi32(low_pairs, 16));
  // The tens t and units u of a pair p = 10t + u, as t + 256u: that is 256p - 2559t.
  const __m128i by_10 = _mm_mulhi_epu16(pairs, _mm_set1_epi16(6554));
  return _mm_sub_epi16(_mm_slli_epi16(pairs, 8), _mm_mullo_epi16(by_10, _mm_set1_epi16(2559)));
}

// Stores the last `count` characters of `word`, 1 to 8 of them.
inline void store_last_characters(char* text, int count, TextWord word) {
  const TextWord first = word >> (text_word_size - count) * 8;
  if (count >= 4) {
    store(text, uint32_t(first));
    store(text + count - 4, uint32_t(word >> 32));
  } else {
    text[0] = char(first);
    text[count / 2] = char(first >> count / 2 * 8);
    text[count - 1] = char(word >> 56);
  }
}

// write_decimal for a field of up to sixteen columns.
inline void write_short_decimal(char* field, int width, uint64_t value, int count) {
  static constexpr char blanks_then_zeros[] = "                0000000000000000";
  const __m128i base = _mm_loadu_si128(reinterpret_cast<const __m128i*>(blanks_then_zeros + count));
  const __m128i text = _mm_or_si128(base, split_sixteen_digits(value));
  if (width < text_word_size) {
    return store_last_characters(field, width, _mm_cvtsi128_si64(_mm_unpackhi_epi64(text, text)));
  }
  // The words are stored from the vector. The tail goes over whatever the first word holds beyond
  // the head's share of the field.
  const __m128i head = _mm_srl_epi64(text, _mm_cvtsi32_si128((short_field_limit - width) * 8));
  _mm_storel_epi64(reinterpret_cast<__m128i*>(field), head);
  _mm_storeh_pi(reinterpret_cast<__m64*>(field + width - text_word_size), _mm_castsi128_ps(text));
}

[[gnu::noinline]] inline void write_long_decimal(char* field, int width, uint64_t value,
                                                 int count) {
  constexpr uint64_t piece_base = word_base * word_base;
  while (width > 0) {
    const int columns = std::min(width, short_field_limit);
    const int digits = std::min(count, columns);
    width -= columns;
    count -= digits;
    write_short_decimal(field + width, columns, value % piece_base, digits);
    value /= piece_base;
  }
}

// Fills a field with blanks and then `count` digits of `value`.
// Requires decimal_length(value) <= count <= width and width > 0.
inline void write_decimal(char* field, int width, uint64_t value, int count) {
  if (width > short_field_limit) return write_long_decimal(field, width, value, count);
  write_short_decimal(field, width, value, count);
}

// A zero that shows no digit shows no sign either.
inline bool shows_plus(int64_t value, int m, bool plus) { return plus && (value != 0 || m != 0); }

// Fills a field with blanks, the sign and `count` digits of `value`. False, with the field
// untouched, if the sign does not fit. Requires decimal_length(value) <= count <= width and
// width > 0. Signs come in no predictable order, so they select a character and never a branch.
inline bool write_signed_decimal(char* field, int width, uint64_t value, int count, bool negative,
                                 bool plus) {
  const int spare = width - count;
  if (spare < int{negative} || spare < int{plus}) return false;
  const char sign = (plus ? "+-" : " -")[negative];
  write_decimal(field, width, value, count);
  if (spare != 0) field[spare - 1] = sign;
  return true;
}

// The `count` characters at `text`, 1 to 8 of them, as the end of a word that starts with blanks.
inline TextWord load_last_characters(const char* text, int count) {
  TextWord word;
  if (count >= 4) {
    word = load<uint32_t>(text) | TextWord{load<uint32_t>(text + count - 4)} << (count - 4) * 8;
  } else {
    const auto in_place = [text](int i) { return TextWord{uint8_t(text[i])} << i * 8; };
    word = in_place(0) | in_place(count / 2) | in_place(count - 1);
  }
  return (word ^ repeated(' ')) << (text_word_size - count) * 8 ^ repeated(' ');
}

// The number spelled by sixteen bytes that each hold 0 to 9, joined in twos, fours and eights.
inline int64_t join_sixteen_digits(__m128i digits) {
  const __m128i pairs = _mm_srli_epi16(_mm_mullo_epi16(digits, _mm_set1_epi16(10 << 8 | 1)), 8);
  const __m128i fours = _mm_madd_epi16(pairs, _mm_set1_epi32(1 << 16 | 100));
  const __m128i eights =
      _mm_madd_epi16(_mm_packs_epi32(fours, fours), _mm_set1_epi32(1 << 16 | 10000));
  const uint64_t halves = _mm_cvtsi128_si64(eights);
  return int64_t(uint32_t(halves) * word_base + (halves >> 32));
}

// Reads a field that is nothing but blanks, then an optional sign, then digits: a form that means
// the same in every blank mode. False for any other field, and for a length outside 1 to 16.
inline bool read_plain_decimal(const char* text, int length, int64_t& value) {
  if (length < 1 || length > short_field_limit) return false;
  TextWord head = repeated(' '), tail;
  if (length > text_word_size) {
    head = load_last_characters(text, length - text_word_size);
    tail = load<TextWord>(text + length - text_word_size);
  } else {
    tail = load_last_characters(text, length);
  }
  const __m128i field = _mm_set_epi64x(int64_t(tail), int64_t(head));
  const __m128i digits = _mm_sub_epi8(field, _mm_set1_epi8('0'));
  const __m128i is_digit = _mm_cmpeq_epi8(_mm_min_epu8(digits, _mm_set1_epi8(9)), digits);

  // Sets of columns, the first in bit 0.
  const auto columns_of = [field](char c) {
    return _mm_movemask_epi8(_mm_cmpeq_epi8(field, _mm_set1_epi8(c)));
  };
  const int blanks = columns_of(' ');
  const int minus = columns_of('-');
  const int first_other = ~blanks & (blanks + 1);
  const int sign = (minus | columns_of('+')) & first_other;
  constexpr int all = (1 << short_field_limit) - 1;
  if (((first_other - 1) | sign | _mm_movemask_epi8(is_digit)) != all) return false;

  const int64_t negate = -int64_t{minus != 0};
  value = (join_sixteen_digits(_mm_and_si128(digits, is_digit)) ^ negate) - negate;
  return true;
}

}  // namespace tavrun
