// Character arguments as compiled code passes them, and fast ways past their blanks.
#pragma once

#include <immintrin.h>

#include <bit>
#include <cstdint>
#include <string_view>

#include "core/text.h"
#include "intrinsics/byte_lanes.h"
#include "platform/processor.h"

namespace tavrun {

// A negative length is that of an empty value, as in a substring whose end precedes its start.
constexpr size_t character_length(int64_t length) { return length > 0 ? size_t(length) : 0; }

constexpr std::string_view character_value(const char* address, int64_t length) {
  return {address, character_length(length)};
}

// Character variables are often mostly padding, so blanks are skipped a block at a time.
inline constexpr size_t blank_block = 8 * byte_lanes;

inline bool is_blank_block(const char* block) {
  __m128i blank = lanes_equal(block, ' ');
#pragma GCC unroll 8
  for (size_t at = byte_lanes; at < blank_block; at += byte_lanes)
    blank &= lanes_equal(block + at, ' ');
  return lane_bits(blank) == UINT16_MAX;
}

inline std::string_view trim_left(std::string_view text) {
  while (text.size() >= blank_block && is_blank_block(text.begin()))
    text.remove_prefix(blank_block);
  for (; text.size() >= byte_lanes; text.remove_prefix(byte_lanes)) {
    const uint16_t blanks = lane_bits(lanes_equal(text.begin(), ' '));
    if (blanks != UINT16_MAX) return {text.begin() + std::countr_one(blanks), text.end()};
  }
  return without_leading_blanks(text);
}

// Long padding goes twice as fast with the wider vectors.
inline constexpr size_t wide_blank_block = 2 * blank_block;

[[gnu::target("avx2")]] inline std::string_view without_wide_blank_blocks(std::string_view text) {
  for (; text.size() >= wide_blank_block; text.remove_suffix(wide_blank_block)) {
    const auto* block = reinterpret_cast<const __m256i_u*>(text.end() - wide_blank_block);
    __m256i others = _mm256_setzero_si256();
#pragma GCC unroll 8
    for (size_t i = 0; i < wide_blank_block / sizeof(__m256i); ++i)
      others |= _mm256_loadu_si256(block + i) ^ _mm256_set1_epi8(' ');
    if (!_mm256_testz_si256(others, others)) break;
  }
  return text;
}

inline std::string_view trim_right(std::string_view text) {
  if (text.size() >= 2 * wide_blank_block && has_avx2()) text = without_wide_blank_blocks(text);
  while (text.size() >= blank_block && is_blank_block(text.end() - blank_block))
    text.remove_suffix(blank_block);
  for (; text.size() >= byte_lanes; text.remove_suffix(byte_lanes)) {
    const uint16_t blanks = lane_bits(lanes_equal(text.end() - byte_lanes, ' '));
    if (blanks != UINT16_MAX) return {text.begin(), text.end() - std::countl_one(blanks)};
  }
  return without_trailing_blanks(text);
}

}  // namespace tavrun
