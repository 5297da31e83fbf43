/* The mathematical intrinsics of every REAL and COMPLEX kind.
 *
 * A name is for_<kind of result>_<function>_<form>. The kinds are r, d and q for REAL of 4, 8 and
 * 16 bytes and c, cd and cq for COMPLEX of 8, 16 and 32 bytes. Form a takes every argument by
 * address and stores a REAL(16) or COMPLEX result through the first; form v takes and returns
 * values; form av is form a with the integer by value. Unless a comment says more, an entry gives
 * what the C function of that name gives. */
#ifndef TAVRUN_MATH_FUNCTIONS_H
#define TAVRUN_MATH_FUNCTIONS_H

#include "tavrun/real_kinds.h"

TAVRUN_BEGIN_API

typedef float for_r_function(const float* x);
typedef double for_d_function(const double* x);
typedef void for_q_function(for_real16* result, const for_real16* x);
typedef void for_c_function(for_complex8* result, const for_complex8* z);
typedef void for_cd_function(for_complex16* result, const for_complex16* z);
typedef void for_cq_function(for_complex32* result, const for_complex32* z);

typedef float for_r_operation(const float* a, const float* b);
typedef double for_d_operation(const double* a, const double* b);
typedef void for_q_operation(for_real16* result, const for_real16* a, const for_real16* b);

/* Trigonometry in radians. ATAN2 takes y, then x. */
for_r_function for_r_sin_a, for_r_cos_a, for_r_tan_a, for_r_cotan_a, for_r_asin_a, for_r_acos_a,
    for_r_atan_a;
for_d_function for_d_sin_a, for_d_cos_a, for_d_tan_a, for_d_cotan_a, for_d_asin_a, for_d_acos_a,
    for_d_atan_a;
for_q_function for_q_sin_a, for_q_cos_a, for_q_tan_a, for_q_cotan_a, for_q_asin_a, for_q_acos_a,
    for_q_atan_a;
for_q_function for_q_cot_a;
for_r_operation for_r_atan2_a;
for_d_operation for_d_atan2_a;
for_q_operation for_q_atan2_a;
for_c_function for_c_sin_a, for_c_cos_a, for_c_tan_a;
for_cd_function for_cd_sin_a, for_cd_cos_a, for_cd_tan_a;
for_cq_function for_cq_sin_a, for_cq_cos_a, for_cq_tan_a;
for_complex8 for_c_cos_v(for_complex8 z);
for_complex16 for_cd_cos_v(for_complex16 z);

/* Trigonometry in degrees. An angle of any size is reduced without error, and the functions of one
 * argument are exact wherever the result is rational. */
for_r_function for_r_sind_a, for_r_cosd_a, for_r_tand_a, for_r_cotand_a, for_r_asind_a,
    for_r_acosd_a, for_r_atand_a;
for_d_function for_d_sind_a, for_d_cosd_a, for_d_tand_a, for_d_cotand_a, for_d_asind_a,
    for_d_acosd_a, for_d_atand_a;
for_q_function for_q_sind_a, for_q_cosd_a, for_q_tand_a, for_q_cotand_a, for_q_asind_a,
    for_q_acosd_a, for_q_atand_a;
for_r_operation for_r_atan2d_a;
for_d_operation for_d_atan2d_a;
for_q_operation for_q_atan2d_a;
float for_r_atan2d_v(float y, float x);
double for_d_atan2d_v(double y, double x);

/* Hyperbolic functions. */
for_r_function for_r_sinh_a, for_r_cosh_a, for_r_tanh_a, for_r_asinh_a, for_r_acosh_a,
    for_r_atanh_a;
for_d_function for_d_sinh_a, for_d_cosh_a, for_d_tanh_a, for_d_asinh_a, for_d_acosh_a,
    for_d_atanh_a;
for_q_function for_q_sinh_a, for_q_cosh_a, for_q_tanh_a, for_q_asinh_a, for_q_acosh_a,
    for_q_atanh_a;
for_cq_function for_cq_sinh_a, for_cq_cosh_a, for_cq_tanh_a;

/* Exponentials, logarithms and roots. */
for_r_function for_r_exp_a, for_r_exp10_a, for_r_log_a, for_r_log10_a, for_r_sqrt_a, for_r_cbrt_a;
for_d_function for_d_exp_a, for_d_exp10_a, for_d_log_a, for_d_log10_a, for_d_sqrt_a, for_d_cbrt_a;
for_q_function for_q_exp_a, for_q_exp10_a, for_q_log_a, for_q_log10_a, for_q_sqrt_a, for_q_cbrt_a;
for_q_function for_q_exp2_a, for_q_log2_a;
for_c_function for_c_exp_a, for_c_exp10_a, for_c_log_a, for_c_log10_a, for_c_sqrt_a;
for_cd_function for_cd_exp_a, for_cd_exp10_a, for_cd_log_a, for_cd_log10_a, for_cd_sqrt_a;
for_cq_function for_cq_exp_a, for_cq_exp10_a, for_cq_log_a, for_cq_log10_a, for_cq_sqrt_a;
for_complex8 for_c_exp_v(for_complex8 z), for_c_exp10_v(for_complex8 z);
for_complex16 for_cd_exp_v(for_complex16 z), for_cd_exp10_v(for_complex16 z);
float for_r_dsqrt_a(const double* x);

