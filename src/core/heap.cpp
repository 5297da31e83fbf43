#include "core/heap.h"

#include <cstdlib>

namespace tavrun {

Status for__get_vm(size_t size, void** block) {
  *block = std::malloc(size);
  return *block ? ok : msg::out_of_memory;
}

Status for__realloc_vm(size_t new_size, void** block) {
  void* moved = std::realloc(*block, new_size);
  if (!moved) return msg::out_of_memory;
  *block = moved;
  return ok;
}

void for__free_vm(void* block) { std::free(block); }

}  // namespace tavrun
