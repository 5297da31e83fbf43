/* Passing an array that may have gaps to a procedure that expects contiguous storage. */
#ifndef TAVRUN_ARRAY_COPY_H
#define TAVRUN_ARRAY_COPY_H

#include "tavrun/array_descriptor.h"

enum { FOR_ARRAY_COPY_MAX_RANK = 7 };

TAVRUN_BEGIN_API

/* 1 when the array is flagged contiguous or its strides leave no gaps, else 0. */
int32_t for_contig_array(const for_array_descriptor* desc);

/* The address to pass: the array's own when it is contiguous, else that of a packed copy. Never
 * fails: lack of memory is message 718, and copying a rank outside 1 to 7 is message 8. */
void* for_array_copy_in(const for_array_descriptor* desc);

/* Takes what for_array_copy_in gave for `desc`. A packed copy is written back and freed. */
void for_array_copy_out(void* copy, const for_array_descriptor* desc);

/* Both return 0 and read no argument. */
int32_t for_alloc_copy(void);
int32_t for_deallocate_all(void);

TAVRUN_END_API

#endif /* TAVRUN_ARRAY_COPY_H */