/* Error functions, the gamma function (not its logarithm) and Bessel functions. */
for_r_function for_r_erf_a, for_r_erfc_a, for_r_besj0_a, for_r_besj1_a, for_r_besy0_a,
    for_r_besy1_a;
for_d_function for_d_erf_a, for_d_erfc_a, for_d_besj0_a, for_d_besj1_a, for_d_besy0_a,
    for_d_besy1_a;
for_q_function for_q_erf_a, for_q_erfc_a, for_q_besj0_a, for_q_besj1_a, for_q_besy0_a,
    for_q_besy1_a;
for_q_function for_q_gamma_a;
float for_r_besjn_a(const int32_t* n, const float* x);
float for_r_besyn_a(const int32_t* n, const float* x);
double for_d_besjn_a(const int32_t* n, const double* x);
double for_d_besyn_a(const int32_t* n, const double* x);
void for_q_besjn_a(for_real16* result, const int32_t* n, const for_real16* x);
void for_q_besyn_a(for_real16* result, const int32_t* n, const for_real16* x);
void for_q_besjn_av(for_real16* result, int32_t n, const for_real16* x);
void for_q_besyn_av(for_real16* result, int32_t n, const for_real16* x);

/* Powers. Every bit of an integer exponent counts. */
for_r_operation for_r_pow_a;
for_d_operation for_d_pow_a;
for_q_operation for_q_pow_a;
float for_r_pow_v(float x, float y);
double for_d_pow_v(double x, double y);
void for_cq_pow_a(for_complex32* result, const for_complex32* z, const for_complex32* w);
float for_r_ipow_a(const float* x, const int32_t* n);
float for_r_ipow_v(float x, int32_t n);
double for_d_ipow_a(const double* x, const int32_t* n);
double for_d_ipow_v(double x, int32_t n);
void for_q_ipow_a(for_real16* result, const for_real16* x, const int32_t* n);
void for_q_kpow_a(for_real16* result, const for_real16* x, const int64_t* n);
void for_q_ipow_av(for_real16* result, const for_real16* x, int32_t n);
void for_q_kpow_av(for_real16* result, const for_real16* x, int64_t n);
void for_cq_ipow_av(for_complex32* result, const for_complex32* z, int32_t n);
void for_cq_kpow_av(for_complex32* result, const for_complex32* z, int64_t n);

/* ABS, MOD, and DPROD: the exact product in the next wider kind. */
for_r_function for_r_abs_a, for_r_fabs_a;
for_d_function for_d_abs_a, for_d_fabs_a;
for_q_function for_q_abs_a, for_q_fabs_a;
for_r_operation for_r_mod_a;
for_d_operation for_d_mod_a;
for_q_operation for_q_mod_a, for_q_fmod_a;
double for_d_prod_a(const float* a, const float* b);
void for_q_prod_a(for_real16* result, const double* a, const double* b);

/* DIM and SIGN. For REAL(4) and REAL(8), DIM of a NaN is +0, a b of -0 counts as positive and a NaN
 * as negative, and SIGN of a zero is +0. For REAL(16), DIM hands a NaN on and SIGN copies the sign
 * bit. */
for_r_operation for_r_dim_a, for_r_sign_a;
for_d_operation for_d_dim_a, for_d_sign_a;
for_q_operation for_q_dim_a, for_q_sign_a;

/* Whole numbers and exponents of REAL(16). */
for_q_function for_q_ceil_a, for_q_floor_a;
void for_q_frexp_a(for_real16* result, const for_real16* x, int32_t* exponent);
void for_q_ldexp_a(for_real16* result, const for_real16* x, const int32_t* n);
void for_q_ldexp_av(for_real16* result, const for_real16* x, int32_t n);

/* CONJG. A zero imaginary part changes its sign in COMPLEX(32) and becomes +0 in the others. */
for_c_function for_c_conjg_a;
for_cd_function for_cd_conjg_a;
for_cq_function for_cq_conjg_a;
void for_cq_conjg_v(for_complex32* result, for_complex32 z);

/* The modulus; for_cq_abs_a gives it as a complex value. */
float for_r_cabs_a(const for_complex8* z);
double for_d_cabs_a(const for_complex16* z);
double for_d_cdabs_a(const for_complex16* z);
void for_q_cqabs_a(for_real16* result, const for_complex32* z);
for_cq_function for_cq_abs_a;

/* The parts. The v entries of COMPLEX(32) take an address, despite their names. */
float for_r_creal_a(const for_complex8* z);
float for_r_creal_v(for_complex8 z);
float for_r_cimag_a(const for_complex8* z);
double for_d_creal_a(const for_complex16* z);
double for_d_creal_v(for_complex16 z);
double for_d_cdimag_a(const for_complex16* z);
void for_q_cqreal_a(for_real16* result, const for_complex32* z);
void for_q_cqimag_a(for_real16* result, const for_complex32* z);
for_real16 for_q_cqreal_v(const for_complex32* z);
for_real16 for_q_cqimag_v(const for_complex32* z);

TAVRUN_END_API

#endif /* TAVRUN_MATH_FUNCTIONS_H */
