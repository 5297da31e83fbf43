/* Conversions between IEEE values and the floating-point formats of other machines.
 *
 *   format     bytes  exponent  fraction  value                   stored
 *   VAX F        4       8         23     0.1f x 2^(e - 128)      as 16-bit little-endian words,
 *   VAX D        8       8         55     0.1f x 2^(e - 128)      the most significant first
 *   VAX G        8      11         52     0.1f x 2^(e - 1024)
 *   VAX H       16      15        112     0.1f x 2^(e - 16384)
 *   IBM short    4       7         24     0.f x 16^(e - 64)       big-endian
 *   IBM long     8       7         56     0.f x 16^(e - 64)
 *   Cray         8      15         48     0.f x 2^(e - 16384)
 *
 * The converters are reentrant and do no floating-point arithmetic, so they neither trap nor depend
 * on the processor's modes. */
#ifndef TAVRUN_CONVERT_FOREIGN_H
#define TAVRUN_CONVERT_FOREIGN_H

#include "tavrun/api.h"

/* At most one way of rounding. Without one it is CVT_FP_ROUND_VAX for a VAX result and
 * CVT_FP_ROUND_NEAREST for any other. */
#define CVT_FP_ROUND_NEAREST 0x1u /* ties to even */
#define CVT_FP_TRUNCATE 0x2u
#define CVT_FP_ROUND_UP 0x4u   /* toward +infinity */
#define CVT_FP_ROUND_DOWN 0x8u /* toward -infinity */
#define CVT_FP_ROUND_VAX 0x10u /* to nearest, ties away from zero */

#define CVT_FP_BIG_ENDIAN_IEEE 0x20u  /* the IEEE value, source or result, is big-endian */
#define CVT_FP_REPORT_UNDERFLOW 0x40u /* an underflow gives CVT_FP_UNDERFLOW */

typedef int cvt_status;
enum {
  CVT_FP_NORMAL = 1,
  CVT_FP_BAD_OPTIONS = 3, /* the only status with which nothing is written */
  CVT_FP_INVALID = 6,     /* a NaN, reserved operand or malformed value: the result is invalid */
  /* An infinite source. The IBM formats take it as their largest value, with CVT_FP_NORMAL. */
  CVT_FP_MINUS_INFINITY = 7,
  CVT_FP_PLUS_INFINITY = 10,
  CVT_FP_OVERFLOW = 9,  /* the result is huge when rounding toward zero, and otherwise infinite */
  CVT_FP_UNDERFLOW = 11 /* the result is zero, whatever the rounding */
};

/* The rows of the tables of special values. */
enum {
  CVT_ROW_INVALID,
  CVT_ROW_PLUS_ZERO,
  CVT_ROW_MINUS_ZERO,
  CVT_ROW_PLUS_HUGE,
  CVT_ROW_MINUS_HUGE,
  CVT_ROW_PLUS_INFINITY,
  CVT_ROW_MINUS_INFINITY,
  CVT_ROW_COUNT
};

/* The VAX formats have one zero, and their reserved operand stands for the infinities too. */
enum {
  CVT_VAX_ROW_RESERVED,
  CVT_VAX_ROW_ZERO,
  CVT_VAX_ROW_PLUS_HUGE,
  CVT_VAX_ROW_MINUS_HUGE,
  CVT_VAX_ROW_COUNT
};

TAVRUN_BEGIN_API

/* Each IEEE row holds its value little-endian and then big-endian. */
extern const uint32_t ieee_s[CVT_ROW_COUNT][2];
extern const uint64_t ieee_t[CVT_ROW_COUNT][2];
extern const uint8_t ibm_s[CVT_ROW_COUNT][4];
extern const uint8_t ibm_l[CVT_ROW_COUNT][8];
extern const uint8_t cray[CVT_ROW_COUNT][8];
/* Each VAX format uses as many bytes of a row as it is long. */
extern const uint8_t vax_c[CVT_VAX_ROW_COUNT][16];

/* Converts the value at in and stores it at out. The two may overlap and need not be aligned. */
typedef cvt_status cvt_converter(const void* in, uint64_t opts, void* out);

cvt_converter cvt_vax_f_to_ieee_single;
cvt_converter cvt_vax_d_to_ieee_double;
cvt_converter cvt_vax_g_to_ieee_double;
cvt_converter cvt_vax_h_to_ieee_double;
cvt_converter cvt_ibm_short_to_ieee_single;
cvt_converter cvt_ibm_long_to_ieee_double;
cvt_converter cvt_cray_to_ieee_single;
cvt_converter cvt_cray_to_ieee_double;

cvt_converter cvt_ieee_single_to_vax_f;
cvt_converter cvt_ieee_double_to_vax_d;
cvt_converter cvt_ieee_double_to_vax_g;
cvt_converter cvt_ieee_double_to_vax_h;
cvt_converter cvt_ieee_single_to_ibm_short;
cvt_converter cvt_ieee_double_to_ibm_long;
cvt_converter cvt_ieee_single_to_cray;
cvt_converter cvt_ieee_double_to_cray;

/* The same for Fortran callers, which pass the options by reference. */
typedef cvt_status cvt_converter_by_reference(const void* in, const uint64_t* opts, void* out);

cvt_converter_by_reference cvt_vax_f_to_ieee_single_, CVT_VAX_F_TO_IEEE_SINGLE;
cvt_converter_by_reference cvt_vax_d_to_ieee_double_, CVT_VAX_D_TO_IEEE_DOUBLE;
cvt_converter_by_reference cvt_vax_g_to_ieee_double_, CVT_VAX_G_TO_IEEE_DOUBLE;
cvt_converter_by_reference cvt_vax_h_to_ieee_double_, CVT_VAX_H_TO_IEEE_DOUBLE;
cvt_converter_by_reference cvt_ibm_short_to_ieee_single_, CVT_IBM_SHORT_TO_IEEE_SINGLE;
cvt_converter_by_reference cvt_ibm_long_to_ieee_double_, CVT_IBM_LONG_TO_IEEE_DOUBLE;
cvt_converter_by_reference cvt_cray_to_ieee_single_, CVT_CRAY_TO_IEEE_SINGLE;
cvt_converter_by_reference cvt_cray_to_ieee_double_, CVT_CRAY_TO_IEEE_DOUBLE;

cvt_converter_by_reference cvt_ieee_single_to_vax_f_, CVT_IEEE_SINGLE_TO_VAX_F;
cvt_converter_by_reference cvt_ieee_double_to_vax_d_, CVT_IEEE_DOUBLE_TO_VAX_D;
cvt_converter_by_reference cvt_ieee_double_to_vax_g_, CVT_IEEE_DOUBLE_TO_VAX_G;
cvt_converter_by_reference cvt_ieee_double_to_vax_h_, CVT_IEEE_DOUBLE_TO_VAX_H;
cvt_converter_by_reference cvt_ieee_single_to_ibm_short_, CVT_IEEE_SINGLE_TO_IBM_SHORT;
cvt_converter_by_reference cvt_ieee_double_to_ibm_long_, CVT_IEEE_DOUBLE_TO_IBM_LONG;
cvt_converter_by_reference cvt_ieee_single_to_cray_, CVT_IEEE_SINGLE_TO_CRAY;
cvt_converter_by_reference cvt_ieee_double_to_cray_, CVT_IEEE_DOUBLE_TO_CRAY;

TAVRUN_END_API

#endif /* TAVRUN_CONVERT_FOREIGN_H */
