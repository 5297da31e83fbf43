// Decimal digits as characters, eight at a time: one in each byte of a word, the first the lowest.
#pragma once

#include <cstdint>
#include <cstring>

namespace tavrun::cvtas {

constexpr int group_digits = 8;
constexpr uint64_t group_base = 100'000'000;

constexpr uint64_t in_every_byte(uint8_t byte) { return byte * 0x0101010101010101u; }

constexpr bool is_digit(char c) { return c >= '0' && c <= '9'; }

inline uint64_t load_group(const char* text) {
  uint64_t group;
  std::memcpy(&group, text, sizeof group);
  return group;
}

template <typename Group>
void store_group(char* text, Group group) {
  std::memcpy(text, &group, sizeof group);
}

// A byte above '9' gains its top bit by the sum, and one below '0' by the difference.
constexpr bool all_digits(uint64_t group) {
  const uint64_t outside = (group + in_every_byte(0x7F - '9')) | (group - in_every_byte('0'));
  return (outside & in_every_byte(0x80)) == 0;
}

// Joins neighbouring digits into pairs, pairs into fours and fours into one.
constexpr uint64_t group_value(uint64_t group) {
  const uint64_t pairs = (group & in_every_byte(0x0F)) * (10 << 8 | 1) >> 8 & 0x00FF00FF00FF00FF;
  const uint64_t fours = pairs * (100 << 16 | 1) >> 16 & 0x0000FFFF0000FFFF;
  return fours * (uint64_t(10000) << 32 | 1) >> 32;
}

// The reverse, for a value below 10^8. Within a lane, x * 10486 >> 20 is x / 100 for x below 10^4,
// and x * 103 >> 10 is x / 10 for x below 100.
constexpr uint64_t group_text(uint32_t value) {
  const uint64_t fours = value / 10000 | uint64_t(value % 10000) << 32;
  const uint64_t hundreds = fours * 10486 >> 20 & 0x0000007F0000007F;
  const uint64_t pairs = hundreds | (fours - 100 * hundreds) << 16;
  const uint64_t tens = pairs * 103 >> 10 & 0x000F000F000F000F;
  return tens | (pairs - 10 * tens) << 8 | in_every_byte('0');
}

// Writes `value`, which has no more digits than that, as exactly `count` digits, from 0 to 20. A
// short first group is stored whole, and the next one overwrites its surplus.
inline void write_digits(char* text, uint64_t value, int count) {
  const auto last_of = [](uint64_t part, int digits) {
    return group_text(uint32_t(part)) >> 8 * (group_digits - digits);
  };
  constexpr int half_group = group_digits / 2;
  if (count > group_digits) {
    const uint64_t upper = value / group_base;
    if (count > 2 * group_digits) {
      store_group(text, last_of(upper / group_base, count - 2 * group_digits));
      store_group(text + count - 2 * group_digits, group_text(uint32_t(upper % group_base)));
    } else {
      store_group(text, last_of(upper, count - group_digits));
    }
    store_group(text + count - group_digits, group_text(uint32_t(value % group_base)));
  } else if (count >= half_group) {
    store_group(text, uint32_t(last_of(value, count)));
    store_group(text + count - half_group, uint32_t(last_of(value, half_group)));
  } else {
    for (auto rest = uint32_t(value); count-- > 0; rest /= 10) text[count] = char('0' + rest % 10);
  }
}

}  // namespace tavrun::cvtas
