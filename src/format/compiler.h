// Turning the text of a format into the items of tavrun/format.h.
#pragma once

#include <string_view>

#include "tavrun/format.h"
#include "units/lub.h"

namespace tavrun {

struct Compilation {
  size_t text_used;  // up to the closing parenthesis; nothing behind it has been looked at
  size_t size;       // of the items
};

// Compiles `text` into `area` from `offset` on. Fails with msg::format_syntax, after a message that
// shows the place if `report` is set, or with msg::out_of_memory.
[[nodiscard]] Status for__format_compiler(std::string_view text, WorkArea& area, size_t offset,
                                          bool report, Compilation& result);

// The bytes of a string item with its text.
constexpr size_t string_item_size(size_t length) {
  constexpr size_t head = sizeof(for_fmt_string_item);
  return head + (length + head - 1) / head * head;
}

}  // namespace tavrun
