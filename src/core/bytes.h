// A program's variables at any alignment, where their size is known only at run time.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "platform/unaligned.h"

namespace tavrun {

// The INTEGER or LOGICAL variable of 1, 2, 4 or 8 bytes at `address`.
inline int64_t load_integer(const void* address, size_t size) {
  switch (size) {
    case sizeof(int8_t): return load<int8_t>(address);
    case sizeof(int16_t): return load<int16_t>(address);
    case sizeof(int32_t): return load<int32_t>(address);
    default: return load<int64_t>(address);
  }
}

// Stores the low `size` bytes of `value` in an INTEGER or LOGICAL variable of 1, 2, 4 or 8 bytes.
inline void store_integer(void* address, size_t size, int64_t value) {
  switch (size) {
    case sizeof(int8_t): return store(address, int8_t(value));
    case sizeof(int16_t): return store(address, int16_t(value));
    case sizeof(int32_t): return store(address, int32_t(value));
    default: return store(address, value);
  }
}

// Up to short_record_bytes bytes are moved as two pieces of a power of two that may overlap,
// without a call: the records of most internal files are that short. Longer ones go to the C
// library.
inline constexpr size_t short_record_bytes = 32;

template <size_t size>
struct BytePiece {
  char bytes[size];
};

template <size_t size>
void copy_two_pieces(char* to, const char* from, size_t count) {
  const auto head = load<BytePiece<size>>(from), tail = load<BytePiece<size>>(from + count - size);
  store(to, head);
  store(to + count - size, tail);
}

inline void copy_record_bytes(char* to, const char* from, size_t count) {
  if (count > short_record_bytes) {
    std::memcpy(to, from, count);
  } else if (count >= 16) {
    copy_two_pieces<16>(to, from, count);
  } else if (count >= 8) {
    copy_two_pieces<8>(to, from, count);
  } else if (count >= 4) {
    copy_two_pieces<4>(to, from, count);
  } else if (count != 0) {
    to[0] = from[0];
    to[count / 2] = from[count / 2];
    to[count - 1] = from[count - 1];
  }
}

inline void fill_record_blanks(char* to, size_t count) {
  static constexpr char blanks[short_record_bytes + 1] = "                                ";
  static_assert(blanks[short_record_bytes - 1] == ' ');
  if (count > short_record_bytes) {
    std::memset(to, ' ', count);
  } else {
    copy_record_bytes(to, blanks, count);
  }
}

// memcpy without a call for the sizes that most scalars have.
inline void copy_bytes(char* to, const char* from, size_t count) {
  if (count == sizeof(uint64_t)) {
    std::memcpy(to, from, sizeof(uint64_t));
  } else if (count == sizeof(uint32_t)) {
    std::memcpy(to, from, sizeof(uint32_t));
  } else {
    std::memcpy(to, from, count);
  }
}

}  // namespace tavrun
