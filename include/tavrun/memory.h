/* ALLOCATE, DEALLOCATE and dynamic COMMON. */
#ifndef TAVRUN_MEMORY_H
#define TAVRUN_MEMORY_H

#include "tavrun/api.h"

/* A DEALLOCATE must say of the storage what its ALLOCATE said: page, sharable, alignment. */
typedef uint32_t for_alloc_flags;
enum {
  FOR_ALLOC_STAT = 0x1, /* a failure is returned; without this it ends the program */
  FOR_ALLOC_NOT_DEALLOCATABLE = 0x4,
  FOR_ALLOC_PAGE_ALIGNED = 0x8,
  FOR_ALLOC_SIZE_OVERFLOWED = 0x10,
  FOR_ALLOC_SHARABLE = 0x20,     /* from the OpenMP run time's heap, unless it must be aligned */
  FOR_ALLOC_ALIGNMENT = 0xF0000, /* log2 of the alignment; 0 for none */
  FOR_ALLOC_ALIGNMENT_SHIFT = 16
};

/* The address of every object of size zero: allocated, but never touched or freed. */
enum { FOR_ZERO_SIZE_ADDRESS = 256 };

typedef struct for_dyncom_entry {
  const char* name; /* must live as long as the program */
  void** slot;      /* receives the block's address */
  int64_t size;     /* in bytes, as this procedure declares it */
} for_dyncom_entry;

/* The dynamic COMMON blocks of one procedure: `count` for_dyncom_entry follow this head. */
typedef struct for_dyncom_list {
  int64_t count;
  const char* procedure;
  uint64_t flags;
} for_dyncom_list;

enum {
  FOR_DYNCOM_FILL = 0x1, /* new blocks are filled with FOR_DYNCOM_FILL_BYTE */
  FOR_DYNCOM_FILL_BYTE = 0x81
};

static_assert(sizeof(for_dyncom_entry) == 24, "for_dyncom_entry is shared with compiled code");
static_assert(sizeof(for_dyncom_list) == 24, "for_dyncom_list is shared with compiled code");

TAVRUN_BEGIN_API

/* Each answers 0 or, under FOR_ALLOC_STAT, a message number. The forms for allocatables first check
 * that the variable is not allocated, or is. DEALLOCATE leaves clearing it to the caller. */
int32_t for_allocate(uint64_t size, void** pointer, for_alloc_flags flags);
int32_t for_alloc_allocatable(uint64_t size, void** pointer, for_alloc_flags flags);
int32_t for_deallocate(void* address, for_alloc_flags flags);
int32_t for_dealloc_allocatable(void* address, for_alloc_flags flags);

/* Multiplies `count` unsigned factors of the product's width. Answers 0, or 1 with nothing stored
 * when a partial product does not fit. The product of no factors is 0. */
int32_t for_check_mult_overflow(uint32_t* product, int32_t count, ...);
int32_t for_check_mult_overflow64(uint64_t* product, int32_t count, ...);

/* Finds or creates each block of the list. A block keeps the size of its first declaration, rounded
 * up to 8 bytes; declaring it larger, or a lack of memory, ends the program. */
void f90_dyncom(const for_dyncom_list* list);

/* The storage of a dynamic COMMON block. A program may define this itself to place its blocks.
 * Answers 0, or 41 with `*size` set to 0. A size of 0 gives a null block. */
int32_t _FTN_ALLOC(void** block, int64_t* size, char* name);

TAVRUN_END_API

#endif /* TAVRUN_MEMORY_H */
