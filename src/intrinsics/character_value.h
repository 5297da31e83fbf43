// Character arguments as compiled code passes them, and fast ways past their blanks.
#pragma once

#include <emmintrin.h>

#include <cstdint>
#include <string_view>

#include "core/bytes.h"
#include "core/text.h"

namespace tavrun {

// A negative length is that of an empty value, as in a substring whose end precedes its start.
constexpr size_t character_length(int64_t length) { return length > 0 ? size_t(length) : 0; }

constexpr std::string_view character_value(const char* address, int64_t length) {
  return {address, character_length(length)};
}

// Character variables are often mostly padding, so blanks are skipped a block at a time.
inline constexpr size_t small_blank_block = sizeof(__m128i);
inline constexpr size_t large_blank_block = 8 * small_blank_block;

template <size_t size>
bool is_blank_block(const char* block) {
  const __m128i blanks = _mm_set1_epi8(' ');
  __m128i same = _mm_set1_epi8(-1);
#pragma GCC unroll 8
  for (size_t at = 0; at < size; at += sizeof(__m128i)) {
    same &= _mm_cmpeq_epi8(load<__m128i>(block + at), blanks);
  }
  return _mm_movemask_epi8(same) == UINT16_MAX;
}

template <size_t size>
std::string_view without_leading_blank_blocks(std::string_view text) {
  while (text.size() >= size && is_blank_block<size>(text.begin())) text.remove_prefix(size);
  return text;
}

template <size_t size>
std::string_view without_trailing_blank_blocks(std::string_view text) {
  while (text.size() >= size && is_blank_block<size>(text.end() - size)) text.remove_suffix(size);
  return text;
}

inline std::string_view trim_left(std::string_view text) {
  text = without_leading_blank_blocks<large_blank_block>(text);
  return without_leading_blanks(without_leading_blank_blocks<small_blank_block>(text));
}

inline std::string_view trim_right(std::string_view text) {
  text = without_trailing_blank_blocks<large_blank_block>(text);
  return without_trailing_blanks(without_trailing_blank_blocks<small_blank_block>(text));
}

}  // namespace tavrun
