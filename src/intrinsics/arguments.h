// Arguments that compiled code passes by address, and the values of LOGICAL.
#pragma once

#include <cstdint>
#include <type_traits>

#include "core/bytes.h"

namespace tavrun {

// A variable in COMMON or in a SEQUENCE type need not be aligned, and the instructions that move
// 16 bytes at once fault on such an address. These two take any address.
template <typename T>
T at(const T* argument) {
  return load<T>(argument);
}

template <typename T>
void put(T* result, std::type_identity_t<T> value) {
  store(result, value);
}

constexpr int32_t logical(bool condition) { return condition ? -1 : 0; }
constexpr bool is_true(int64_t logical_value) { return (logical_value & 1) != 0; }

}  // namespace tavrun
