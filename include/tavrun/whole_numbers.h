/* The intrinsics that round a real value to a whole number: CEILING, FLOOR, AINT, ANINT, NINT and
 * INT. The letters b, h, i and k name integer results of 1, 2, 4 and 8 bytes. */
#ifndef TAVRUN_WHOLE_NUMBERS_H
#define TAVRUN_WHOLE_NUMBERS_H

#include "tavrun/real_kinds.h"

TAVRUN_BEGIN_API

/* CEILING and FLOOR. A result that does not fit is the most negative value of its kind. So is that
 * of a NaN, except that it is 0 as INTEGER(2). */
int16_t for_ceilh4_v(float x), for_ceilh8_v(double x);
int32_t for_ceil4_v(float x), for_ceil8_v(double x);
int64_t for_ceilk4_v(float x), for_ceilk8_v(double x);
int16_t for_floorh4_v(float x), for_floorh8_v(double x);
int32_t for_floor4_v(float x), for_floor8_v(double x);
int64_t for_floork4_v(float x), for_floork8_v(double x);

/* AINT. A zero result has the sign of x. */
float r_int(const float* x);
float r_int_val(float x);
double d_int(const double* x);
double d_int_val(double x);
void a_intq(for_real16* result, const for_real16* x);
void f_lqint(for_real16* result, const for_real16* x);

/* AINT. A zero result is +0. */
float for_r_int_a(const float* x);
float for_r_int_v(float x);
float for_r_dint_a(const double* x);
double for_d_int_a(const double* x);
double for_d_int_v(double x);

/* ANINT, exact: halves go away from zero in every rounding direction, and the sign is kept. */
float r_nint(const float* x);
float f_lanint_val(float x);
double d_nint(const double* x);
double f_ldnint_val(double x);
void a_nintq(for_real16* result, const for_real16* x);
void f_lqnint(for_real16* result, const for_real16* x);

/* ANINT as the floor of |x| + 0.5, the sum being rounded to REAL(8) first. A zero result is +0. */
float for_r_nint_a(const float* x);
float for_r_nint_v(float x);
float for_r_dnint_a(const double* x);
double for_d_nint_a(const double* x);
double for_d_nint_v(double x);

/* NINT, and INT of REAL(16): the low bytes of the INTEGER(8) result. The h entries of REAL(16)
 * return four bytes. */
int8_t b_nint(const float* x);
int8_t b_dnnt(const double* x);
int16_t h_nint(const float* x);
int16_t h_dnnt(const double* x);
int32_t i_nint(const float* x);
int32_t i_dnnt(const double* x);
int64_t k_nint(const float* x);
int64_t k_dnnt(const double* x);
void f_qnint(int32_t* result, const for_real16* x);
int32_t h_iqnint(const for_real16* x);
int32_t for_h_qint_a(const for_real16* x);
int32_t i_iqnint(const for_real16* x);
int32_t for_i_qint_a(const for_real16* x);
int64_t k_iqnint(const for_real16* x);
int64_t for_k_qint_a(const for_real16* x);

TAVRUN_END_API

#endif /* TAVRUN_WHOLE_NUMBERS_H */
