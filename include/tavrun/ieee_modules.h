/* The compiled form of the intrinsic modules IEEE_EXCEPTIONS, IEEE_ARITHMETIC and IEEE_FEATURES:
 * their named constants, and the procedures for which tavrun/ieee.h has no entry of the right kind.
 *
 * A suffix gives the size in bytes of each argument: _k416_ is REAL(4), then REAL(16). Arguments
 * go by address, and a REAL(16) result through the first. A LOGICAL result is -1 or 0; a LOGICAL
 * argument is true when it is odd. */
#ifndef TAVRUN_IEEE_MODULES_H
#define TAVRUN_IEEE_MODULES_H

#include "tavrun/ieee.h"
#include "tavrun/real_model.h"

TAVRUN_BEGIN_API

/* The modules' initialization entries, which have nothing to do. Their symbols contain a dot. */
void ieee_exceptions_init(void) __asm__("ieee_exceptions._");
void ieee_arithmetic_init(void) __asm__("ieee_arithmetic._");
void ieee_features_init(void) __asm__("ieee_features._");

/* The constants of IEEE_FLAG_TYPE; see enum for_ieee_flag. */
extern const int32_t ieee_exceptions_mp_ieee_underflow_;
extern const int32_t ieee_exceptions_mp_ieee_overflow_;
extern const int32_t ieee_exceptions_mp_ieee_divide_by_zero_;
extern const int32_t ieee_exceptions_mp_ieee_invalid_;
extern const int32_t ieee_exceptions_mp_ieee_inexact_;
extern const int32_t ieee_exceptions_mp_ieee_usual_[3];
extern const int32_t ieee_exceptions_mp_ieee_all_[5];

/* The constants of IEEE_CLASS_TYPE; see enum for_fp_class. */
extern const int32_t ieee_arithmetic_mp_ieee_signaling_nan_;
extern const int32_t ieee_arithmetic_mp_ieee_quiet_nan_;
extern const int32_t ieee_arithmetic_mp_ieee_positive_inf_;
extern const int32_t ieee_arithmetic_mp_ieee_negative_inf_;
extern const int32_t ieee_arithmetic_mp_ieee_positive_normal_;
extern const int32_t ieee_arithmetic_mp_ieee_negative_normal_;
extern const int32_t ieee_arithmetic_mp_ieee_positive_denormal_;
extern const int32_t ieee_arithmetic_mp_ieee_negative_denormal_;
extern const int32_t ieee_arithmetic_mp_ieee_positive_zero_;
extern const int32_t ieee_arithmetic_mp_ieee_negative_zero_;
extern const int32_t ieee_arithmetic_mp_ieee_other_value_;

/* The constants of IEEE_ROUND_TYPE; see enum for_ieee_rounding. */
extern const int32_t ieee_arithmetic_mp_ieee_nearest_;
extern const int32_t ieee_arithmetic_mp_ieee_down_;
extern const int32_t ieee_arithmetic_mp_ieee_up_;
extern const int32_t ieee_arithmetic_mp_ieee_to_zero_;
extern const int32_t ieee_arithmetic_mp_ieee_other_;

/* The constants of IEEE_FEATURES_TYPE: one bit each, from bit 0 up. */
extern const int32_t ieee_features_mp_ieee_datatype_;
extern const int32_t ieee_features_mp_ieee_denormal_;
extern const int32_t ieee_features_mp_ieee_divide_;
extern const int32_t ieee_features_mp_ieee_halting_;
extern const int32_t ieee_features_mp_ieee_inexact_flag_;
extern const int32_t ieee_features_mp_ieee_inf_;
extern const int32_t ieee_features_mp_ieee_invalid_flag_;
extern const int32_t ieee_features_mp_ieee_nan_;
extern const int32_t ieee_features_mp_ieee_rounding_;
extern const int32_t ieee_features_mp_ieee_sqrt_;
extern const int32_t ieee_features_mp_ieee_underflow_flag_;

/* Flags and halting modes as LOGICAL(2) and LOGICAL(8). */
void ieee_exceptions_mp_for_ieee_get_flag_k2_(const int32_t* flag, int16_t* raised);
void ieee_exceptions_mp_for_ieee_get_flag_k8_(const int32_t* flag, int64_t* raised);
void ieee_exceptions_mp_for_ieee_set_flag_k2_(const int32_t* flag, const int16_t* raised);
void ieee_exceptions_mp_for_ieee_set_flag_k8_(const int32_t* flag, const int64_t* raised);
void ieee_exceptions_mp_for_ieee_get_halting_mode_k2_(const int32_t* flag, int16_t* halting);
void ieee_exceptions_mp_for_ieee_get_halting_mode_k8_(const int32_t* flag, int64_t* halting);
void ieee_exceptions_mp_for_ieee_set_halting_mode_k2_(const int32_t* flag, const int16_t* halting);
void ieee_exceptions_mp_for_ieee_set_halting_mode_k8_(const int32_t* flag, const int64_t* halting);

