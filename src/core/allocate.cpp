// The ALLOCATE and DEALLOCATE statements.
#include <unistd.h>

#include <cstdarg>
#include <cstdlib>

#include "core/diagnostics.h"
#include "core/ending.h"
#include "core/signal_deferral.h"
#include "platform/hooks.h"
#include "tavrun/memory.h"

namespace tavrun {
namespace {

// Storage is obtained and released here, with entry points for allocatables that add a check on
// null before they call the general ones. The flags choose the heap, so a block must be released
// under the same heap and alignment flags that it was obtained with. An object of size zero gets a
// fixed address that reaches no allocator. Errors return their condition, which goes to
// issue_severe() first unless FOR_ALLOC_STAT is set.
Status fail(Status condition, for_alloc_flags flags) {
  if (!(flags & FOR_ALLOC_STAT)) issue_severe(condition);
  return condition;
}

// Both statements ask this, so a block goes back to the heap that it came from.
bool uses_sharable_heap(for_alloc_flags flags) {
  // Any alignment request rules this heap out. Both hooks must be present, since a block obtained
  // through one is released through the other.
  return (flags & (FOR_ALLOC_SHARABLE | FOR_ALLOC_ALIGNMENT | FOR_ALLOC_PAGE_ALIGNED)) ==
             FOR_ALLOC_SHARABLE &&
         zurt_sharable_malloc && zurt_sharable_free;
}

size_t requested_alignment(for_alloc_flags flags) {
  // The flag field holds an exponent, so 6 asks for 64 bytes, and it takes precedence over page
  // alignment. A result of 1 means no special demand.
  if (flags & FOR_ALLOC_ALIGNMENT)
    return size_t(1) << ((flags & FOR_ALLOC_ALIGNMENT) >> FOR_ALLOC_ALIGNMENT_SHIFT);
  return flags & FOR_ALLOC_PAGE_ALIGNED ? sysconf(_SC_PAGESIZE) : 1;
}

void* get_storage(size_t size, for_alloc_flags flags) {
  const DeferSignals defer;
  const AllocatorCall call;
  if (uses_sharable_heap(flags)) return zurt_sharable_malloc(size);
  const size_t alignment = requested_alignment(flags);
  // malloc() already meets these alignments. Larger powers of two are valid for posix_memalign(),
  // and free() takes blocks from either.
  if (alignment <= alignof(std::max_align_t)) return std::malloc(size);
  void* block = nullptr;
  return posix_memalign(&block, alignment, size) == 0 ? block : nullptr;
}

void release_storage(void* block, for_alloc_flags flags) {
  const DeferSignals defer;
  const AllocatorCall call;
  if (uses_sharable_heap(flags)) return zurt_sharable_free(block);
  std::free(block);
}

// This must not be null, which for_allocate() takes for a failed request and
// for_dealloc_allocatable() for an object that is not allocated.
void* zero_size_address() { return reinterpret_cast<void*>(FOR_ZERO_SIZE_ADDRESS); }

template <typename Unsigned>
bool product_overflows(Unsigned* product, int32_t count, va_list factors) {
  // A count of zero or less gives 0, not the empty product 1. On overflow, as for 65536 times
  // 65536 in 32 bits, `*product` is left unchanged.
  Unsigned running = count > 0 ? 1 : 0;
  for (int32_t i = 0; i < count; ++i) {
    if (__builtin_mul_overflow(running, va_arg(factors, Unsigned), &running)) return true;
  }
  *product = running;
  return false;
}

}  // namespace
}  // namespace tavrun

using namespace tavrun;

int32_t for_allocate(uint64_t size, void** pointer, for_alloc_flags flags) {
  if (flags & FOR_ALLOC_SIZE_OVERFLOWED) return fail(msg::array_size_overflow, flags);
  *pointer = size == 0 ? zero_size_address() : get_storage(size, flags);
  return *pointer ? ok : fail(msg::out_of_memory, flags);
}

int32_t for_alloc_allocatable(uint64_t size, void** pointer, for_alloc_flags flags) {
  return *pointer ? fail(msg::already_allocated, flags) : for_allocate(size, pointer, flags);
}

int32_t for_deallocate(void* address, for_alloc_flags flags) {
  if (flags & FOR_ALLOC_NOT_DEALLOCATABLE) return fail(msg::cannot_deallocate, flags);
  if (address != zero_size_address()) release_storage(address, flags);
  return ok;
}

int32_t for_dealloc_allocatable(void* address, for_alloc_flags flags) {
  // A null address with FOR_ALLOC_NOT_DEALLOCATABLE goes on, so that for_deallocate() reports
  // cannot_deallocate instead.
  if (!address && !(flags & FOR_ALLOC_NOT_DEALLOCATABLE)) return fail(msg::not_allocated, flags);
  return for_deallocate(address, flags);
}

int32_t for_check_mult_overflow(uint32_t* product, int32_t count, ...) {
  va_list factors;
  va_start(factors, count);
  const bool overflows = product_overflows(product, count, factors);
  va_end(factors);
  return overflows;
}

int32_t for_check_mult_overflow64(uint64_t* product, int32_t count, ...) {
  va_list factors;
  va_start(factors, count);
  const bool overflows = product_overflows(product, count, factors);
  va_end(factors);
  return overflows;
}
