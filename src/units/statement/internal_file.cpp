// Internal files.
#include "units/statement/internal_file.h"

#include <algorithm>
#include <cstring>

#include "core/bytes.h"
#include "units/records/buffer.h"

namespace tavrun {
namespace {

constexpr size_t smallest_buffer = 256;

// Where value `index` of the file lies, counted in array element order; a complex element holds
// two values.
const char* element_address(const for_item_info& file, size_t index) {
  if (file.rank == 0) return file.address + index * file.element_size;
  const char* address = file.address;
  if (is_complex_type(file.type)) address += (index % 2) * file.element_size, index /= 2;
  for (const Dimension& d : std::span(file.dims, file.rank)) {
    const size_t extent = d.extent();
    address += int64_t(index % extent) * d.stride;
    index /= extent;
  }
  return address;
}

// An input record is copied when it becomes current, so that a statement that reads a few records
// of a big array costs no more than those records. The copy keeps the place that the record has in
// the whole file, so that what lies before the cursor is as the file holds it.
[[gnu::always_inline]] inline void place_record(lub& unit, char* start, bool copy_in) {
  unit.rec_start = unit.buf_cursor = unit.tab_origin = start;
  unit.rec_limit = unit.high_water = start + (unit.maxrec > 0 ? unit.recl : 0);
  unit.pending_x = 0;
  if (unit.write_pending) {
    fill_record_blanks(start, unit.rec_limit - start);
  } else if (copy_in && unit.maxrec > 0) {
    const size_t index = unit.int_file.count - size_t(unit.maxrec);
    std::memcpy(start, element_address(unit.int_file, index), unit.recl);
  }
}

// Any file but a scalar: an array, a block of adjacent values, or ENCODE and DECODE data.
[[gnu::noinline]] Status open_other_file(lub& unit, Direction direction) {
  for_item_info& file = unit.int_file;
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
  if (direction == Direction::input && one_record) {
    char* copy = unit.buf_base;
    for (RunWalk runs(file); !runs.done();) copy = std::ranges::copy(runs.next(), copy).out;
  }
  place_record(unit, unit.buf_base, !one_record);
  return ok;
}

// An array's records go back element by element, as far as output has reached.
[[gnu::noinline]] void copy_out_records(lub& unit) {
  const char* copy = unit.buf_base;
  const char* const end = unit.rec_start + unit.recl;
  for (RunWalk runs(unit.int_file); !runs.done() && copy != end;) {
    const std::span<char> run = runs.next();
    const size_t length = std::min<size_t>(run.size(), end - copy);
    std::memcpy(run.data(), copy, length);
    copy += length;
  }
}

}  // namespace

Status open_internal_file(lub& unit, ItemList& items, Direction direction) {
  for_item_info& file = unit.int_file;
  if (Status s = for__desc_ret_item(items, file)) return s;
  if (unit.buf_base == nullptr || file.length > unit.buf_size) {
    if (Status s = resize_buffer(unit, std::max(file.length, smallest_buffer))) return s;
  }
  if (file.kind != FOR_PASS_STRING) [[unlikely]]
    return open_other_file(unit, direction);

  // A scalar, the most common file, is one record in one piece.
  unit.recl = file.length;
  unit.maxrec = 1;
  unit.write_pending = direction == Direction::output;
  if (!unit.write_pending && file.length != 0)
    std::memcpy(unit.buf_base, file.address, file.length);
  place_record(unit, unit.buf_base, false);
  return ok;
}

bool next_internal_record(lub& unit) {
  if (unit.maxrec > 0) --unit.maxrec;
  if (unit.maxrec == 0) return false;
  place_record(unit, unit.rec_start + unit.recl, true);
  return true;
}

void close_internal_file(lub& unit) {
  if (unit.write_pending) {
    if (unit.int_file.rank == 0) {  // in one piece, as most files are
      const size_t length =
          std::min<size_t>(unit.int_file.length, unit.rec_start + unit.recl - unit.buf_base);
      copy_record_bytes(unit.int_file.address, unit.buf_base, length);
    } else {
      copy_out_records(unit);
    }
    unit.write_pending = false;
  }
  // The buffer and the compiled formats stay with the block for the next statement, at any size.
  unit.rec_start = unit.buf_base;
}

}  // namespace tavrun
