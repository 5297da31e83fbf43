// An array descriptor as compiled code would build it.
#pragma once

#include <cstdint>
#include <vector>

#include "tavrun/array_descriptor.h"

namespace support {

struct Dimension {
  int64_t extent;
  int64_t stride;  // in bytes
  int64_t lower_bound = 1;
};

// Takes exactly the words that its rank needs, so that the sanitizers catch a read beyond them.
class ArrayDescriptor {
 public:
  ArrayDescriptor(const void* base, int64_t element_length, const std::vector<Dimension>& dims,
                  int64_t flags = FOR_ARRAY_DEFINED)
      : words_((sizeof(for_array_descriptor) + dims.size() * sizeof(for_array_dim)) /
               sizeof(int64_t)) {
    for_array_descriptor* array = *this;
    array->base = const_cast<void*>(base);
    array->element_length = element_length;
    array->flags = flags;
    for (auto [extent, stride, lower_bound] : dims) {
      array->dim[array->rank++] = {extent, stride, lower_bound};
    }
  }

  operator for_array_descriptor*() {
    return reinterpret_cast<for_array_descriptor*>(words_.data());
  }
  for_array_descriptor* operator->() { return *this; }
  const std::vector<int64_t>& words() const { return words_; }

 private:
  std::vector<int64_t> words_;
};

}  // namespace support
