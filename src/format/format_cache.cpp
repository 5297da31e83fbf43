// The unit's format_area holds a directory and then, for each format, its items, its text and its
// plain steps. Formats are known by their text, never by its address: a program may change it
// between statements.
#include "format/format_cache.h"

#include <algorithm>
#include <cstring>

#include "core/bytes.h"
#include "format/compiler.h"

namespace tavrun {
using namespace format_cache;
namespace {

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

}  // namespace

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

}  // namespace tavrun
