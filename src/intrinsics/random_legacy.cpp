// RAN and RANDU, the generators of the older dialects. The caller's variables are their state.
#include "tavrun/random.h"

float for_ran_(int32_t* seed) {
  constexpr uint32_t multiplier = 69069;
  const uint32_t next = uint32_t(*seed) * multiplier + 1;
  *seed = int32_t(next);
  return float(next >> 8) * 0x1p-24F;  // the top 24 bits, which a REAL(4) holds exactly
}

void for_randu_(int16_t* high, int16_t* low, float* result) {
  constexpr uint32_t multiplier = 65539;
  constexpr double scale = 4.6566129e-10;
  const uint32_t seed = uint32_t(uint16_t(*high)) << 16 | uint16_t(*low);
  // Multiplying would leave a low half of 0 at 0 for ever.
  const uint32_t next = *low == 0 ? seed + multiplier : seed * multiplier & INT32_MAX;
  *result = float(double(float(next)) * scale);
  *low = int16_t(next);
  *high = int16_t(next >> 16);
}

float for_iran2_(int16_t* high, int16_t* low) {
  float result;
  for_randu_(high, low, &result);
  return result;
}

float for_jran2_(int16_t* high, int16_t* low) { return for_iran2_(high, low); }
