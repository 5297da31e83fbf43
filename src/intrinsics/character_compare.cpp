// Comparison of character values, the shorter taken as padded with blanks.
#include <algorithm>
#include <cstring>

#include "core/diagnostics.h"
#include "intrinsics/arguments.h"
#include "intrinsics/character_value.h"
#include "tavrun/character.h"

namespace tavrun {
namespace {

// The order of two values that agree as far as the shorter goes, with bytes taken as `Byte`.
template <typename Byte>
int compare_excess(std::string_view a, std::string_view b) {
  // The common part is already known to agree, so equal sizes mean equal values.
  if (a.size() == b.size()) return 0;
  const bool a_is_longer = a.size() > b.size();
  std::string_view excess = a_is_longer ? a : b;
  // Just the tail of the longer value can still decide, measured against the blanks that pad the
  // shorter one.
  excess.remove_prefix(std::min(a.size(), b.size()));
  excess = trim_left(excess);
  // A tail of nothing but blanks matches the padding, so "ab" equals "ab  ".
  if (excess.empty()) return 0;
  // The sign depends on Byte: 0xE9 is 233 - 32 = 201 as unsigned char, above a blank, but -23 - 32
  // = -55 as int8_t, below it. A tab gives 9 - 32 = -23 either way.
  const int above_blank = Byte(excess.front()) - ' ';
  // The difference was taken from the longer value's side; the caller wants the order of a against
  // b.
  return a_is_longer ? above_blank : -above_blank;
}

// Negative, 0 or positive, in the order of the relational operators.
int compare(const char* s1, int64_t len1, const char* s2, int64_t len2) {
  const std::string_view a = character_value(s1, len1);
  const std::string_view b = character_value(s2, len2);
  const size_t common = std::min(a.size(), b.size());
  // memcmp orders bytes as unsigned, which is why the tail is compared as unsigned char too. It
  // needs valid addresses even for size 0, so an empty value skips the call.
  const int order = common == 0 ? 0 : std::memcmp(s1, s2, common);
  return order != 0 ? order : compare_excess<unsigned char>(a, b);
}

}  // namespace
}  // namespace tavrun

using namespace tavrun;

// Gives a plain 0 or 1, whereas for_llt and its kin pass their answer through logical().
int32_t for_cpstr(const char* s1, int64_t len1, const char* s2, int64_t len2, int64_t relation) {
  const int order = compare(s1, len1, s2, len2);
  switch (relation) {
    case FOR_RELATION_GT: return order > 0;
    case FOR_RELATION_LT: return order < 0;
    case FOR_RELATION_EQ: return order == 0;
    case FOR_RELATION_NE: return order != 0;
    case FOR_RELATION_GE: return order >= 0;
    case FOR_RELATION_LE: return order <= 0;
  }
  // The place that this message names is part of its fixed text.
  constexpr int reported_line = 603;
  internal_error("for_f90str", reported_line);
}

int32_t for_cpstr_gt(const char* s1, int64_t len1, const char* s2, int64_t len2) {
  return compare(s1, len1, s2, len2) > 0;
}
int32_t for_cpstr_lt(const char* s1, int64_t len1, const char* s2, int64_t len2) {
  return compare(s1, len1, s2, len2) < 0;
}
int32_t for_cpstr_eq(const char* s1, int64_t len1, const char* s2, int64_t len2) {
  return compare(s1, len1, s2, len2) == 0;
}
int32_t for_cpstr_ne(const char* s1, int64_t len1, const char* s2, int64_t len2) {
  return compare(s1, len1, s2, len2) != 0;
}
int32_t for_cpstr_ge(const char* s1, int64_t len1, const char* s2, int64_t len2) {
  return compare(s1, len1, s2, len2) >= 0;
}
int32_t for_cpstr_le(const char* s1, int64_t len1, const char* s2, int64_t len2) {
  return compare(s1, len1, s2, len2) <= 0;
}

// Takes both addresses first and then both lengths, unlike the functions around it. Bytes count as
// signed here, so 0xE9 sorts before a letter, the reverse of what compare answers.
int32_t for__strncmp(const char* s1, const char* s2, int32_t len1, int32_t len2) {
  const std::string_view a = character_value(s1, len1);
  const std::string_view b = character_value(s2, len2);
  const auto [in_a, in_b] = std::mismatch(a.begin(), a.end(), b.begin(), b.end());
  // One value ended without a difference, so it is the start of the other and the tail decides.
  if (in_a == a.end() || in_b == b.end()) return compare_excess<int8_t>(a, b);
  // Both bytes are widened to int, so the difference stays within -255 to 255 and cannot wrap.
  return int8_t(*in_a) - int8_t(*in_b);
}

int32_t for_llt(const char* s1, int32_t len1, const char* s2, int32_t len2) {
  return logical(for__strncmp(s1, s2, len1, len2) < 0);
}
int32_t for_lle(const char* s1, int32_t len1, const char* s2, int32_t len2) {
  return logical(for__strncmp(s1, s2, len1, len2) <= 0);
}
int32_t for_lgt(const char* s1, int32_t len1, const char* s2, int32_t len2) {
  return logical(for__strncmp(s1, s2, len1, len2) > 0);
}
int32_t for_lge(const char* s1, int32_t len1, const char* s2, int32_t len2) {
  return logical(for__strncmp(s1, s2, len1, len2) >= 0);
}
