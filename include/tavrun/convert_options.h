/* The options and statuses that the text conversions of integers, logicals and reals share. */
#ifndef TAVRUN_CONVERT_OPTIONS_H
#define TAVRUN_CONVERT_OPTIONS_H

#include "tavrun/api.h"

/* A set of CVT_OPT_ bits. A bit means different things in different families of conversions. */
typedef uint32_t cvt_options;

/* Output. */
#define CVT_OPT_PLUS 0x10u /* '+' before a value that is not negative (SP) */

/* Input. */
#define CVT_OPT_TABS_IGNORED 0x1u
#define CVT_OPT_BLANKS_IGNORED 0x2u /* BN */
#define CVT_OPT_UNDERSCORE_IGNORED 0x10u
#define CVT_OPT_BLANKS_ZERO 0x40u /* BZ */

/* The last argument of the _ex conversions, passed by value. */
typedef struct cvt_extended_options {
  uint32_t kind; /* CVT_EXT_KIND; not examined */
  uint32_t val;  /* CVT_EXT_ bits */
} cvt_extended_options;
static_assert(sizeof(cvt_extended_options) == 8, "passed in one register");

#define CVT_EXT_KIND 4u
#define CVT_EXT_ALT_FORM 0x1u      /* reals: the alternative G rule; logicals: nonzero is true */
#define CVT_EXT_MINUS_ZERO 0x2u    /* a real that rounds to zero keeps its minus sign */
#define CVT_EXT_DECIMAL_COMMA 0x4u /* the decimal point is ',' */
#define CVT_EXT_MIN_WIDTH 0x8u     /* F form leaves out the '0' before the point when d > 0 */
/* Reals: digits that would stand for more than the largest finite value are rounded toward zero. */
#define CVT_EXT_WITHIN_RANGE 0x10u

/* The results of the text conversions. */
enum {
  CVT_TEXT_OK = 0,
  CVT_TEXT_INVALID = 1,        /* the field holds no logical, or no real of the width asked for */
  CVT_TEXT_FIELD_OVERFLOW = 2, /* the value does not fit: the field is filled with '*' */
  CVT_TEXT_BAD_CHARACTER = 3,
  CVT_TEXT_BAD_OPTIONS = 4,
  CVT_TEXT_BAD_RADIX = 5,
  CVT_TEXT_BAD_LENGTH = 6, /* a width, length or digit count is out of range */
  CVT_TEXT_OVERFLOW = 8,   /* the value read is too large for its variable */
  CVT_TEXT_UNDERFLOW = 9,
  CVT_TEXT_NAN = 10,
  CVT_TEXT_ZERO = 11,
  CVT_TEXT_INFINITY = 12
};

#endif /* TAVRUN_CONVERT_OPTIONS_H */
