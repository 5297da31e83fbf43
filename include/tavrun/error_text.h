/* The texts of errors, for programs that report them in their own way. */
#ifndef TAVRUN_ERROR_TEXT_H
#define TAVRUN_ERROR_TEXT_H

#include "tavrun/api.h"

TAVRUN_BEGIN_API

/* GERROR: the text of the condition that ERRSNS would hand out, cut to `length` or followed by
 * blanks. It is the system's text if a system error came with the condition, and empty if there
 * was no condition. */
void for_gerror_(char* buffer, int32_t length);

/* The same, followed by NUL bytes. */
void for_gerror_i(char* buffer, int32_t length);

/* PERROR: writes a record to unit 0 with a blank, `text`, ": " and the text of GERROR. */
void for_perror_(const char* text, int32_t length);

/* The text of a message, formatted with the arguments that follow, cut to `length` or followed by
 * blanks. */
void for_errmsg(int32_t number, char* buffer, uint64_t length, ...);

TAVRUN_END_API

#endif /* TAVRUN_ERROR_TEXT_H */
