/* The IEEE procedures that compiled code calls directly: those on the floating-point environment,
 * and the operations whose arguments need no conversion. The other kinds are in
 * tavrun/ieee_modules.h.
 *
 * Arguments go by address, and a REAL(16) result through the first. A LOGICAL result is -1 or 0; a
 * LOGICAL argument is true when it is odd. */
#ifndef TAVRUN_IEEE_H
#define TAVRUN_IEEE_H

#include "tavrun/real_kinds.h"

/* The values of IEEE_FLAG_TYPE. They are also the trap bits of the floating-point mode word. */
enum for_ieee_flag {
  FOR_IEEE_UNDERFLOW = 1,
  FOR_IEEE_OVERFLOW = 2,
  FOR_IEEE_DIVIDE_BY_ZERO = 4,
  FOR_IEEE_INVALID = 8,
  FOR_IEEE_INEXACT = 16
};

/* The values of IEEE_ROUND_TYPE. */
enum for_ieee_rounding {
  FOR_IEEE_NEAREST = 0,
  FOR_IEEE_DOWN = 1,
  FOR_IEEE_UP = 2,
  FOR_IEEE_TO_ZERO = 3,
  FOR_IEEE_OTHER = 4
};

/* IEEE_STATUS_TYPE: the flags and modes of both floating-point units. */
typedef struct for_ieee_status {
  uint16_t x87_status;
  uint16_t x87_control;
  uint32_t mxcsr;
  uint32_t mode_word; /* as for_get_fpe_ gives it */
} for_ieee_status;

static_assert(sizeof(for_ieee_status) == 12, "compiled code owns the storage");

TAVRUN_BEGIN_API

/* IEEE_GET_FLAG and IEEE_SET_FLAG. A code that is not exactly one flag is never raised. Raising a
 * flag that is set to halt halts the program. */
void __for_ieee_get_flag_(const int32_t* flag, int32_t* raised);
void __for_ieee_set_flag_(const int32_t* flag, const int32_t* raised);

/* IEEE_GET_HALTING_MODE and IEEE_SET_HALTING_MODE. `flag` is used as a mask of the mode word. A
 * flag that was raised before halting was asked for stays raised and does not halt. */
void __for_ieee_get_halting_mode_(const int32_t* flag, int32_t* halting);
void __for_ieee_set_halting_mode_(const int32_t* flag, const int32_t* halting);

/* IEEE_GET_ROUNDING_MODE and IEEE_SET_ROUNDING_MODE. A code that names no direction is ignored. */
void __for_ieee_get_rounding_mode_(int32_t* mode);
void __for_ieee_set_rounding_mode_(const int32_t* mode);

/* IEEE_GET_STATUS and IEEE_SET_STATUS. The saved flags replace the current ones. */
void __for_ieee_get_status_(for_ieee_status* status);
void __for_ieee_set_status_(const for_ieee_status* status);

/* Entry to and exit from a procedure that uses the IEEE modules. The first saves the status and
 * lowers all flags. The second restores the modes and adds the saved flags to those raised since.
 * Both dump the saved status while the environment variable IEEE_DUMP_FP_STATUS is true. */
void __for_ieee_store_env_(for_ieee_status* status);
void __for_ieee_restore_env_(const for_ieee_status* status);

/* Prints `status` under the heading `label` on the C library's standard output. */
void ieee_dump_fp_status_info(const for_ieee_status* status, const char* label);

/* IEEE_NEXT_AFTER. */
float __for_ieee_next_after_k4_(const float* x, const float* y);
double __for_ieee_next_after_k8_(const double* x, const double* y);
void __for_ieee_next_after_k16_(for_real16* result, const for_real16* x, const for_real16* y);

/* IEEE_REM. */
float __for_ieee_rem_k4_(const float* x, const float* y);
double __for_ieee_rem_k8_(const double* x, const double* y);
void __for_ieee_rem_k16_(for_real16* result, const for_real16* x, const for_real16* y);

/* IEEE_RINT: a whole number, in the current rounding direction. */
float __for_ieee_rint_k4_(const float* x);
double __for_ieee_rint_k8_(const double* x);
void __for_ieee_rint_k16_(for_real16* result, const for_real16* x);

/* IEEE_SCALB: x * 2**i. */
float __for_ieee_scalb_k44_(const float* x, const int32_t* i);
double __for_ieee_scalb_k84_(const double* x, const int32_t* i);
void __for_ieee_scalb_k164_(for_real16* result, const for_real16* x, const int32_t* i);

TAVRUN_END_API

#endif /* TAVRUN_IEEE_H */
