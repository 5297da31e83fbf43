/* IEEE single (s), double (t) and quad (x) values to and from the fields of F, E, D, EN, ES and G
 * editing. Results are the exact value rounded once in the mode of the options, whatever the
 * processor's own mode. The routines are reentrant and allocate nothing; values need not be
 * aligned. */
#ifndef TAVRUN_CONVERT_REAL_H
#define TAVRUN_CONVERT_REAL_H

#include "tavrun/api.h"
#include "tavrun/convert_options.h"

/* The form of an output field. With none of E_FORM, F_FORM, EN and ES it is G editing. */
#define CVT_OPT_E_FORM 0x1u
#define CVT_OPT_F_FORM 0x2u
#define CVT_OPT_D_LETTER 0x4u /* the exponent letter is D */
/* e was given: a longer exponent overflows the field, and NaN and Infinity stand at the left. */
#define CVT_OPT_EXP_WIDTH 0x40u
#define CVT_OPT_NO_LEAD_BLANK 0x100u /* the value starts in column 1 and blanks follow it */
#define CVT_OPT_EN 0x200u
#define CVT_OPT_ES 0x400u
#define CVT_OPT_G_ZERO_FFORM_LIS 0x4000u /* G editing writes zero in F form */
#define CVT_OPT_G_ZERO_FFORM 0x100000u   /* the same, and CVT_EXT_ALT_FORM spares other values */

/* Rounding, in both directions: CVT_OPT_ROUND_GIVEN and one of the modes. */
#define CVT_OPT_ROUND_GIVEN 0x80000000u
#define CVT_OPT_ROUND_MODE 0x1c00000u
#define CVT_OPT_ROUND_SHIFT 22
#define CVT_OPT_ROUND_NEAREST (0u << CVT_OPT_ROUND_SHIFT)    /* RN, RP: ties to even */
#define CVT_OPT_ROUND_ZERO (1u << CVT_OPT_ROUND_SHIFT)       /* RZ */
#define CVT_OPT_ROUND_DOWN (2u << CVT_OPT_ROUND_SHIFT)       /* RD */
#define CVT_OPT_ROUND_UP (4u << CVT_OPT_ROUND_SHIFT)         /* RU */
#define CVT_OPT_ROUND_COMPATIBLE (6u << CVT_OPT_ROUND_SHIFT) /* RC: ties away from zero */

TAVRUN_BEGIN_API

/* Writes *value as exactly w characters at dst. k is the scale factor, d the number of digits after
 * the point, w2 the most integer digits that F form may have (0: any) and e the number of exponent
 * digits (0: not given). Digits after the 37th significant one are zeros.
 *
 * Returns CVT_TEXT_OK; CVT_TEXT_FIELD_OVERFLOW with the field full of '*'; or CVT_TEXT_NAN or
 * CVT_TEXT_INFINITY with the word in the field, or '*' where it does not fit. */
int cvt_ieee_s_to_text_ex(const float* value, int w, int k, int d, int w2, int e, cvt_options flags,
                          char* dst, cvt_extended_options ext);
int cvt_ieee_t_to_text_ex(const double* value, int w, int k, int d, int w2, int e,
                          cvt_options flags, char* dst, cvt_extended_options ext);
int cvt_ieee_x_to_text_ex(const void* value, int w, int k, int d, int w2, int e, cvt_options flags,
                          char* dst, cvt_extended_options ext);

/* The same without extended options. */
int cvt_ieee_s_to_text(const float* value, int w, int k, int d, int w2, int e, cvt_options flags,
                       char* dst);
int cvt_ieee_t_to_text(const double* value, int w, int k, int d, int w2, int e, cvt_options flags,
                       char* dst);
int cvt_ieee_x_to_text(const void* value, int w, int k, int d, int w2, int e, cvt_options flags,
                       char* dst);

/* Reads the field of len characters at text. The last d digits are a fraction when the field has
 * no point, and the scale factor k applies when it has no exponent. Blanks after the first other
 * character are zeros unless flags has CVT_OPT_BLANKS_IGNORED; an empty field is +0; Infinity and
 * NaN are accepted. Of ext only CVT_EXT_DECIMAL_COMMA counts.
 *
 * Returns CVT_TEXT_OK, or CVT_TEXT_INVALID for bad syntax and overflow. *out is always written. */
int cvt_text_to_ieee_s_ex(const char* text, int len, int k, int d, cvt_options flags, float* out,
                          cvt_extended_options ext);
int cvt_text_to_ieee_t_ex(const char* text, int len, int k, int d, cvt_options flags, double* out,
                          cvt_extended_options ext);
int cvt_text_to_ieee_x_ex(const char* text, int len, int k, int d, cvt_options flags, void* out,
                          cvt_extended_options ext);

TAVRUN_END_API

#endif /* TAVRUN_CONVERT_REAL_H */
