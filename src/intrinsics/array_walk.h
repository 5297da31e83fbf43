// The walk over the elements of a described array, and the copies to and from packed storage.
#pragma once

#include <algorithm>
#include <cstdint>
#include <span>

#include "core/heap.h"
#include "tavrun/array_descriptor.h"

namespace tavrun {

using Dimensions = std::span<const for_array_dim>;

inline Dimensions dimensions_of(const for_array_descriptor& array) {
  return {array.dim, array.rank > 0 ? size_t(array.rank) : 0};
}

// 1 for a scalar; 0 when any extent is 0 or negative.
inline size_t element_count(const for_array_descriptor& array) {
  size_t count = 1;
  for (const for_array_dim& dim : dimensions_of(array)) count *= dim.extent > 0 ? dim.extent : 0;
  return count;
}

// The bytes of a packed copy, or SIZE_MAX when the extents and the element length multiply to more
// than memory could hold: no allocation succeeds then, where a wrapped product would. The count of
// elements may wrap by itself, so each extent is checked here, and one of 0 makes any array empty.
inline size_t packed_size(const for_array_descriptor& array) {
  const Dimensions dims = dimensions_of(array);
  if (std::ranges::any_of(dims, [](const for_array_dim& dim) { return dim.extent <= 0; })) return 0;
  auto size = size_t(array.element_length);
  for (const for_array_dim& dim : dims) {
    if (__builtin_mul_overflow(size, size_t(dim.extent), &size)) return SIZE_MAX;
  }
  return size;
}

// Room from malloc for a packed copy. Null only for lack of memory: an empty array has an address.
inline void* allocate_packed(const for_array_descriptor& array) {
  const size_t size = packed_size(array);
  return size == SIZE_MAX ? nullptr : allocate<char>(std::max<size_t>(size, 1));
}

// Elements that are consecutive in array element order and evenly spaced in memory.
struct ElementRun {
  char* first;
  int64_t count;
  int64_t stride;

  char* operator[](int64_t index) const { return first + index * stride; }
};

// Visits `run` at each of the places that the dimensions `outer`, one or more, step it to.
template <typename Visit>
void repeat_run(ElementRun run, Dimensions outer, Visit& visit) {
  const ElementRun starts = {run.first, outer.back().extent, outer.back().stride};
  const Dimensions inner = outer.first(outer.size() - 1);
  for (int64_t i = 0; i < starts.count; ++i) {
    run.first = starts[i];
    if (inner.empty()) {
      visit(run);
    } else {
      repeat_run(run, inner, visit);
    }
  }
}

// Hands the elements of an array of the given shape at `base` to `visit(ElementRun)`, in array
// element order. Runs are as long as the strides allow: a packed array is a single run.
template <typename Visit>
void for_each_run(const for_array_descriptor& shape, void* base, Visit visit) {
  if (element_count(shape) == 0) return;
  Dimensions outer = dimensions_of(shape);
  ElementRun run = {static_cast<char*>(base), 1, 0};
  for (; !outer.empty(); outer = outer.subspan(1)) {
    const for_array_dim& dim = outer.front();
    if (run.count == 1) run.stride = dim.stride;
    if (dim.stride != run.stride * run.count) return repeat_run(run, outer, visit);
    run.count *= dim.extent;
  }
  visit(run);
}

template <typename Visit>
void for_each_element(const for_array_descriptor& shape, void* base, Visit visit) {
  for_each_run(shape, base, [&](ElementRun run) {
    for (int64_t i = 0; i < run.count; ++i) visit(run[i]);
  });
}

// Copy every element of `array` to, and from, consecutive places at `packed`.
void array_copy_in(void* packed, const for_array_descriptor& array);
void array_copy_out(const for_array_descriptor& array, void* packed);

}  // namespace tavrun
