/* Bit intrinsics and integer functions for every kind. Bit 0 is the least significant, and all the
 * arguments of an entry have its kind. Every argument value has a defined answer. */
#ifndef TAVRUN_BITS_H
#define TAVRUN_BITS_H

#include "tavrun/api.h"

TAVRUN_BEGIN_API

extern const uint64_t for_bit_mask[65];       /* entry n has its low n bits set */
extern const uint32_t For__Popcnt_Table[256]; /* the number of bits set in each byte value */

/* IBITS; i itself when the field does not lie within it. */
int16_t for_iibits(const int16_t* i, const int16_t* pos, const int16_t* len);
int32_t for_jibits(const int32_t* i, const int32_t* pos, const int32_t* len);
int64_t for_kibits(const int64_t* i, const int64_t* pos, const int64_t* len);

/* IBSET, IBCLR and BTEST (-1 or 0); 0 when i has no such bit. */
int16_t for_iibset(const int16_t* i, const int16_t* pos);
int32_t for_jibset(const int32_t* i, const int32_t* pos);
int64_t for_kibset(const int64_t* i, const int64_t* pos);
int16_t for_iibclr(const int16_t* i, const int16_t* pos);
int32_t for_jibclr(const int32_t* i, const int32_t* pos);
int64_t for_kibclr(const int64_t* i, const int64_t* pos);
int16_t for_bitest(const int16_t* i, const int16_t* pos);
int32_t for_bjtest(const int32_t* i, const int32_t* pos);
int64_t for_bktest(const int64_t* i, const int64_t* pos);

/* ISHFT: logical, to the left for a positive count; 0 from the width on. */
int16_t for_iishft(const int16_t* i, const int16_t* shift);
int32_t for_jishft(const int32_t* i, const int32_t* shift);
int64_t for_kishft(const int64_t* i, const int64_t* shift);

/* ISHFTC: rotates the low `size` bits by any count; i itself unless 1 <= size <= width. */
int8_t for_i1shftc(const int8_t* i, const int8_t* shift, const int8_t* size);
int16_t for_iishftc(const int16_t* i, const int16_t* shift, const int16_t* size);
int32_t for_jishftc(const int32_t* i, const int32_t* shift, const int32_t* size);
int64_t for_kishftc(const int64_t* i, const int64_t* shift, const int64_t* size);

/* MVBITS; does nothing unless both fields lie within their integers. */
void for_bmvbits(const int8_t* from, const int8_t* frompos, const int8_t* len, int8_t* to,
                 const int8_t* topos);
void for_imvbits(const int16_t* from, const int16_t* frompos, const int16_t* len, int16_t* to,
                 const int16_t* topos);
void for_jmvbits(const int32_t* from, const int32_t* frompos, const int32_t* len, int32_t* to,
                 const int32_t* topos);
void for_kmvbits(const int64_t* from, const int64_t* frompos, const int64_t* len, int64_t* to,
                 const int64_t* topos);

/* TRAILZ and LEADZ; the width for 0. */
int8_t for_i1trailz(int8_t i);
int16_t for_iitrailz(int16_t i);
int32_t for_jitrailz(int32_t i);
int64_t for_kitrailz(int64_t i);
int8_t for_i1leadz(int8_t i);
int16_t for_iileadz(int16_t i);
int32_t for_jileadz(int32_t i);
int64_t for_kileadz(int64_t i);

/* ILEN: the bits that i needs, not counting its sign. */
int8_t for_i1ilen(int8_t i);
int16_t for_iiilen(int16_t i);
int32_t for_jiilen(int32_t i);
int64_t for_kiilen(int64_t i);

/* POPCNT, and POPPAR (1 or 0). */
int8_t for_i1popcnt(int8_t i);
int16_t for_iipopcnt(int16_t i);
int32_t for_jipopcnt(int32_t i);
int64_t for_kipopcnt(int64_t i);
int8_t for_i1poppar(int8_t i);
int16_t for_iipoppar(int16_t i);
int32_t for_jipoppar(int32_t i);
int64_t for_kipoppar(int64_t i);

/* The entries below take every argument by address, and the letters b, h, i and k stand for 1, 2, 4
 * and 8 bytes. They may set errno and never clear it. */

