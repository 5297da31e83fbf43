/* How compiled code describes an array whose shape is known only at run time. */
#ifndef TAVRUN_ARRAY_DESCRIPTOR_H
#define TAVRUN_ARRAY_DESCRIPTOR_H

#include "tavrun/api.h"

/* Bits of for_array_descriptor.flags. */
enum {
  FOR_ARRAY_DEFINED = 0x1,   /* allocated or associated */
  FOR_ARRAY_CONTIGUOUS = 0x4 /* known to be contiguous, whatever the strides say */
};

typedef struct for_array_dim {
  int64_t extent;      /* number of elements; 0 or less makes the whole array empty */
  int64_t stride;      /* bytes from one element to the next: any value, negative too */
  int64_t lower_bound; /* as declared; plays no part in addressing */
} for_array_dim;

/* The element with the zero-based indices i[d] lies at base + the sum of i[d] * dim[d].stride.
 * In array element order the first index varies fastest. */
typedef struct for_array_descriptor {
  void* base;
  int64_t element_length; /* in bytes */
  int64_t offset;         /* for compiled code's own subscript arithmetic */
  int64_t flags;
  int64_t rank;
  int64_t reserved;
  for_array_dim dim[]; /* `rank` of them */
} for_array_descriptor;

static_assert(sizeof(for_array_dim) == 3 * 8, "a dimension is three words");
static_assert(offsetof(for_array_descriptor, dim) == 6 * 8, "six words precede the dimensions");

#endif /* TAVRUN_ARRAY_DESCRIPTOR_H */
