/* A thread's private copy of an array named in an OpenMP PRIVATE, FIRSTPRIVATE, LASTPRIVATE or
 * REDUCTION clause. The copy is always packed. Nothing here locks: calls that write to the same
 * shared array must not overlap. */
#ifndef TAVRUN_OPENMP_ARRAYS_H
#define TAVRUN_OPENMP_ARRAYS_H

#include "tavrun/array_descriptor.h"

typedef enum for_reduction_type {
  FOR_REDUCE_LOGICAL1 = 1, /* MAX and MIN order LOGICAL values as unsigned integers */
  FOR_REDUCE_INTEGER1 = 2,
  FOR_REDUCE_LOGICAL2 = 3,
  FOR_REDUCE_INTEGER2 = 4,
  FOR_REDUCE_LOGICAL4 = 5,
  FOR_REDUCE_INTEGER4 = 6,
  FOR_REDUCE_LOGICAL8 = 7,
  FOR_REDUCE_INTEGER8 = 8,
  FOR_REDUCE_REAL4 = 9,
  FOR_REDUCE_REAL8 = 10,
  FOR_REDUCE_REAL16 = 13,
  FOR_REDUCE_COMPLEX8 = 20, /* complex types are named by their whole size in bytes */
  FOR_REDUCE_COMPLEX16 = 21,
  FOR_REDUCE_COMPLEX32 = 23
} for_reduction_type;

typedef enum for_reduction_op {
  /* For every type. Integers wrap. */
  FOR_REDUCE_ADD = 1,
  FOR_REDUCE_MULTIPLY = 2,
  FOR_REDUCE_SUBTRACT = 3, /* shared minus private */
  /* Not for complex types. The real identities are -HUGE and HUGE, not infinities. */
  FOR_REDUCE_MAX = 4,
  FOR_REDUCE_MIN = 5,
  /* For integer and logical types, on all the stored bits. */
  FOR_REDUCE_AND = 6, /* as IAND, but with the identity 1 */
  FOR_REDUCE_OR = 7,
  FOR_REDUCE_IAND = 8,
  FOR_REDUCE_IOR = 9,
  FOR_REDUCE_IEOR = 10,
  FOR_REDUCE_XOR = 11,
  FOR_REDUCE_EQV = 12, /* 1 when equal as stored, else 0 */
  FOR_REDUCE_NEQV = 13
} for_reduction_op;

TAVRUN_BEGIN_API

/* Makes `priv` describe a packed array of the shape of `shared`, with `offset` minus the sum of
 * its strides. The caller supplies the storage: `base` is null and `reserved` its size in bytes. */
void _f90_dope_vector_init(for_array_descriptor* priv, const for_array_descriptor* shared);

/* The same with storage from malloc, which is also the result (null when there is no memory).
 * `reserved` is that of `shared`. */
void* _f90_alloc_private(for_array_descriptor* priv, const for_array_descriptor* shared);
void _f90_free_private(for_array_descriptor* priv);

/* Copy every element into the private copy, and back. Only the strides say where elements are. */
void _f90_firstprivate_copy(for_array_descriptor* priv, const for_array_descriptor* shared);
void _f90_lastprivate_copy(const for_array_descriptor* priv, for_array_descriptor* shared);

/* Fill the private copy with the operator's identity, and combine it into the shared array. Both
 * abort the process on an unknown code or an operator that the type does not have. */
void _f90_reduction_init(for_array_descriptor* priv, int32_t op, int32_t type);
void _f90_reduction_final(for_array_descriptor* shared, const for_array_descriptor* priv,
                          int32_t op, int32_t type);

TAVRUN_END_API

#endif /* TAVRUN_OPENMP_ARRAYS_H */
