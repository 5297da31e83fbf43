// The library's own use of the heap. A signal that arrives inside the allocator is held back until
// the call returns, so that the handler never sees a unit whose buffer is on the move. In the
// handler itself every request fails and nothing is freed. A thread that has stopped the I/O thread
// takes storage of the end's own, which no lock guards, and frees nothing.
#pragma once

#include <cstddef>

#include "core/status.h"

namespace tavrun {

// Each answers ok or msg::out_of_memory. A failed get leaves null, a failed realloc the old block.
// A realloc that cannot grow the block in place or by moving it takes a new one and copies.
Status for__get_vm(size_t size, void** block);
Status for__realloc_vm(size_t new_size, void** block);
void for__free_vm(void* block);

// Room for `count` objects, not initialised; null when there is no memory.
template <typename T>
T* allocate(size_t count = 1) {
  size_t size = 0;
  void* block = nullptr;
  if (!__builtin_mul_overflow(count, sizeof(T), &size)) for__get_vm(size, &block);
  return static_cast<T*>(block);
}

// Gives `block`, which may be null, room for `count` objects. It is unchanged on failure.
template <typename T>
[[nodiscard]] Status reallocate(T*& block, size_t count) {
  size_t size = 0;
  if (__builtin_mul_overflow(count, sizeof(T), &size)) return msg::out_of_memory;
  void* moved = block;
  if (Status s = for__realloc_vm(size, &moved)) return s;
  block = static_cast<T*>(moved);
  return ok;
}

template <typename T>
void free_and_clear(T*& block) {
  for__free_vm(block);
  block = nullptr;
}

// Owns one heap block until the end of its scope.
template <typename T>
class HeapBlock {
 public:
  explicit HeapBlock(size_t count) : block_(allocate<T>(count)) {}
  HeapBlock(const HeapBlock&) = delete;
  HeapBlock& operator=(const HeapBlock&) = delete;
  ~HeapBlock() { for__free_vm(block_); }

  explicit operator bool() const { return block_ != nullptr; }
  T* get() const { return block_; }

 private:
  T* block_;
};

}  // namespace tavrun
