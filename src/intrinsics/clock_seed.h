// The seed that the random-number generators take when the program leaves the choice to them.
#pragma once

#include <cstdint>
#include <ctime>

namespace tavrun {

// A rotation to the left, except that the sign spreads over all the bits that do not come round.
constexpr int32_t stir(int32_t value, int count) { return value << count | value >> (32 - count); }

inline int32_t seed_from_clock() { return stir(int32_t(std::time(nullptr) + std::clock()), 16); }

}  // namespace tavrun
