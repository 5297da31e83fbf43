// What unformatted READ and WRITE have in common.
#pragma once

#include "core/bytes.h"
#include "units/lub.h"
#include "units/statement/items.h"

namespace tavrun {

// How a statement's bytes are spread over the file.
enum class Layout : uint8_t { plain, segmented, blocked, direct };

inline Layout sequential_layout(const lub& unit) {
  if (unit.file_kind == FileKind::blocked_sequential) return Layout::blocked;
  return unit.record_type == RecordType::segmented ? Layout::segmented : Layout::plain;
}

// The bytes from the cursor to the record's limit, which move without further ado.
inline size_t room_left(const lub& unit) { return unit.rec_limit - unit.buf_cursor; }

// Moves the front of `bytes`, as far as `most` reaches, to the cursor, where there is room for it.
inline void append_front(lub& unit, std::span<const char>& bytes, size_t most) {
  const size_t count = most < bytes.size() ? most : bytes.size();
  copy_bytes(unit.buf_cursor, bytes.data(), count);
  unit.buf_cursor += count;
  bytes = bytes.subspan(count);
}

// Fills the front of `bytes` with what is left between the cursor and the record's limit.
inline void fill_front(lub& unit, std::span<char>& bytes) {
  const size_t count = room_left(unit) < bytes.size() ? room_left(unit) : bytes.size();
  copy_bytes(bytes.data(), unit.buf_cursor, count);
  unit.buf_cursor += count;
  bytes = bytes.subspan(count);
}

// A batch of `size` bytes in the unit's scratch area, where values wait between the file and the
// program while they change their form. It starts on a page, with a page to spare on either side,
// because the kernel copies fastest from whole pages to whole pages.
inline constexpr size_t page_size = 4096;
[[nodiscard]] inline Status batch_area(lub& unit, size_t size, char*& batch) {
  if (Status s = unit.scratch_area.reserve(size + 2 * page_size)) return s;
  char* const area = unit.scratch_area.data;
  batch = area + -reinterpret_cast<uintptr_t>(area) % page_size;
  return ok;
}

// Moves the numeric and logical scalars passed by address at the front of `items` that fit before
// the record's limit, the common items of an unformatted transfer, by `move(cursor, variable,
// size)`, and answers the rest of the list.
template <typename Move>
ItemList move_leading_scalars(lub& unit, ItemList items, Move move) {
  const for_item_desc* desc = items.descs;
  const uint64_t* slot = items.slots;
  char* cursor = unit.buf_cursor;
  // Held here, since `move` might store anywhere as far as the compiler knows.
  size_t room = unit.rec_limit - cursor;
  for (;; ++desc, ++slot) {
    const size_t size = desc->kind == FOR_PASS_ADDRESS ? value_size_of(desc->type) : 0;
    // A size of 0 wraps around, and so ends the run as a value that does not fit does.
    if (size - 1 >= room) break;
    move(cursor, reinterpret_cast<char*>(*slot), size);
    cursor += size;
    room -= size;
  }
  unit.buf_cursor = cursor;
  return {desc, slot};
}

// Calls `move` for each run of an item that has bytes, until one call fails.
template <typename Move>
[[nodiscard]] Status for_each_run(const for_item_info& item, Move move) {
  for (RunWalk runs(item); !runs.done();) {
    if (Status s = move(runs.next())) return s;
  }
  return ok;
}

// Refuses a statement that gives one of `modes`, which are ModeBits.
[[nodiscard]] inline Status refuse_modes(const lub& unit, unsigned modes) {
  return unit.modes_changed & modes ? Status{msg::keyword_needs_formatted} : ok;
}

}  // namespace tavrun
