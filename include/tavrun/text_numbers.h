/* INUM, JNUM, KNUM, RNUM, DNUM and QNUM: the number that a text stands for.
 *
 * The text is read as one field of I or G editing, without its trailing blanks. A blank text is
 * zero. One that is no number of the result's kind ends the program with message 545 or 547. */
#ifndef TAVRUN_TEXT_NUMBERS_H
#define TAVRUN_TEXT_NUMBERS_H

#include "tavrun/real_kinds.h"

TAVRUN_BEGIN_API

int16_t for_inum(const char* text, int64_t length);
int32_t for_jnum(const char* text, int64_t length);
int64_t for_knum(const char* text, int64_t length);
float for_rnum(const char* text, int64_t length);
double for_dnum(const char* text, int64_t length);
for_real16 for_qnum(const char* text, int64_t length);

TAVRUN_END_API

#endif /* TAVRUN_TEXT_NUMBERS_H */
