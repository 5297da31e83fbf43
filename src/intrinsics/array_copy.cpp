// Copy-in and copy-out of array arguments.
#include "tavrun/array_copy.h"

#include "core/diagnostics.h"
#include "intrinsics/array_walk.h"

namespace tavrun {
namespace {

// Lends a callee packed storage for an array argument. A contiguous array is passed as it stands;
// any other is gathered into a heap temporary, then scattered back and freed. Copy-in and copy-out
// are a pair: the second must get the pointer that the first returned and a descriptor whose base
// has not changed.
bool is_contiguous(const for_array_descriptor& array) {
  if (array.flags & FOR_ARRAY_CONTIGUOUS) return true;
  const for_array_dim* dim = array.dim;
  if (dim[0].stride != array.element_length) return false;
  for (int64_t d = 1; d < array.rank; ++d) {
    // For 4-byte elements and a first extent of 10, the second stride must be 40; a larger one
    // leaves gaps.
    if (dim[d].stride != dim[d - 1].stride * dim[d - 1].extent) return false;
  }
  return true;
}

void require_copyable_rank(const for_array_descriptor& array) {
  if (array.rank >= 1 && array.rank <= FOR_ARRAY_COPY_MAX_RANK) return;
  internal_error("array_descriptor.h", __LINE__);
}

}  // namespace
}  // namespace tavrun

using namespace tavrun;

int32_t for_contig_array(const for_array_descriptor* desc) { return is_contiguous(*desc); }

void* for_array_copy_in(const for_array_descriptor* desc) {
  if (is_contiguous(*desc)) return desc->base;
  require_copyable_rank(*desc);
  void* copy = allocate_packed(*desc);
  if (!copy) issue_severe(msg::no_memory_for_array_temporary);
  array_copy_in(copy, *desc);
  return copy;
}

void for_array_copy_out(void* copy, const for_array_descriptor* desc) {
  // Equal addresses mean that copy-in made no temporary, so there is nothing to scatter, and
  // freeing would release the caller's own array.
  if (copy == desc->base) return;
  require_copyable_rank(*desc);
  array_copy_out(*desc, copy);
  for__free_vm(copy);
}

int32_t for_alloc_copy() { return 0; }
int32_t for_deallocate_all() { return 0; }
