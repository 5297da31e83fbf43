/* Three independent random-number generators. Their sequences are fixed to the bit, because
 * programs reproduce their results from a seed. The seeds are process-wide and unguarded. */
#ifndef TAVRUN_RANDOM_H
#define TAVRUN_RANDOM_H

#include "tavrun/real_kinds.h"

typedef double for_real8x2 __attribute__((vector_size(16)));
typedef float for_real4x4 __attribute__((vector_size(16)));
typedef int64_t for_mask8x2 __attribute__((vector_size(16)));
typedef int32_t for_mask4x4 __attribute__((vector_size(16)));

TAVRUN_BEGIN_API

/* RANDOM_NUMBER: values between 0 and 1, both excluded. All kinds draw on one sequence. */
float for_random_number_single(void);
double for_random_number(void);
void for_random_number_quad(for_real16* result);

/* The next values of that sequence, in lane order. With a mask only the lanes whose top bit is set
 * draw a value; the others get 0. */
for_real4x4 for_simd_random_number_single(void);
for_real4x4 for_simd_random_number_single_mask(for_mask4x4 mask);
for_real8x2 for_simd_random_number(void);
for_real8x2 for_simd_random_number_mask(for_mask8x2 mask);

/* RANDOM_SEED. The seed is two integers. PUT brings any values into range; given null, it seeds
 * from the clock. */
int32_t for_random_seed_bit_size(void);
void for_random_seed_put(const int32_t* seeds);
void for_random_seed_get(int32_t* seeds);

/* RAN, in [0, 1), and RANDU with its function forms. The caller's variables are the whole state. */
float for_ran_(int32_t* seed);
void for_randu_(int16_t* high, int16_t* low, float* result);
float for_iran2_(int16_t* high, int16_t* low);
float for_jran2_(int16_t* high, int16_t* low);

/* The portability generator: seed = seed * 48271 mod 2147483647. */
extern int32_t _FFrseed;       /* the current seed, at first 1 */
extern int32_t _FFrorigseed;   /* the seed last set */
extern int32_t _FFrandom_lock; /* 1 while _FFrseed is being updated; nothing waits on it */

int32_t __FFirand(void); /* IRAND: the next seed */
double __FFdrand(void);  /* DRAND: the next seed over the modulus */
float __FFfrand(void);   /* FRAND: the same, always below 1 */
void random_(float* result);
float for_ranf_s1(void); /* RANF: the next seed, or the next four, not scaled */
for_real4x4 for_ranf_v4(void);

enum { FOR_SEED_FROM_CLOCK = -1 };
void seed_(const int32_t* seed); /* SEED: a seed, or FOR_SEED_FROM_CLOCK */
void __FFsetseed(int32_t seed);
int32_t __FFgetseed(void);
void __FFresetseed(void); /* back to the seed last set */

TAVRUN_END_API

#endif /* TAVRUN_RANDOM_H */
