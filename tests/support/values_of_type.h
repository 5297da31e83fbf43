// Values of a type that tests write and read: its extremes and random ones.
#pragma once

#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <type_traits>
#include <vector>

namespace support {

// A real from its bits; those of the least normal value and of Infinity.
template <typename Part>
Part from_bits(unsigned __int128 bits) {
  Part value;
  std::memcpy(&value, &bits, sizeof value);
  return value;
}
template <typename Part>
constexpr unsigned __int128 normal_bits = (unsigned __int128)1 << (sizeof(Part) == 4   ? 23
                                                                   : sizeof(Part) == 8 ? 52
                                                                                       : 112);
template <typename Part>
constexpr unsigned __int128 infinity_bits =
    ((unsigned __int128)1 << (8 * sizeof(Part) - 1)) - normal_bits<Part>;

// Both parts of a complex value are listed one after the other.
template <typename Part>
std::vector<Part> values_of_type(std::mt19937_64& random) {
  using Limits = std::numeric_limits<Part>;
  std::vector<Part> all;
  if constexpr (std::is_floating_point_v<Part> || std::is_same_v<Part, __float128>) {
    const Part max = from_bits<Part>(infinity_bits<Part> - 1);
    const Part tiny = from_bits<Part>(normal_bits<Part>), least = from_bits<Part>(1);
    for (Part extreme : {max, tiny, least, Part(0), Part(1), Part(1e-5), Part(0.05), Part(1e20),
                         Part(1234567.125), Part(9999999), Part(HUGE_VAL), Part(NAN)}) {
      all.insert(all.end(), {extreme, -extreme});
    }
    while (all.size() < 1000) {
      Part value;
      const uint64_t bits[2] = {random(), random()};
      std::memcpy(&value, bits, sizeof value);
      if (value == value && value - value == 0) all.push_back(value);
    }
  } else {
    all = {Limits::max(), Limits::min(), Part(0), Part(1), Part(-1)};
    for (int i = 0; i < 100; ++i) all.push_back(Part(random() >> random() % 64));
  }
  return all;
}

}  // namespace support
