#include "core/heap.h"

#include <malloc.h>
#include <sys/mman.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "core/ending.h"
#include "core/signal_deferral.h"

namespace tavrun {
namespace {

// Storage for the thread that has stopped the I/O thread, which may have stopped holding the
// allocator's lock. It is mapped at the first request, its pages are touched only as they are
// handed out, and nothing in it is given back: the process is ending, and should the end be given
// back, its blocks stay with the units that took them. Only the owner of the end hands it out;
// other threads only ask whether a block lies in it.
constexpr size_t end_storage_size = size_t(256) << 20;
constexpr size_t end_alignment = 16;  // as the C library's; each block's size lies before it

// Every heap call reads it, and only an end writes it: a line of its own keeps statements' stores
// from taking that line away from the readers.
struct alignas(64) EndStorage {
  std::atomic<char*> base = nullptr;
  std::atomic<size_t> used = 0;
};
constinit EndStorage end_storage;

bool is_end_storage(const void* block) {
  const auto offset =
      uintptr_t(block) - uintptr_t(end_storage.base.load(std::memory_order_relaxed));
  return offset < end_storage.used.load(std::memory_order_relaxed);
}

void* take_end_storage(size_t size) {
  char* base = end_storage.base.load(std::memory_order_relaxed);
  if (base == nullptr) {
    void* mapping = mmap(nullptr, end_storage_size, PROT_READ | PROT_WRITE,
                         MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (mapping == MAP_FAILED) return nullptr;
    end_storage.base.store(base = static_cast<char*>(mapping), std::memory_order_relaxed);
  }
  const size_t used = end_storage.used.load(std::memory_order_relaxed);
  if (size > end_storage_size / 2) return nullptr;
  const size_t room = end_alignment + (size + end_alignment - 1) / end_alignment * end_alignment;
  if (room > end_storage_size - used) return nullptr;
  char* block = base + used + end_alignment;
  std::memcpy(block - sizeof size, &size, sizeof size);
  end_storage.used.store(used + room, std::memory_order_relaxed);
  return block;
}

size_t usable_size(void* block) {
  if (!is_end_storage(block)) return malloc_usable_size(block);
  size_t size = 0;
  std::memcpy(&size, static_cast<char*>(block) - sizeof size, sizeof size);
  return size;
}

// A block of the end's storage, and one that the allocator may not be asked about, stays where it
// is.
bool keeps_block(void* block) {
  return handling_signal || for__stopped_io_thread || is_end_storage(block);
}

void* new_block(size_t size) {
  return for__stopped_io_thread ? take_end_storage(size) : std::malloc(size);
}

}  // namespace

Status for__get_vm(size_t size, void** block) {
  const DeferSignals defer;
  const AllocatorCall call;
  *block = handling_signal ? nullptr : new_block(size);
  return *block ? ok : msg::out_of_memory;
}

// A heap too fragmented to grow a block may still have one of the new size elsewhere.
Status for__realloc_vm(size_t new_size, void** block) {
  const DeferSignals defer;
  const AllocatorCall call;
  if (handling_signal) return msg::out_of_memory;
  new_size = std::max<size_t>(new_size, 1);  // a size of 0 would free it
  const bool by_the_allocator = !for__stopped_io_thread && !is_end_storage(*block);
  void* moved = by_the_allocator ? std::realloc(*block, new_size) : nullptr;
  if (!moved && (*block || !by_the_allocator) && (moved = new_block(new_size)) && *block) {
    std::memcpy(moved, *block, std::min(new_size, usable_size(*block)));
    if (!keeps_block(*block)) std::free(*block);
  }
  if (!moved) return msg::out_of_memory;
  *block = moved;
  return ok;
}

void for__free_vm(void* block) {
  const DeferSignals defer;
  const AllocatorCall call;
  if (!keeps_block(block)) std::free(block);
}

}  // namespace tavrun
