// Looking at 16 characters at once, with the instructions that every x86-64 processor has.
#pragma once

#include <emmintrin.h>

#include <cstddef>
#include <cstdint>

#include "core/bytes.h"

namespace tavrun {

inline constexpr size_t byte_lanes = sizeof(__m128i);

// All ones in each lane whose character, of the 16 at `text`, is `c`.
inline __m128i lanes_equal(const char* text, char c) {
  return _mm_cmpeq_epi8(load<__m128i>(text), _mm_set1_epi8(c));
}

// A bit for each lane; the first character has bit 0.
inline uint16_t lane_bits(__m128i lanes) { return uint16_t(_mm_movemask_epi8(lanes)); }

}  // namespace tavrun
