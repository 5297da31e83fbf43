// Values at addresses that need not be aligned: a program's variables and the bytes of records.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace tavrun {

template <typename T>
T load(const void* address) {
  T value;
  std::memcpy(&value, address, sizeof value);
  return value;
}

template <typename T>
void store(void* address, T value) {
  std::memcpy(address, &value, sizeof value);
}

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

}  // namespace tavrun