/* The underflow mode: gradual, or abrupt (denormal results and operands count as zero). */
void ieee_arithmetic_mp_for_ieee_get_underflow_mode_k1_(int8_t* gradual);
void ieee_arithmetic_mp_for_ieee_get_underflow_mode_k2_(int16_t* gradual);
void ieee_arithmetic_mp_for_ieee_get_underflow_mode_k4_(int32_t* gradual);
void ieee_arithmetic_mp_for_ieee_get_underflow_mode_k8_(int64_t* gradual);
void ieee_arithmetic_mp_for_ieee_set_underflow_mode_k1_(const int8_t* gradual);
void ieee_arithmetic_mp_for_ieee_set_underflow_mode_k2_(const int16_t* gradual);
void ieee_arithmetic_mp_for_ieee_set_underflow_mode_k4_(const int32_t* gradual);
void ieee_arithmetic_mp_for_ieee_set_underflow_mode_k8_(const int64_t* gradual);

/* The IEEE_SUPPORT inquiries. Each is true, and reads none of the arguments it is given. */
typedef int32_t for_ieee_inquiry(void);
for_ieee_inquiry ieee_exceptions_mp_for_ieee_support_flag_,
    ieee_exceptions_mp_for_ieee_support_flag_all_, ieee_exceptions_mp_for_ieee_support_halting_;
for_ieee_inquiry ieee_arithmetic_mp_for_ieee_support_datatype_,
    ieee_arithmetic_mp_for_ieee_support_datatype_all_,
    ieee_arithmetic_mp_for_ieee_support_denormal_,
    ieee_arithmetic_mp_for_ieee_support_denormal_all_, ieee_arithmetic_mp_for_ieee_support_divide_,
    ieee_arithmetic_mp_for_ieee_support_divide_all_, ieee_arithmetic_mp_for_ieee_support_inf_,
    ieee_arithmetic_mp_for_ieee_support_inf_all_, ieee_arithmetic_mp_for_ieee_support_io_,
    ieee_arithmetic_mp_for_ieee_support_io_all_, ieee_arithmetic_mp_for_ieee_support_nan_,
    ieee_arithmetic_mp_for_ieee_support_nan_all_, ieee_arithmetic_mp_for_ieee_support_rounding_,
    ieee_arithmetic_mp_for_ieee_support_rounding_all_, ieee_arithmetic_mp_for_ieee_support_sqrt_,
    ieee_arithmetic_mp_for_ieee_support_sqrt_all_, ieee_arithmetic_mp_for_ieee_support_standard_,
    ieee_arithmetic_mp_for_ieee_support_standard_all_,
    ieee_arithmetic_mp_for_ieee_support_underflow_control_,
    ieee_arithmetic_mp_for_ieee_support_underflow_control_all_;

/* == and /= of IEEE_CLASS_TYPE and IEEE_ROUND_TYPE. */
int32_t ieee_arithmetic_mp_for_ieee_class_eq_(const int32_t* a, const int32_t* b);
int32_t ieee_arithmetic_mp_for_ieee_class_neq_(const int32_t* a, const int32_t* b);
int32_t ieee_arithmetic_mp_for_ieee_round_eq_(const int32_t* a, const int32_t* b);
int32_t ieee_arithmetic_mp_for_ieee_round_neq_(const int32_t* a, const int32_t* b);

/* IEEE_CLASS. Returns `result`. */
int32_t* ieee_arithmetic_mp_for_ieee_class_k4_(int32_t* result, const float* x);
int32_t* ieee_arithmetic_mp_for_ieee_class_k8_(int32_t* result, const double* x);
int32_t* ieee_arithmetic_mp_for_ieee_class_k16_(int32_t* result, const for_real16* x);

/* IEEE_VALUE. The normal value is 1 and the denormal one the largest; an unknown class gives +0.
 * x is not read. */
float ieee_arithmetic_mp_for_ieee_value_k4_(const float* x, const int32_t* fp_class);
double ieee_arithmetic_mp_for_ieee_value_k8_(const double* x, const int32_t* fp_class);
void ieee_arithmetic_mp_for_ieee_value_k16_(for_real16* result, const for_real16* x,
                                            const int32_t* fp_class);

