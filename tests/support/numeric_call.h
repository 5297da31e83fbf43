// Calls a numeric intrinsic with plain values, whatever its kinds and its way of passing them, and
// compares real results exactly.
#pragma once

#include <cstring>
#include <limits>
#include <string>
#include <type_traits>

#include "tavrun/real_kinds.h"

namespace support {

using Quad = for_real16;

inline constexpr double infinity = std::numeric_limits<double>::infinity();
inline constexpr double not_a_number = std::numeric_limits<double>::quiet_NaN();

// The numeric model of a real kind, as DIGITS, MINEXPONENT and MAXEXPONENT give it.
struct Model {
  int digits, min_exponent, max_exponent;
};

template <typename T>
inline constexpr Model model_of = sizeof(T) == 4   ? Model{24, -125, 128}
                                  : sizeof(T) == 8 ? Model{53, -1021, 1024}
                                                   : Model{113, -16381, 16384};

Quad two_to(int exponent);

// The value in hexadecimal, with the sign of a zero. Every NaN is "nan".
std::string exactly(Quad x);

#define EXPECT_REAL(actual, expected) \
  EXPECT_EQ(support::exactly(actual), support::exactly(expected))

// A variable that is aligned to 8 bytes and no better, as one in COMMON may be.
template <typename T>
class Variable {
 public:
  explicit Variable(T value = {}) { std::memcpy(bytes_, &value, sizeof value); }
  operator T*() { return reinterpret_cast<T*>(bytes_); }
  T value() const {
    T copy;
    std::memcpy(&copy, bytes_, sizeof copy);
    return copy;
  }

 private:
  alignas(16) char before_[8] = {};
  char bytes_[sizeof(T)];
};

// What stands for a parameter of type P in a call: its value, or a variable that holds it.
template <typename P>
using Actual = std::conditional_t<std::is_pointer_v<P>,
                                  Variable<std::remove_const_t<std::remove_pointer_t<P>>>, P>;

template <typename Result, typename... Parameters>
Result call(Result (*entry)(Parameters...), auto... arguments) {
  return entry(Actual<Parameters>(arguments)...);
}

// For an entry that stores its result through its first argument.
template <typename Result, typename... Parameters>
Result call(void (*entry)(Result*, Parameters...), auto... arguments) {
  Variable<Result> result;
  entry(result, Actual<Parameters>(arguments)...);
  return result.value();
}

// Runs `check` on each entry. A failure is reported with the entry's place in the list.
#define FOR_EACH_ENTRY(check, ...)                                            \
  [&](auto... entries) {                                                      \
    int place = 0;                                                            \
    const auto run = [&](auto entry) {                                        \
      SCOPED_TRACE("entry " + std::to_string(++place) + " of " #__VA_ARGS__); \
      check(entry);                                                           \
    };                                                                        \
    (run(entries), ...);                                                      \
  }(__VA_ARGS__)

}  // namespace support
