/* The intrinsics that classify a real value or take it apart by the numeric model.
 *
 * 4, 8 and 16, or s, t and x, name the kind. _v entries take their arguments by value; _a entries
 * take them by address and store a REAL(16) result through the first. */
#ifndef TAVRUN_REAL_MODEL_H
#define TAVRUN_REAL_MODEL_H

#include "tavrun/real_kinds.h"

/* The results of FP_CLASS, which are also the values of IEEE_CLASS_TYPE. */
enum for_fp_class {
  FOR_FP_SIGNALING_NAN = 0,
  FOR_FP_QUIET_NAN = 1,
  FOR_FP_POSITIVE_INF = 2,
  FOR_FP_NEGATIVE_INF = 3,
  FOR_FP_POSITIVE_NORMAL = 4,
  FOR_FP_NEGATIVE_NORMAL = 5,
  FOR_FP_POSITIVE_DENORMAL = 6,
  FOR_FP_NEGATIVE_DENORMAL = 7,
  FOR_FP_POSITIVE_ZERO = 8,
  FOR_FP_NEGATIVE_ZERO = 9,
  FOR_FP_OTHER_VALUE = 10 /* the class of no value */
};

TAVRUN_BEGIN_API

/* FP_CLASS, and ISNAN as -1 or 0. Neither raises an exception, even for a signaling NaN. */
int32_t for_fp_class_s_(const float* x);
int32_t for_fp_class_t_(const double* x);
int32_t for_fp_class_x_(const for_real16* x);
int32_t for_is_nan_s_(const float* x);
int32_t for_is_nan_t_(const double* x);
int32_t for_is_nan_x_(const for_real16* x);

/* EXPONENT and FRACTION: e and f of x = f * 2**e with 0.5 <= |f| < 1. A zero, an infinity or a NaN
 * is its own fraction and has the exponent 0. */
int32_t for_exponent4_v(float x);
int32_t for_exponent8_v(double x);
int32_t for_exponent16_v(for_real16 x);
int32_t for_exponent16_a(const for_real16* x);
float for_fraction4_v(float x);
double for_fraction8_v(double x);
for_real16 for_fraction16_v(for_real16 x);
void for_fraction16_a(for_real16* result, const for_real16* x);

/* NEAREST: the neighbour of x on the side that the sign bit of s names. */
float for_nearest4_v(float x, float s);
double for_nearest8_v(double x, double s);
for_real16 for_nearest16_v(for_real16 x, for_real16 s);
void for_nearest16_a(for_real16* result, const for_real16* x, const for_real16* s);

/* RRSPACING: the significand of x as a whole number. Finite for an infinity or a NaN too. */
float for_rrspacing4_v(float x);
double for_rrspacing8_v(double x);
for_real16 for_rrspacing16_v(for_real16 x);
void for_rrspacing16_a(for_real16* result, const for_real16* x);

/* SCALE: x * 2**i. */
float for_scale4_v(float x, int32_t i);
double for_scale8_v(double x, int32_t i);
for_real16 for_scale16_v(for_real16 x, int32_t i);
void for_scale16_a(for_real16* result, const for_real16* x, const int32_t* i);

/* SET_EXPONENT: FRACTION(x) * 2**i. A denormal result is chopped for REAL(4), else rounded. */
float for_setexp4_v(float x, int32_t i);
double for_setexp8_v(double x, int32_t i);
for_real16 for_setexp16_v(for_real16 x, int32_t i);
void for_setexp16_a(for_real16* result, const for_real16* x, const int32_t* i);

/* SPACING: the weight of the last bit of x, at least TINY. Finite for an infinity or a NaN too. */
float for_spacing4_v(float x);
double for_spacing8_v(double x);
for_real16 for_spacing16_v(for_real16 x);
void for_spacing16_a(for_real16* result, const for_real16* x);

TAVRUN_END_API

#endif /* TAVRUN_REAL_MODEL_H */