/* ABS, DIM and SIGN. A result that does not fit wraps. */
int8_t b_abs(const int8_t* a);
int16_t h_abs(const int16_t* a);
int32_t i_abs(const int32_t* a);
int64_t k_abs(const int64_t* a);
int8_t b_dim(const int8_t* a, const int8_t* b);
int16_t h_dim(const int16_t* a, const int16_t* b);
int32_t i_dim(const int32_t* a, const int32_t* b);
int64_t k_dim(const int64_t* a, const int64_t* b);
int8_t b_sign(const int8_t* a, const int8_t* b);
int16_t h_sign(const int16_t* a, const int16_t* b);
int32_t i_sign(const int32_t* a, const int32_t* b);
int64_t k_sign(const int64_t* a, const int64_t* b);

/* MOD. A zero divisor raises the processor's divide fault, SIGFPE. */
int8_t b_mod(const int8_t* a, const int8_t* b);
int16_t h_mod(const int16_t* a, const int16_t* b);
int32_t i_mod(const int32_t* a, const int32_t* b);
int64_t k_mod(const int64_t* a, const int64_t* b);

/* IAND, IEOR, IOR and NOT. */
int8_t b_iand(const int8_t* a, const int8_t* b);
int16_t h_iand(const int16_t* a, const int16_t* b);
int32_t i_iand(const int32_t* a, const int32_t* b);
int64_t k_iand(const int64_t* a, const int64_t* b);
int8_t b_ieor(const int8_t* a, const int8_t* b);
int16_t h_ieor(const int16_t* a, const int16_t* b);
int32_t i_ieor(const int32_t* a, const int32_t* b);
int64_t k_ieor(const int64_t* a, const int64_t* b);
int8_t b_ior(const int8_t* a, const int8_t* b);
int16_t h_ior(const int16_t* a, const int16_t* b);
int32_t i_ior(const int32_t* a, const int32_t* b);
int64_t k_ior(const int64_t* a, const int64_t* b);
int8_t b_not(const int8_t* a);
int16_t h_not(const int16_t* a);
int32_t i_not(const int32_t* a);
int64_t k_not(const int64_t* a);

/* BTEST (1 or 0) and IBSET. A negative position gives 0 and EDOM, one above 64 gives 0 and ERANGE.
 * Other positions beyond the width test as 0 and set nothing. */
int8_t b_btest(const int8_t* i, const int8_t* pos);
int16_t h_btest(const int16_t* i, const int16_t* pos);
int32_t i_btest(const int32_t* i, const int32_t* pos);
int64_t k_btest(const int64_t* i, const int64_t* pos);
int8_t b_ibset(const int8_t* i, const int8_t* pos);
int16_t h_ibset(const int16_t* i, const int16_t* pos);
int32_t i_ibset(const int32_t* i, const int32_t* pos);
int64_t k_ibset(const int64_t* i, const int64_t* pos);

/* IBCLR; i itself when it has no such bit. Only b_ibclr sets errno: EDOM for a negative position,
 * EINVAL for an absent (null) one. */
int8_t b_ibclr(const int8_t* i, const int8_t* pos);
int16_t h_ibclr(const int16_t* i, const int16_t* pos);
int32_t i_ibclr(const int32_t* i, const int32_t* pos);
int64_t k_ibclr(const int64_t* i, const int64_t* pos);

/* IBITS; bits beyond the width are 0. A negative position or a length below 1 gives 0 and, except
 * in b_ibits, EDOM. */
int8_t b_ibits(const int8_t* i, const int8_t* pos, const int8_t* len);
int8_t f_ibits1(const int8_t* i, const int8_t* pos, const int8_t* len);
int16_t f_ibits2(const int16_t* i, const int16_t* pos, const int16_t* len);
int64_t k_ibits(const int64_t* i, const int64_t* pos, const int64_t* len);

/* ISHFT and ISHFTC, as above. */
int8_t b_ishft(const int8_t* i, const int8_t* shift);
int16_t h_ishft(const int16_t* i, const int16_t* shift);
int32_t i_ishft(const int32_t* i, const int32_t* shift);
int64_t k_ishft(const int64_t* i, const int64_t* shift);
int8_t b_ishftc(const int8_t* i, const int8_t* shift, const int8_t* size);
int16_t h_ishftc(const int16_t* i, const int16_t* shift, const int16_t* size);
int32_t i_ishftc(const int32_t* i, const int32_t* shift, const int32_t* size);
int64_t k_ishftc(const int64_t* i, const int64_t* shift, const int64_t* size);

TAVRUN_END_API

#endif /* TAVRUN_BITS_H */
