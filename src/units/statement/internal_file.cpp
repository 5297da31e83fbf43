// Internal files.
#include "units/statement/internal_file.h"

#include <algorithm>
#include <cstring>

#include "units/records/buffer.h"

namespace tavrun {
namespace {

constexpr size_t smallest_buffer = 256;
constexpr size_t largest_buffer_kept = 64 * 1024;

void place_record(lub& unit, char* start) {
  unit.rec_start = unit.buf_cursor = unit.tab_origin = start;
  unit.rec_limit = unit.high_water = start + (unit.maxrec > 0 ? unit.recl : 0);
  unit.pending_x = 0;
  if (unit.write_pending) std::memset(start, ' ', unit.rec_limit - start);
}

}  // namespace

Status open_internal_file(lub& unit, ItemList& items, Direction direction) {
  for_item_info& file = unit.int_file;
  if (Status s = for__desc_ret_item(items, file)) return s;
  if (unit.buf_base == nullptr || file.length > unit.buf_size) {
    if (Status s = resize_buffer(unit, std::max(file.length, smallest_buffer))) return s;
  }
  // The caller's slots last only for the first call of the statement.
  if (file.rank != 0) {
    const size_t size = file.rank * sizeof(Dimension);
    if (Status s = unit.int_file_shape.reserve(size)) return s;
    file.dims = static_cast<Dimension*>(std::memcpy(unit.int_file_shape.data, file.dims, size));
  }

  const bool has_elements = file.kind >= FOR_PASS_SIZED_BLOCK && file.kind <= FOR_PASS_SIZED_ARRAY;
  const bool one_record = !has_elements || file.type == FOR_TYPE_INTEGER1;
  unit.recl = one_record ? file.length : file.element_size;
  unit.maxrec = one_record ? 1 : int64_t(file.count);

  unit.write_pending = direction == Direction::output;
  if (direction == Direction::input) {
    char* copy = unit.buf_base;
    for (RunWalk runs(file); !runs.done();) copy = std::ranges::copy(runs.next(), copy).out;
  }
  place_record(unit, unit.buf_base);
  return ok;
}

bool next_internal_record(lub& unit) {
  if (unit.maxrec > 0) --unit.maxrec;
  if (unit.maxrec == 0) return false;
  place_record(unit, unit.rec_start + unit.recl);
  return true;
}

void close_internal_file(lub& unit) {
  if (unit.write_pending) {
    const char* copy = unit.buf_base;
    const char* const end = unit.rec_start + unit.recl;
    for (RunWalk runs(unit.int_file); !runs.done() && copy != end;) {
      const std::span<char> run = runs.next();
      const size_t length = std::min<size_t>(run.size(), end - copy);
      std::memcpy(run.data(), copy, length);
      copy += length;
    }
    unit.write_pending = false;
  }
  unit.rec_start = unit.buf_base;
  if (unit.buf_size > largest_buffer_kept) free_unit_memory(unit);
}

}  // namespace tavrun
