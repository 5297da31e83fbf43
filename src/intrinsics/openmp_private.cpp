// A thread's private copy of a shared array: its descriptor, its storage and its values.
#include "core/diagnostics.h"
#include "intrinsics/array_walk.h"
#include "tavrun/openmp_arrays.h"

using namespace tavrun;

namespace {

// A copy that memory could not hold is refused as one that the allocator refused.
size_t private_size(const for_array_descriptor& shared) {
  const size_t size = packed_size(shared);
  if (size > size_t{INT64_MAX}) issue_severe(msg::no_memory_for_array_temporary);
  return size;
}

}  // namespace

void _f90_dope_vector_init(for_array_descriptor* priv, const for_array_descriptor* shared) {
  *priv = *shared;
  priv->base = nullptr;
  priv->offset = 0;
  priv->reserved = int64_t(private_size(*shared));
  int64_t stride = shared->element_length;
  for (int64_t d = 0; d < shared->rank; ++d) {
    priv->dim[d] = shared->dim[d];
    priv->dim[d].stride = stride;
    priv->offset -= stride;
    stride *= shared->dim[d].extent;
  }
}

void* _f90_alloc_private(for_array_descriptor* priv, const for_array_descriptor* shared) {
  _f90_dope_vector_init(priv, shared);
  priv->base = allocate_packed(*shared);
  priv->reserved = shared->reserved;
  return priv->base;
}

void _f90_free_private(for_array_descriptor* priv) { for__free_vm(priv->base); }

void _f90_firstprivate_copy(for_array_descriptor* priv, const for_array_descriptor* shared) {
  array_copy_in(priv->base, *shared);
}

void _f90_lastprivate_copy(const for_array_descriptor* priv, for_array_descriptor* shared) {
  array_copy_out(*shared, priv->base);
}
