// The unit's format_area holds a directory and then, for each format, its items and its text.
// Formats are known by their text, never by its address: a program may change it between
// statements.
#include "format/format_cache.h"

#include <algorithm>
#include <cstring>

#include "format/compiler.h"

namespace tavrun {
namespace {

struct Entry {
  size_t items;  // offsets in the area
  size_t text;
  size_t text_length;
};

struct Directory {
  static constexpr size_t capacity = 8;

  size_t count;
  Entry entries[capacity];

  size_t end() const {
    return count == 0 ? sizeof *this : entries[count - 1].text + entries[count - 1].text_length;
  }
};

Directory& directory_of(const WorkArea& area) { return *reinterpret_cast<Directory*>(area.data); }

// A full directory starts anew, which costs a program that keeps changing its format the least.
Status make_room_for_entry(WorkArea& area) {
  constexpr size_t most_bytes_kept = 16 * 1024;
  if (area.data != nullptr) {
    const Directory& directory = directory_of(area);
    if (directory.count < Directory::capacity && directory.end() < most_bytes_kept) return ok;
  }
  if (Status s = area.reserve(sizeof(Directory))) return s;
  directory_of(area).count = 0;
  return ok;
}

[[gnu::noinline]] Status compile_and_keep(lub& unit, std::string_view text, const char*& items) {
  WorkArea& area = unit.format_area;
  if (Status s = make_room_for_entry(area)) return s;
  const size_t start = directory_of(area).end();
  const bool report = !unit.has_flag(FOR_IO_TAKES_ERRORS | FOR_IO_TAKES_END | FOR_IO_TAKES_EOR);
  Compilation compiled;
  if (Status s = for__format_compiler(text, area, start, report, compiled)) return s;

  const Entry entry = {start, start + compiled.size, compiled.text_used};
  if (Status s = area.reserve(entry.text + entry.text_length)) return s;
  std::memcpy(area.data + entry.text, text.data(), entry.text_length);
  Directory& directory = directory_of(area);
  directory.entries[directory.count++] = entry;
  items = area.data + entry.items;
  return ok;
}

}  // namespace

Status find_or_compile(lub& unit, const for_fmt_text_desc& format, const char*& items) {
  const std::string_view text(format.text, std::max<int64_t>(format.length, 0));
  const WorkArea& area = unit.format_area;
  if (area.data != nullptr) {
    const Directory& directory = directory_of(area);
    for (const Entry& entry : std::span(directory.entries, directory.count)) {
      // What follows the closing parenthesis, such as the blanks of a variable, does not count.
      if (text.size() < entry.text_length) continue;
      if (std::memcmp(text.data(), area.data + entry.text, entry.text_length) != 0) continue;
      items = area.data + entry.items;
      return ok;
    }
  }
  return compile_and_keep(unit, text, items);
}

}  // namespace tavrun
