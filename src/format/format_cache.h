// A unit remembers the formats that it was last given as text, so that a loop compiles each once.
#pragma once

#include <algorithm>
#include <cstring>
#include <string_view>

#include "core/bytes.h"
#include "format/interpreter.h"

namespace tavrun {
namespace format_cache {

struct Entry {
  size_t items;  // offsets in the area
  size_t text;
  size_t text_length;
  size_t steps;
  size_t step_count;  // 0 unless the format is plain

  size_t end() const { return steps + step_count * sizeof(PlainStep); }
};

struct Directory {
  static constexpr size_t capacity = 8;

  // A loop gives the same format again, so the one found last is looked at first, kept here
  // where finding it takes no index. Its text_length is SIZE_MAX while there is none.
  Entry last_found;
  size_t count;
  Entry entries[capacity];

  size_t end() const { return count == 0 ? sizeof *this : entries[count - 1].end(); }
};

inline Directory& directory_of(const WorkArea& area) {
  return *reinterpret_cast<Directory*>(area.data);
}

// A format is short and comes back unchanged, so the branches here are foreseen and most texts
// are compared without a call.
[[gnu::always_inline]] inline bool same_text(const char* a, const char* b, size_t length) {
  auto differs = [&]<typename Word>(Word, size_t at) {
    return load<Word>(a + at) ^ load<Word>(b + at);
  };
  if (length > 2 * sizeof(uint64_t)) return std::memcmp(a, b, length) == 0;
  if (length >= sizeof(uint64_t)) {
    return (differs(uint64_t{}, 0) | differs(uint64_t{}, length - sizeof(uint64_t))) == 0;
  }
  if (length >= sizeof(uint32_t)) {
    return (differs(uint32_t{}, 0) | differs(uint32_t{}, length - sizeof(uint32_t))) == 0;
  }
  return std::equal(a, a + length, b);
}

// What follows the closing parenthesis, such as the blanks of a variable, does not count.
[[gnu::always_inline]] inline bool is_entry_for(const WorkArea& area, const Entry& entry,
                                                std::string_view text) {
  return text.size() >= entry.text_length &&
         same_text(text.data(), area.data + entry.text, entry.text_length);
}

inline void take_entry(const WorkArea& area, const Entry& entry, const char*& items,
                       const PlainStep*& steps) {
  items = area.data + entry.items;
  steps =
      entry.step_count == 0 ? nullptr : reinterpret_cast<const PlainStep*>(area.data + entry.steps);
}

}  // namespace format_cache

// find_or_compile() for a format other than the one found last.
[[nodiscard]] Status find_elsewhere_or_compile(lub& unit, std::string_view text, const char*& items,
                                               const PlainStep*& steps);

// The compiled form of `format`, for the statement that holds the unit, and its plain steps or
// null. Both last until the next call for this unit and must not be changed. Fails as
// for__format_compiler does.
// Inline, since a loop gives the same format again and then the statement makes no call for it.
[[nodiscard, gnu::always_inline]] inline Status find_or_compile(lub& unit,
                                                                const for_fmt_text_desc& format,
                                                                const char*& items,
                                                                const PlainStep*& steps) {
  using namespace format_cache;
  const std::string_view text(format.text, std::max<int64_t>(format.length, 0));
  const WorkArea& area = unit.format_area;
  if (area.data != nullptr && is_entry_for(area, directory_of(area).last_found, text)) [[likely]] {
    take_entry(area, directory_of(area).last_found, items, steps);
    return ok;
  }
  return find_elsewhere_or_compile(unit, text, items, steps);
}

}  // namespace tavrun
