#include "support/numeric_call.h"

namespace support {

// From the C library, whose headers hide them from some compilers.
Quad scale_quad(Quad x, int exponent) __asm__("scalbnf128");
int print_quad(char* text, size_t size, const char* format, Quad x) __asm__("strfromf128");

Quad two_to(int exponent) { return scale_quad(1, exponent); }

std::string exactly(Quad x) {
  if (x != x) return "nan";
  char text[64];
  return std::string(text, print_quad(text, sizeof text, "%a", x));
}

}  // namespace support
