// The unit's format_area holds a directory and then, for each format, its items, its text and its
// plain steps. Formats are known by their text, never by its address: a program may change it
// between statements.
#include "format/format_cache.h"

#include <algorithm>
#include <cstring>

#include "core/bytes.h"
#include "format/compiler.h"

namespace tavrun {
namespace {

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

Directory& directory_of(const WorkArea& area) { return *reinterpret_cast<Directory*>(area.data); }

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

void take_entry(const WorkArea& area, const Entry& entry, const char*& items,
                const PlainStep*& steps) {
  items = area.data + entry.items;
  steps =
      entry.step_count == 0 ? nullptr : reinterpret_cast<const PlainStep*>(area.data + entry.steps);
}

// A full directory starts anew, which costs a program that keeps changing its format the least.
Status make_room_for_entry(WorkArea& area) {
  constexpr size_t most_bytes_kept = 16 * 1024;
  if (area.data != nullptr) {
    const Directory& directory = directory_of(area);
    if (directory.count < Directory::capacity && directory.end() < most_bytes_kept) return ok;
  }
  if (Status s = area.reserve(sizeof(Directory))) return s;
  directory_of(area) = {};
  directory_of(area).last_found.text_length = SIZE_MAX;
  return ok;
}

[[gnu::noinline]] Status compile_and_keep(lub& unit, std::string_view text, const char*& items,
                                          const PlainStep*& steps) {
  WorkArea& area = unit.format_area;
  if (Status s = make_room_for_entry(area)) return s;
  const size_t start = directory_of(area).end();
  const bool report = !unit.has_flag(FOR_IO_TAKES_ERRORS | FOR_IO_TAKES_END | FOR_IO_TAKES_EOR);
  Compilation compiled;
  if (Status s = for__format_compiler(text, area, start, report, compiled)) return s;
  PlainStep plain[most_plain_steps];
  const size_t step_count = plain_steps_of(area.data + start, plain);

  Entry entry = {start, start + compiled.size, compiled.text_used, 0, step_count};
  constexpr size_t align = alignof(PlainStep);
  entry.steps = (entry.text + entry.text_length + align - 1) / align * align;
  if (Status s = area.reserve(entry.end())) return s;
  std::memcpy(area.data + entry.text, text.data(), entry.text_length);
  std::memcpy(area.data + entry.steps, plain, step_count * sizeof(PlainStep));
  Directory& directory = directory_of(area);
  directory.last_found = directory.entries[directory.count++] = entry;
  take_entry(area, entry, items, steps);
  return ok;
}

[[gnu::noinline]] Status find_elsewhere_or_compile(lub& unit, std::string_view text,
                                                   const char*& items, const PlainStep*& steps) {
  const WorkArea& area = unit.format_area;
  if (area.data != nullptr) {
    Directory& directory = directory_of(area);
    for (const Entry& entry : std::span(directory.entries, directory.count)) {
      if (!is_entry_for(area, entry, text)) continue;
      directory.last_found = entry;
      take_entry(area, entry, items, steps);
      return ok;
    }
  }
  return compile_and_keep(unit, text, items, steps);
}

}  // namespace

Status find_or_compile(lub& unit, const for_fmt_text_desc& format, const char*& items,
                       const PlainStep*& steps) {
  const std::string_view text(format.text, std::max<int64_t>(format.length, 0));
  const WorkArea& area = unit.format_area;
  if (area.data != nullptr && is_entry_for(area, directory_of(area).last_found, text)) [[likely]] {
    take_entry(area, directory_of(area).last_found, items, steps);
    return ok;
  }
  return find_elsewhere_or_compile(unit, text, items, steps);
}

}  // namespace tavrun
