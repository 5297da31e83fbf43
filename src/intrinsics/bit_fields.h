// Bits and runs of bits of a signed integer of any kind, for any position, length or count.
#pragma once

#include <algorithm>
#include <climits>
#include <cstdint>
#include <type_traits>

#include "tavrun/bits.h"

namespace tavrun {

template <typename T>
constexpr int64_t width = sizeof(T) * CHAR_BIT;

// Widened with zeros, so that shifts are logical and arithmetic wraps.
template <typename T>
uint64_t bits_of(T i) {
  return std::make_unsigned_t<T>(i);
}

template <typename T>
bool has_bit(int64_t pos) {
  return pos >= 0 && pos < width<T>;
}

template <typename T>
T with_bit(T i, int64_t pos) {
  return has_bit<T>(pos) ? T(bits_of(i) | uint64_t{1} << pos) : i;
}

template <typename T>
T without_bit(T i, int64_t pos) {
  return T(i & ~with_bit(T{0}, pos));
}

// `len` bits from `pos` up, moved to bit 0. Bits that `i` does not have are 0.
template <typename T>
T field_of(T i, int64_t pos, int64_t len) {
  if (!has_bit<T>(pos) || len < 1) return 0;
  return T(bits_of(i) >> pos & for_bit_mask[std::min(len, width<T>)]);
}

template <typename T>
T ishft(T i, int64_t shift) {
  if (shift <= -width<T> || shift >= width<T>) return 0;
  return T(shift > 0 ? bits_of(i) << shift : bits_of(i) >> -shift);
}

template <typename T>
T ishftc(T i, int64_t shift, int64_t size) {
  if (size < 1 || size > width<T>) return i;
  // Conforming programs rotate by no more than the size, and need not pay for the division.
  if (shift <= -size || shift >= size) shift %= size;
  if (shift == 0) return i;
  const int64_t left = shift < 0 ? shift + size : shift;
  const uint64_t mask = for_bit_mask[size];
  const uint64_t field = bits_of(i) & mask;
  const uint64_t rotated = field << left | field >> (size - left);
  return T((bits_of(i) & ~mask) | (rotated & mask));
}

}  // namespace tavrun