/* IEEE_IS_NAN and its kin, and IEEE_UNORDERED. No NaN is negative; both zeros are normal. */
int32_t ieee_arithmetic_mp_for_ieee_is_nan_k4_(const float* x);
int32_t ieee_arithmetic_mp_for_ieee_is_nan_k8_(const double* x);
int32_t ieee_arithmetic_mp_for_ieee_is_nan_k16_(const for_real16* x);
int32_t ieee_arithmetic_mp_for_ieee_is_finite_k4_(const float* x);
int32_t ieee_arithmetic_mp_for_ieee_is_finite_k8_(const double* x);
int32_t ieee_arithmetic_mp_for_ieee_is_finite_k16_(const for_real16* x);
int32_t ieee_arithmetic_mp_for_ieee_is_negative_k4_(const float* x);
int32_t ieee_arithmetic_mp_for_ieee_is_negative_k8_(const double* x);
int32_t ieee_arithmetic_mp_for_ieee_is_negative_k16_(const for_real16* x);
int32_t ieee_arithmetic_mp_for_ieee_is_normal_k4_(const float* x);
int32_t ieee_arithmetic_mp_for_ieee_is_normal_k8_(const double* x);
int32_t ieee_arithmetic_mp_for_ieee_is_normal_k16_(const for_real16* x);
int32_t ieee_arithmetic_mp_for_ieee_unordered_k4_(const float* x, const float* y);
int32_t ieee_arithmetic_mp_for_ieee_unordered_k8_(const double* x, const double* y);
int32_t ieee_arithmetic_mp_for_ieee_unordered_k16_(const for_real16* x, const for_real16* y);
int32_t ieee_arithmetic_mp_for_ieee_unordered_k48_(const float* x, const double* y);
int32_t ieee_arithmetic_mp_for_ieee_unordered_k416_(const float* x, const for_real16* y);
int32_t ieee_arithmetic_mp_for_ieee_unordered_k84_(const double* x, const float* y);
int32_t ieee_arithmetic_mp_for_ieee_unordered_k816_(const double* x, const for_real16* y);
int32_t ieee_arithmetic_mp_for_ieee_unordered_k164_(const for_real16* x, const float* y);
int32_t ieee_arithmetic_mp_for_ieee_unordered_k168_(const for_real16* x, const double* y);

/* IEEE_COPY_SIGN. When either argument is a NaN it raises IEEE_INVALID and gives the quiet NaN. */
float ieee_arithmetic_mp_for_ieee_copy_sign_k4_(const float* x, const float* y);
double ieee_arithmetic_mp_for_ieee_copy_sign_k8_(const double* x, const double* y);
void ieee_arithmetic_mp_for_ieee_copy_sign_k16_(for_real16* result, const for_real16* x,
                                                const for_real16* y);
float ieee_arithmetic_mp_for_ieee_copy_sign_k48_(const float* x, const double* y);
float ieee_arithmetic_mp_for_ieee_copy_sign_k416_(const float* x, const for_real16* y);
double ieee_arithmetic_mp_for_ieee_copy_sign_k84_(const double* x, const float* y);
double ieee_arithmetic_mp_for_ieee_copy_sign_k816_(const double* x, const for_real16* y);
void ieee_arithmetic_mp_for_ieee_copy_sign_k164_(for_real16* result, const for_real16* x,
                                                 const float* y);
void ieee_arithmetic_mp_for_ieee_copy_sign_k168_(for_real16* result, const for_real16* x,
                                                 const double* y);

/* IEEE_LOGB. A denormal has its true exponent; a zero raises IEEE_DIVIDE_BY_ZERO and gives -Inf. */
float ieee_arithmetic_mp_for_ieee_logb_k4_(const float* x);
double ieee_arithmetic_mp_for_ieee_logb_k8_(const double* x);
void ieee_arithmetic_mp_for_ieee_logb_k16_(for_real16* result, const for_real16* x);

/* IEEE_NEXT_AFTER of mixed kinds. y is rounded to the kind of x first. */
float ieee_arithmetic_mp_for_ieee_next_after_k48_(const float* x, const double* y);
float ieee_arithmetic_mp_for_ieee_next_after_k416_(const float* x, const for_real16* y);
double ieee_arithmetic_mp_for_ieee_next_after_k84_(const double* x, const float* y);
double ieee_arithmetic_mp_for_ieee_next_after_k816_(const double* x, const for_real16* y);
void ieee_arithmetic_mp_for_ieee_next_after_k164_(for_real16* result, const for_real16* x,
                                                  const float* y);
