// Crochemore and Perrin's two-way search, run on the text and the pattern read backwards.
//
// The pattern is cut in two at a critical position. At each alignment the second part is compared
// first, and a mismatch there allows a shift past everything compared. Only when it matches is the
// first part compared, and a mismatch there allows a shift by the pattern's period.
#include "intrinsics/last_occurrence.h"

#include <algorithm>
#include <bit>
#include <functional>

#include "intrinsics/byte_lanes.h"

namespace tavrun {
namespace {

struct Reversed {
  std::string_view text;

  size_t size() const { return text.size(); }
  char operator[](size_t index) const { return text[text.size() - 1 - index]; }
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

// The last offset up to `offset` at which the text has the pattern's first and last characters;
// negative when there is none. In ordinary text this passes over nearly every offset.
ptrdiff_t last_candidate(std::string_view text, std::string_view pattern, ptrdiff_t offset) {
  constexpr ptrdiff_t step = byte_lanes;
  const char* firsts = text.data();
  const char* lasts = firsts + pattern.size() - 1;
  for (; offset >= step - 1; offset -= step) {
    const ptrdiff_t low = offset - (step - 1);
    const uint16_t both = lane_bits(lanes_equal(firsts + low, pattern.front()) &
                                    lanes_equal(lasts + low, pattern.back()));
    if (both != 0) return offset - std::countl_zero(both);
  }
  while (offset >= 0 && (firsts[offset] != pattern.front() || lasts[offset] != pattern.back()))
    --offset;
  return offset;
}

// How far to move on from a window of the text that is as long as the pattern; 0 when they match.
size_t shift_after(Reversed window, Reversed pattern, Cut cut) {
  for (size_t i = cut.at; i < pattern.size(); ++i) {
    if (window[i] != pattern[i]) return i - cut.at + 1;
  }
  for (size_t i = 0; i < cut.at; ++i) {
    if (window[i] != pattern[i]) return cut.shift;
  }
  return 0;
}

}  // namespace

size_t last_occurrence(std::string_view text, std::string_view pattern) {
  if (pattern.empty()) return text.size();
  if (pattern.size() > text.size()) return std::string_view::npos;
  const Cut cut = critical_cut({pattern});
  ptrdiff_t offset = std::ssize(text) - std::ssize(pattern);
  while ((offset = last_candidate(text, pattern, offset)) >= 0) {
    const size_t shift = shift_after({{&text[offset], pattern.size()}}, {pattern}, cut);
    if (shift == 0) return offset;
    offset -= ptrdiff_t(shift);
  }
  return std::string_view::npos;
}

}  // namespace tavrun
