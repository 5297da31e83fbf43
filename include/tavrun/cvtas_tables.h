/* The read-only tables of the binary/decimal engine.
 *
 * A power of ten is 0.m * 2^b: a mantissa m with its top bit set, rounded to nearest, and beside it
 * in the _bexp table the exponent b. A 128-bit mantissa has its low word first. The tiny and huge
 * tables hold scattered negative and positive powers. Their maps have an entry for every eight
 * exponents, at |e| / 8: the first tiny power at or beyond the block's start, or the last huge
 * power at or before it. */
#ifndef TAVRUN_CVTAS_TABLES_H
#define TAVRUN_CVTAS_TABLES_H

#include "tavrun/api.h"

/* The magnitude of a power, shifted left by CVTAS_MAP_INDEX_BITS, plus its index in the table. */
typedef uint16_t cvtas_pten_map_entry;
#define CVTAS_MAP_INDEX_BITS 5

/* The library computes each table as a record that wraps the array declared here. */
#ifndef CVTAS_DEFINING_TABLES
TAVRUN_BEGIN_API

extern const uint64_t cvtas_pten_word[20]; /* 10^0 to 10^19 */

extern const double cvtas_pten_t[95]; /* 10^-47 to 10^47 */
extern const double cvtas_tiny_pten_t[17];
extern const cvtas_pten_map_entry cvtas_tiny_pten_t_map[41];
extern const double cvtas_huge_pten_t[15];
extern const cvtas_pten_map_entry cvtas_huge_pten_t_map[40];

extern const uint64_t cvtas_pten_64[95]; /* 10^-47 to 10^47 */
extern const int16_t cvtas_pten_64_bexp[95];
extern const uint64_t cvtas_tiny_pten_64[15];
extern const int16_t cvtas_tiny_pten_64_bexp[15];
extern const cvtas_pten_map_entry cvtas_tiny_pten_64_map[50];
extern const uint64_t cvtas_huge_pten_64[13];
extern const int16_t cvtas_huge_pten_64_bexp[13];
extern const cvtas_pten_map_entry cvtas_huge_pten_64_map[45];

extern const uint64_t cvtas_pten_128[27][2]; /* 10^-27 to 10^-1 */
extern const int16_t cvtas_pten_128_bexp[27];
extern const uint64_t cvtas_tiny_pten_128[10][2];
extern const int16_t cvtas_tiny_pten_128_bexp[10];
extern const cvtas_pten_map_entry cvtas_tiny_pten_128_map[67];
extern const uint64_t cvtas_huge_pten_128[10][2];
extern const int16_t cvtas_huge_pten_128_bexp[10];
extern const cvtas_pten_map_entry cvtas_huge_pten_128_map[68];
extern const uint64_t cvtas_tiny_tiny_pten_128[4][2]; /* 10^-512, -1024, -2048, -4096 */
extern const int16_t cvtas_tiny_tiny_pten_128_bexp[4];
extern const uint64_t cvtas_huge_huge_pten_128[4][2]; /* 10^512, 1024, 2048, 4096 */
extern const int16_t cvtas_huge_huge_pten_128_bexp[4];

/* +0, -0, +NaN, -NaN, +Infinity and -Infinity. The doubles go on with 2^-53 and the limits at which
 * a single overflows, turns subnormal and underflows. */
extern const float cvtas_globals_s[6];
extern const double cvtas_globals_t[10];
extern const __float128 cvtas_globals_x[6];

TAVRUN_END_API
#endif

#endif /* TAVRUN_CVTAS_TABLES_H */
