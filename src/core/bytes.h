// A program's variables at any alignment, where their size is known only at run time.
#pragma once

#include <cstddef>
#include <cstdint>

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
