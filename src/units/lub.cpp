// The memory that a unit control block owns.
#include "units/lub.h"

#include <algorithm>

namespace tavrun {

Status WorkArea::grow(size_t wanted) {
  constexpr size_t smallest = 512;
  // Growing by half keeps repeated small requests cheap: from 1000 bytes, a request for 1001 gives
  // 1500.
  const size_t new_size = std::max({wanted, size + size / 2, smallest});
  if (Status s = reallocate(data, new_size)) return s;
  size = new_size;
  return ok;
}

void free_unit_memory(lub& unit) {
  free_and_clear(unit.buf_base);
  unit.rec_start = nullptr;
  unit.buf_size = 0;
  // A new WorkArea in `lub` must be added here, or its memory is not freed.
  for (WorkArea* area : {&unit.format_area, &unit.text_area, &unit.scratch_area,
                         &unit.int_file_shape, &unit.record_starts}) {
    free_and_clear(area->data);
    area->size = 0;
  }
}

}  // namespace tavrun
