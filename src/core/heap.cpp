#include "core/heap.h"

#include <algorithm>
#include <cstdlib>

#include "core/signal_deferral.h"

namespace tavrun {

Status for__get_vm(size_t size, void** block) {
  const DeferSignals defer;
  *block = std::malloc(size);
  return *block ? ok : msg::out_of_memory;
}

Status for__realloc_vm(size_t new_size, void** block) {
  const DeferSignals defer;
  void* moved = std::realloc(*block, std::max<size_t>(new_size, 1));  // a size of 0 would free it
  if (!moved) return msg::out_of_memory;
  *block = moved;
  return ok;
}

void for__free_vm(void* block) {
  const DeferSignals defer;
  std::free(block);
}

}  // namespace tavrun
