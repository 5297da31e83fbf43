// The radixes that integers and bit patterns are edited in.
#pragma once

namespace tavrun {

constexpr int decimal_radix = 10;
constexpr int max_radix = 16;

constexpr bool is_radix(int radix) { return radix >= 2 && radix <= max_radix; }

// The bits in a digit of B, O or Z editing; 0 for any other radix.
constexpr int bits_per_digit(int radix) {
  switch (radix) {
    case 2: return 1;
    case 8: return 3;
    case 16: return 4;
    default: return 0;
  }
}

}  // namespace tavrun
