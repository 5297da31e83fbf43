/* Integers, bit patterns and logicals to and from the fields of I, B, O, Z and L editing.
 *
 * Every routine is reentrant and returns a CVT_TEXT_ status. An output field is the w characters at
 * dst and an input field the len characters at text; nothing outside a field is touched, and a
 * negative w, m or len gives CVT_TEXT_BAD_LENGTH. A field of no characters is written without
 * complaint and reads as zero. Variables need not be aligned. */
#ifndef TAVRUN_CONVERT_INTEGER_H
#define TAVRUN_CONVERT_INTEGER_H

#include "tavrun/api.h"
#include "tavrun/convert_options.h"

/* The form of a logical. Options of 0 select the digit form, in which '0' is true and '1' false.
 * With other options but neither of these, nothing is written and every field reads as false. */
#define CVT_OPT_LOGICAL_WORDS 0x2000000u /* writes TRUE or FALSE; reads as the next does */
#define CVT_OPT_LOGICAL_TF 0x4000000u    /* T or F; wins when both are given */

TAVRUN_BEGIN_API

/* Writes value in decimal at the right of the field, with at least m digits; zero has no digits of
 * its own. opts is 0 or CVT_OPT_PLUS. When digits and sign do not fit, the field is filled with '*'
 * and the status is CVT_TEXT_FIELD_OVERFLOW. */
int cvt_integer_to_text(int32_t value, int w, int m, cvt_options opts, char* dst);
int cvt_integer64_to_text(int64_t value, int w, int m, cvt_options opts, char* dst);

/* The same without a sign, in a radix from 2 to 16, with upper-case letters. */
int cvt_unsigned_to_text(uint32_t value, int w, int radix, int m, char* dst);
int cvt_unsigned64_to_text(uint64_t value, int w, int radix, int m, char* dst);

/* The same for the nbytes bytes at data, least significant first, in radix 2, 8 or 16. Leading
 * zeros that m asks for are dropped when they do not fit. Another radix from 3 to 15 gives
 * CVT_TEXT_FIELD_OVERFLOW and leaves the field alone. The two routines are alike. */
int cvt_data_to_text(const void* data, int w, int nbytes, int radix, int m, char* dst);
int cvt_data64_to_text(const void* data, int w, int nbytes, int radix, int m, char* dst);

/* Reads a decimal number with an optional sign. Blanks before it and right after the sign are
 * skipped; other blanks, tabs and underscores are bad characters unless opts says what they mean,
 * CVT_OPT_BLANKS_ZERO winning over CVT_OPT_BLANKS_IGNORED. A field without digits is zero, and so
 * is *out after a failure. */
int cvt_text_to_integer(const char* text, int len, cvt_options opts, int32_t* out);
int cvt_text_to_integer64(const char* text, int len, cvt_options opts, int64_t* out);

/* The same without a sign, in a radix from 2 to 16, with letters of either case. */
int cvt_text_to_unsigned(const char* text, int len, int radix, cvt_options opts, uint32_t* out);
int cvt_text_to_unsigned64(const char* text, int len, int radix, cvt_options opts, uint64_t* out);

/* The same into the nbytes bytes at dst, least significant first, in radix 2, 8 or 16. Blanks
 * before the digits need a blank option like any others. CVT_TEXT_OVERFLOW leaves the low bytes of
 * the value in dst, every other failure zeros. The two routines are alike. */
int cvt_text_to_data(const char* text, int len, int nbytes, int radix, cvt_options opts, void* dst);
int cvt_text_to_data64(const char* text, int len, int nbytes, int radix, cvt_options opts,
                       void* dst);

/* Writes a logical at the right of the field. Bit 0 of value is its truth, but any nonzero value is
 * true in the word form and, under CVT_EXT_ALT_FORM, in the T or F form. A field too narrow for its
 * word is filled with '*' and gives CVT_TEXT_FIELD_OVERFLOW. */
int cvt_boolean_to_text_ex(uint32_t value, int w, cvt_options opts, char* dst,
                           cvt_extended_options ext);
int cvt_boolean_to_text(uint32_t value, int w, cvt_options opts, char* dst);
int cvt_boolean64_to_text(uint64_t value, int w, cvt_options opts, char* dst);

/* Reads blanks, an optional '.' and T or F in either case, and ignores what follows. True is stored
 * as all ones, or as 1 in the digit form. A blank field is false, or invalid in the digit form.
 * Text that is no logical gives CVT_TEXT_INVALID, and *out is 0 after every failure. */
int cvt_text_to_boolean(const char* text, int len, cvt_options opts, uint32_t* out);
int cvt_text_to_boolean64(const char* text, int len, cvt_options opts, uint64_t* out);

TAVRUN_END_API

#endif /* TAVRUN_CONVERT_INTEGER_H */