void ieee_arithmetic_mp_for_ieee_next_after_k168_(for_real16* result, const for_real16* x,
                                                  const double* y);

/* IEEE_REM of mixed kinds, in the wider of the two. */
double ieee_arithmetic_mp_for_ieee_rem_k48_(const float* x, const double* y);
void ieee_arithmetic_mp_for_ieee_rem_k416_(for_real16* result, const float* x, const for_real16* y);
double ieee_arithmetic_mp_for_ieee_rem_k84_(const double* x, const float* y);
void ieee_arithmetic_mp_for_ieee_rem_k816_(for_real16* result, const double* x,
                                           const for_real16* y);
void ieee_arithmetic_mp_for_ieee_rem_k164_(for_real16* result, const for_real16* x, const float* y);
void ieee_arithmetic_mp_for_ieee_rem_k168_(for_real16* result, const for_real16* x,
                                           const double* y);

/* IEEE_SCALB with a count that is not of default kind. */
float ieee_arithmetic_mp_for_ieee_scalb_k41_(const float* x, const int8_t* i);
float ieee_arithmetic_mp_for_ieee_scalb_k42_(const float* x, const int16_t* i);
float ieee_arithmetic_mp_for_ieee_scalb_k48_(const float* x, const int64_t* i);
double ieee_arithmetic_mp_for_ieee_scalb_k81_(const double* x, const int8_t* i);
double ieee_arithmetic_mp_for_ieee_scalb_k82_(const double* x, const int16_t* i);
double ieee_arithmetic_mp_for_ieee_scalb_k88_(const double* x, const int64_t* i);
void ieee_arithmetic_mp_for_ieee_scalb_k161_(for_real16* result, const for_real16* x,
                                             const int8_t* i);
void ieee_arithmetic_mp_for_ieee_scalb_k162_(for_real16* result, const for_real16* x,
                                             const int16_t* i);
void ieee_arithmetic_mp_for_ieee_scalb_k168_(for_real16* result, const for_real16* x,
                                             const int64_t* i);

/* IEEE_SELECTED_REAL_KIND; an absent argument is a null address. Gives the smallest kind that has
 * the precision p and the range r, -1 when none has the precision, -2 when none has the range, -3
 * for both, and 0 without arguments. No kind has a negative precision or range. */
int32_t ieee_arithmetic_mp_for_ieee_selected_real_kind_k11_(const int8_t* p, const int8_t* r);
int32_t ieee_arithmetic_mp_for_ieee_selected_real_kind_k12_(const int8_t* p, const int16_t* r);
int32_t ieee_arithmetic_mp_for_ieee_selected_real_kind_k14_(const int8_t* p, const int32_t* r);
int32_t ieee_arithmetic_mp_for_ieee_selected_real_kind_k18_(const int8_t* p, const int64_t* r);
int32_t ieee_arithmetic_mp_for_ieee_selected_real_kind_k21_(const int16_t* p, const int8_t* r);
int32_t ieee_arithmetic_mp_for_ieee_selected_real_kind_k22_(const int16_t* p, const int16_t* r);
int32_t ieee_arithmetic_mp_for_ieee_selected_real_kind_k24_(const int16_t* p, const int32_t* r);
int32_t ieee_arithmetic_mp_for_ieee_selected_real_kind_k28_(const int16_t* p, const int64_t* r);
int32_t ieee_arithmetic_mp_for_ieee_selected_real_kind_k41_(const int32_t* p, const int8_t* r);
int32_t ieee_arithmetic_mp_for_ieee_selected_real_kind_k42_(const int32_t* p, const int16_t* r);
int32_t ieee_arithmetic_mp_for_ieee_selected_real_kind_k44_(const int32_t* p, const int32_t* r);
int32_t ieee_arithmetic_mp_for_ieee_selected_real_kind_k48_(const int32_t* p, const int64_t* r);
int32_t ieee_arithmetic_mp_for_ieee_selected_real_kind_k81_(const int64_t* p, const int8_t* r);
int32_t ieee_arithmetic_mp_for_ieee_selected_real_kind_k82_(const int64_t* p, const int16_t* r);
int32_t ieee_arithmetic_mp_for_ieee_selected_real_kind_k84_(const int64_t* p, const int32_t* r);
int32_t ieee_arithmetic_mp_for_ieee_selected_real_kind_k88_(const int64_t* p, const int64_t* r);

TAVRUN_END_API

#endif /* TAVRUN_IEEE_MODULES_H */
