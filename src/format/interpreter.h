// Walking a compiled format: groups, repeats, modes and reversion.
#pragma once

#include <span>

#include "format/data_list.h"
#include "format/format_state.h"

namespace tavrun {

// One data edit descriptor of a plain format, decoded as the walk would give it.
struct PlainStep {
  for_fmt_code code;
  int32_t repeat;
  int32_t w;
  int32_t d;
  int32_t e;
};

// A plain format has data edit descriptors alone, without groups or variable expressions. Its steps
// end in one of FOR_FMT_END.
struct PlainFormat {
  const PlainStep* first;
  const PlainStep* next;
};

// Where a statement stands in its format.
struct FormatWalk {
  struct Group {
    const char* first;  // the item behind its parenthesis
    int32_t passes_left;
  };

  FormatWalk() {}  // NOLINT(modernize-use-equals-default): leaves the groups unwritten

  // The current descriptor as the format gives it, and the modes. X counts as TR, a string has its
  // length in w, and a descriptor that gives no width has 0 there.
  for_fmt_state fs = {};
  int32_t repeat_left = 0;  // the caller counts it down, and asks for the next descriptor at 0

  uint8_t depth = 0;
  bool data_met = false;  // reverting would come to a data edit descriptor
  bool vfe_met = false;
  const char* fmt_start = nullptr;
  const char* fmt_pos = nullptr;
  const char* reversion = nullptr;
  const char* literal_text = nullptr;
  PlainFormat plain = {};  // its steps, when the format is known to be plain; the walk then takes
                           // them in place of decoding items
  Group groups[FOR_FMT_MAX_DEPTH];
};

// The most steps that a format is decoded into ahead of use.
inline constexpr size_t most_plain_steps = 16;

// Decodes a compiled format into `steps`, FOR_FMT_END among them, if it is plain and has room
// there; otherwise answers 0.
size_t plain_steps_of(const char* items, std::span<PlainStep, most_plain_steps> steps);

// Starts on the format argument of the statement that holds `unit`, compiling it if it is text.
[[nodiscard]] Status start_format(FormatWalk& format, lub& unit, const void* argument);

// Goes on to the next descriptor that concerns the record or the list. After FOR_FMT_END comes the
// point of reversion. The list is asked only before a variable format expression: one may depend
// on items that are still to come, so the walk can answer `paused` before it, and its value is not
// checked once the list has ended. The steps of a plain format need no such answer.
[[nodiscard]] Status for__interp_fmt(FormatWalk& format, const lub& unit, const DataList& list);

// The part of check_reversion() that looks beyond the items.
[[nodiscard]] Status check_reversion_point(const FormatWalk& format, const lub& unit,
                                           const DataList& list);

// At FOR_FMT_END: ok if the format is to be used again for the items that remain, else what stops
// the transfer. Most often that is the end of the list.
[[nodiscard]] inline Status check_reversion(const FormatWalk& format, const lub& unit,
                                            const DataList& list) {
  if (Status s = list.outlook()) return s;
  return check_reversion_point(format, unit, list);
}

// The transfer loop. `perform()` acts on the current descriptor once. When it answers `paused`, the
// next call of the statement comes back to that same act. The result is never ok.
template <typename Perform>
[[nodiscard]] Status run_format(FormatWalk& format, const lub& unit, const DataList& list,
                                Perform perform) {
  for (;; --format.repeat_left) {
    if (format.repeat_left == 0) {
      if (Status s = for__interp_fmt(format, unit, list)) return s;
    }
    if (Status s = perform()) return s;
  }
}

}  // namespace tavrun
