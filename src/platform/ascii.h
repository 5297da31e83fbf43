// Fortran's letters and digits are those of ASCII, whatever the locale.
#pragma once

namespace tavrun {

constexpr bool is_digit(char c) { return c >= '0' && c <= '9'; }
constexpr char to_upper(char c) { return c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c; }
constexpr bool is_letter(char c) { return to_upper(c) >= 'A' && to_upper(c) <= 'Z'; }

// Larger than any digit, so that one comparison with the radix rejects both.
constexpr int not_a_digit = 16;

// The value of a hexadecimal digit of either case, or not_a_digit.
constexpr int hex_digit_value(char c) {
  if (is_digit(c)) return c - '0';
  const char letter = to_upper(c);
  return letter >= 'A' && letter <= 'F' ? letter - 'A' + 10 : not_a_digit;
}

}  // namespace tavrun
