// Crochemore and Perrin's two-way search, run on the text and the pattern read backwards.
//
// The pattern is cut in two at a critical position. At each alignment the second part is compared
// first, and a mismatch there allows a shift past everything compared. Only when it matches is the
// first part compared, and a mismatch there allows a shift by the pattern's period.
#include "intrinsics/last_occurrence.h"

#include <algorithm>
#include <cstring>
#include <functional>

namespace tavrun {
namespace {

struct Reversed {
  std::string_view text;

  size_t size() const { return text.size(); }
  char operator[](size_t index) const { return text[text.size() - 1 - index]; }

  // The first index from `from` on that holds `c`; size() when there is none.
  size_t find(char c, size_t from) const {
    const void* found = memrchr(text.data(), c, size() - from);
    return found ? text.end() - 1 - static_cast<const char*>(found) : size();
  }
};

struct Suffix {
  size_t start;
  size_t period;
};

// The suffix that comes last in the dictionary order built on `precedes`.
template <typename Order>
Suffix greatest_suffix(Reversed pattern, Order precedes) {
  Suffix best = {0, 1};
  for (size_t next = 1; next < pattern.size(); ++next) {
    const char expected = pattern[next - best.period];
    if (precedes(pattern[next], expected)) {
      best.period = next + 1 - best.start;
    } else if (pattern[next] != expected) {
      // The unfinished repetition beats the best so far: start again from there.
      next -= (next - best.start) % best.period;
      best = {next, 1};
    }
  }
  return best;
}

struct Cut {
  size_t at;
  size_t shift;  // after a mismatch before `at`
};

Cut critical_cut(Reversed pattern) {
  const Suffix ascending = greatest_suffix(pattern, std::less<>());
  const Suffix descending = greatest_suffix(pattern, std::greater<>());
  const auto [at, period] = ascending.start > descending.start ? ascending : descending;
  for (size_t i = 0; i < at; ++i) {
    // The whole pattern then has no period as short as either part.
    if (pattern[i] != pattern[i + period]) return {at, std::max(at, pattern.size() - at) + 1};
  }
  return {at, period};
}

}  // namespace

size_t last_occurrence(std::string_view text, std::string_view pattern) {
  if (pattern.empty()) return text.size();
  if (pattern.size() > text.size()) return std::string_view::npos;
  const Reversed haystack = {text};
  const Reversed needle = {pattern};
  const Cut cut = critical_cut(needle);
  const size_t last_alignment = text.size() - pattern.size();

  for (size_t alignment = 0; alignment <= last_alignment;) {
    const auto matches = [&](size_t i) { return needle[i] == haystack[alignment + i]; };
    size_t i = cut.at;
    while (i < needle.size() && matches(i)) ++i;
    if (i == cut.at) {
      alignment = haystack.find(needle[i], alignment + i) - i;
    } else if (i < needle.size()) {
      alignment += i - cut.at + 1;
    } else {
      i = cut.at;
      while (i > 0 && matches(i - 1)) --i;
      if (i == 0) return last_alignment - alignment;
      alignment += cut.shift;
    }
  }
  return std::string_view::npos;
}

}  // namespace tavrun
