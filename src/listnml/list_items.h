// The data list of a list-directed statement, element by element.
#pragma once

#include "format/value_editing.h"
#include "units/statement/frame.h"
#include "units/statement/items.h"

namespace tavrun {

inline constexpr Status internal_file_exhausted = with_iostat(msg::end_of_file, msg::too_much_data);

inline Value imaginary_part(const Value& real_part) {
  return {real_part.address + real_part.size, real_part.size, real_part.type};
}

// A complex element is two values of the walk.
inline char* next_element(ValueWalk& walk, bool complex) {
  char* const element = walk.next();
  if (complex) walk.next();
  return element;
}

// Outside the standard style, a block of strings of no length counts as one such string.
inline bool is_one_empty_string(const lub& unit, const for_item_info& item) {
  return item.element_size == 0 && item.type == FOR_TYPE_CHARACTER && !unit.options.std_style &&
         (item.kind == FOR_PASS_BLOCK || item.kind == FOR_PASS_SIZED_BLOCK);
}

// Calls `transfer(const Value&)` for each element of one call's items, up to its first failure. A
// complex element is given as its real part. Answers ok or `paused` at the marker.
template <typename Transfer>
[[nodiscard]] Status for_each_element(const lub& unit, ItemList items, Transfer transfer) {
  while (!items.at_marker()) {
    for_item_info item;
    if (Status s = for__desc_ret_item(items, item)) return s;
    if (item.count == 0 && is_one_empty_string(unit, item)) item.count = 1;
    const bool complex = is_complex_type(item.type);
    for (ValueWalk walk(item); walk.left() > size_t{complex};) {
      const Value value = {next_element(walk, complex), item.element_size, item.type};
      if (Status s = transfer(value)) return s;
    }
  }
  return items.at_pause() ? paused : ok;
}

}  // namespace tavrun
