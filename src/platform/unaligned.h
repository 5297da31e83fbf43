// Values at addresses that need not be aligned: the bytes of records and texts, and a program's
// variables, which may lie in a COMMON block or a packed type.
#pragma once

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

}  // namespace tavrun
