// The table of floating-point formats that drives the converter in foreign.cpp.
#pragma once

#include <cstdint>

#include "tavrun/convert_foreign.h"

namespace tavrun::foreign {

enum class Family { ieee, vax, ibm, cray };

// Every format is a sign bit, an exponent field and a fraction.
struct Format {
  Family family;
  int size;  // in bytes
  int exponent_bits;
  int bias;          // the exponent field of 0.5
  int min_exponent;  // the range of E that the format holds for values 0.1bbb... x 2^E
  int max_exponent;
  const void* special_values;

  constexpr int bits() const { return size * 8; }
  constexpr int fraction_bits() const { return bits() - 1 - exponent_bits; }
  constexpr bool has_hidden_bit() const { return family == Family::ieee || family == Family::vax; }
};

namespace formats {
constexpr Format ieee_single{Family::ieee, 4, 8, 126, -148, 128, ieee_s};
constexpr Format ieee_double{Family::ieee, 8, 11, 1022, -1073, 1024, ieee_t};
constexpr Format vax_f{Family::vax, 4, 8, 128, -127, 127, vax_c};
constexpr Format vax_d{Family::vax, 8, 8, 128, -127, 127, vax_c};
constexpr Format vax_g{Family::vax, 8, 11, 1024, -1023, 1023, vax_c};
constexpr Format vax_h{Family::vax, 16, 15, 16384, -16383, 16383, vax_c};
// IBM values with an exponent field of 0 are read but never written.
constexpr Format ibm_short{Family::ibm, 4, 7, 64, -255, 252, ibm_s};
constexpr Format ibm_long{Family::ibm, 8, 7, 64, -255, 252, ibm_l};
constexpr Format cray{Family::cray, 8, 15, 16384, -8192, 8191, ::cray};
}  // namespace formats

// The bytes of the value that a CVT_ROW_ constant names.
inline const uint8_t* special_value(const Format& format, int row, bool big_endian_ieee) {
  const auto* table = static_cast<const uint8_t*>(format.special_values);
  if (format.family == Family::ieee) return table + (2 * row + big_endian_ieee) * format.size;
  if (format.family != Family::vax) return table + row * format.size;
  static constexpr uint8_t vax_rows[CVT_ROW_COUNT] = {
      CVT_VAX_ROW_RESERVED,   CVT_VAX_ROW_ZERO,     CVT_VAX_ROW_ZERO,    CVT_VAX_ROW_PLUS_HUGE,
      CVT_VAX_ROW_MINUS_HUGE, CVT_VAX_ROW_RESERVED, CVT_VAX_ROW_RESERVED};
  return table + vax_rows[row] * sizeof vax_c[0];
}

}  // namespace tavrun::foreign
