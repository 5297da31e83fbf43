/* The C types of the REAL and COMPLEX kinds that have no standard name, named by size in bytes. */
#ifndef TAVRUN_REAL_KINDS_H
#define TAVRUN_REAL_KINDS_H

#include "tavrun/api.h"

/* IEEE binary128. By value it travels in one SSE register; by address it need not be aligned. */
typedef __float128 for_real16;

/* The real part, then the imaginary part. */
typedef _Complex float for_complex8;
typedef _Complex double for_complex16;
typedef _Complex float for_complex32 __attribute__((mode(TC)));

static_assert(sizeof(for_complex32) == 2 * sizeof(for_real16), "a pair of binary128 values");

#endif /* TAVRUN_REAL_KINDS_H */
