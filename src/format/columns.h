// The position in a formatted record, counted from 0 at its tab origin. It may lie beyond the
// record's end; then the cursor stays at the end and pending_x holds the rest.
#pragma once

#include <algorithm>

#include "format/format_state.h"

namespace tavrun {

inline int64_t columns_left(const lub& unit) { return unit.rec_limit - unit.buf_cursor; }

inline int64_t current_column(const lub& unit) {
  return unit.buf_cursor - unit.tab_origin + unit.pending_x;
}

// Nothing leads to the left of the tab origin.
inline void move_to_column(lub& unit, int64_t column) {
  const int64_t length = unit.rec_limit - unit.tab_origin;
  unit.buf_cursor = unit.tab_origin + std::clamp<int64_t>(column, 0, length);
  unit.pending_x = std::max<int64_t>(column - length, 0);
}

// Performs T, TL or TR.
inline void tabulate(lub& unit, const for_fmt_state& fs) {
  if (fs.code == FOR_FMT_T) return move_to_column(unit, fs.w - 1);
  move_to_column(unit, current_column(unit) + (fs.code == FOR_FMT_TR ? fs.w : -fs.w));
}

}  // namespace tavrun
