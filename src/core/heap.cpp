#include "core/heap.h"

#include <malloc.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "core/ending.h"
#include "core/signal_deferral.h"

namespace tavrun {

Status for__get_vm(size_t size, void** block) {
  const DeferSignals defer;
  const AllocatorCall call;
  *block = handling_signal ? nullptr : std::malloc(size);
  return *block ? ok : msg::out_of_memory;
}

// A heap too fragmented to grow a block may still have one of the new size elsewhere.
Status for__realloc_vm(size_t new_size, void** block) {
  const DeferSignals defer;
  const AllocatorCall call;
  if (handling_signal) return msg::out_of_memory;
  new_size = std::max<size_t>(new_size, 1);  // a size of 0 would free it
  void* moved = std::realloc(*block, new_size);
  if (!moved && *block && (moved = std::malloc(new_size))) {
    std::memcpy(moved, *block, std::min(new_size, malloc_usable_size(*block)));
    std::free(*block);
  }
  if (!moved) return msg::out_of_memory;
  *block = moved;
  return ok;
}

void for__free_vm(void* block) {
  const DeferSignals defer;
  const AllocatorCall call;
  if (!handling_signal) std::free(block);
}

}  // namespace tavrun
