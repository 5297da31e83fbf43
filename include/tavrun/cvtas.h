/* The binary/decimal engine under the edited conversions: digit generators and decimal readers for
 * IEEE single (s), double (t) and quad (x). It works in integers only, so it raises no
 * floating-point exception and ignores the processor's modes. It is reentrant and allocates
 * nothing. */
#ifndef TAVRUN_CVTAS_H
#define TAVRUN_CVTAS_H

#include "tavrun/api.h"
#include "tavrun/convert_real.h"

/* Options of both directions. Odd values of the mode field from 3 up round as the even value below
 * them. Without CVT_OPT_ROUND_GIVEN the generators take every even value for ties to even, and the
 * readers take 0 for ties away from zero. */
#define CVT_OPT_FLUSH_SUBNORMAL 0x10000000u /* subnormal values count as zero */
#define CVT_OPT_SPECIAL_STATUS 0x40000000u  /* report CVT_TEXT_NAN, _INFINITY and (output) _ZERO */

/* Options of the generators, beside CVT_OPT_F_FORM. The last three need CVT_OPT_ROUND_GIVEN. */
#define CVT_OPT_TRIM_ZEROS 0x80u    /* drop trailing zeros, keeping one digit at least */
#define CVT_OPT_HEX_DIGITS 0x800u   /* hexadecimal digits and a power of two */
#define CVT_OPT_UPPER_WORDS 0x1000u /* upper case for hexadecimal digits and the case words */
#define CVT_OPT_CASE_WORDS 0x2000u  /* "infinity" and "nan"; NaNs have a signed class */

/* Options of the readers, beside the input options of all text conversions. Here
 * CVT_OPT_BLANKS_IGNORED wins over CVT_OPT_BLANKS_ZERO, and CVT_OPT_ROUND_GIVEN also lets a 0 byte
 * end the text and a NaN have a payload and a '+'. */
#define CVT_OPT_COMMAS_IGNORED 0x4u
#define CVT_OPT_POINTS_IGNORED 0x8u
#define CVT_OPT_SKIP_LEADING_SPACE 0x20u
#define CVT_OPT_SPECIAL_WORDS 0x80u        /* accept Inf, Infinity and NaN */
#define CVT_OPT_HEX_INPUT 0x100u           /* accept "0x1.8p1" */
#define CVT_OPT_SCALE_WITH_EXPONENT 0x400u /* k applies even when the text has an exponent */
#define CVT_OPT_NO_SIGNED_EXPONENT 0x800u  /* a sign alone does not start an exponent */
#define CVT_OPT_E_ONLY 0x1000u             /* neither do D and Q */
#define CVT_OPT_REPORT_OVERFLOW 0x2000u
#define CVT_OPT_REPORT_UNDERFLOW 0x4000u /* every subnormal result included */
#define CVT_OPT_REPORT_SYNTAX 0x8000u    /* characters left over are CVT_TEXT_BAD_CHARACTER */
#define CVT_OPT_POINT_ARG 0x10000u       /* one more argument, an int, is the decimal point */
#define CVT_OPT_REQUIRE_NONZERO 0x20000u /* a text without a nonzero digit is bad syntax */
#define CVT_OPT_END_AT_NUMBER 0x40000u   /* *end leaves out an exponent that has no digits */
#define CVT_OPT_DECIMAL_COMMA 0x8000000u

/* What a generator was given, negated when the sign bit is set. */
enum cvtas_class {
  CVTAS_CLASS_NAN = 0, /* any NaN, without CVT_OPT_CASE_WORDS */
  CVTAS_CLASS_ZERO = 1,
  CVTAS_CLASS_SUBNORMAL = 2,
  CVTAS_CLASS_NORMAL = 3,
  CVTAS_CLASS_INFINITY = 4,
  CVTAS_CLASS_QUIET_NAN = 5,
  CVTAS_CLASS_SIGNALLING_NAN = 6
};

/* The length of a NaN's payload, and the negative quiet NaN. */
typedef struct cvtas_payload_s {
  long count;
  float nan;
} cvtas_payload_s;
typedef struct cvtas_payload_t {
  long count;
  double nan;
} cvtas_payload_t;
typedef struct cvtas_payload_x {
  long count;
  __float128 nan;
} cvtas_payload_x;
static_assert(offsetof(cvtas_payload_x, nan) == 16, "a quad is aligned to 16 bytes");

TAVRUN_BEGIN_API

/* Rounds the value to ndig significant digits or, under CVT_OPT_F_FORM, to frac places after the
 * point and at most ndig digits. The digits are buf[*first] to buf[*last - 1], followed by a 0
 * byte, and stand for 0.DDD * 10^*dexp; those after the 37th are zeros. buf[0] is kept for a carry,
 * so buf needs ndig + 2 bytes, and 9 at least. Zero has *dexp 1. For NaN and Infinity buf holds the
 * word and *dexp its length. *status is CVT_TEXT_BAD_LENGTH when no digit is asked for. */
void cvtas_s_to_a(int ndig, int frac, cvt_options flags, char* buf, int* first, int* last,
                  float value, int* dexp, int* value_class, int* status);
void cvtas_t_to_a(int ndig, int frac, cvt_options flags, char* buf, int* first, int* last,
                  double value, int* dexp, int* value_class, int* status);
void cvtas_x_to_a(__float128 value, int ndig, int frac, cvt_options flags, char* buf, int* first,
                  int* last, int* dexp, int* value_class, int* status);

/* Reads a number from the len characters at text. The last d digits are a fraction when there is
 * no point; the value is divided by 10^k when there is no exponent. Up to 38 significant digits are
 * rounded correctly; of later ones it only counts whether they are all zero. Overflow gives
 * Infinity in every mode. end and status may be null. */
float cvtas_a_to_s(const char* text, int len, cvt_options flags, int d, int k, char** end,
                   int* status, ...);
double cvtas_a_to_t(const char* text, int len, cvt_options flags, int d, int k, char** end,
                    int* status, ...);
__float128 cvtas_a_to_x(const char* text, int len, cvt_options flags, int d, int k, char** end,
                        int* status, ...);

/* Measures what follows "NaN" in a 0-terminated text: white space, '(', letters, digits and '_',
 * and ')'. The count is 0 for anything else. */
cvtas_payload_s cvtas__nan_s(const char* text);
cvtas_payload_t cvtas__nan_t(const char* text);
cvtas_payload_x cvtas__nan_x(const char* text);

TAVRUN_END_API

#endif /* TAVRUN_CVTAS_H */
