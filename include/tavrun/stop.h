/* STOP, ERROR STOP, PAUSE and abort. A text is not ended by a NUL; a length of 0 means none. */
#ifndef TAVRUN_STOP_H
#define TAVRUN_STOP_H

#include "tavrun/statement.h"

enum { FOR_ERROR_STOP_STATUS = 128, FOR_ABORT_STATUS = 134 };

TAVRUN_BEGIN_API

/* Writes the text as one record on unit 0, closes the units and ends the process: with `code` if
 * `is_error` is 1, else with 0.
 *
 * Under FOR_IO_DOS_STYLE the record goes to unit 6, a missing text is replaced by a standard one,
 * and that of an error follows "Return code ". FOR_IO_REPORT_IEEE first warns of each IEEE
 * exception that is signaling. The call returns, with the IOSTAT value, only if the record cannot
 * be written and the flags have FOR_IO_TAKES_ERRORS. */
int32_t for_stop_core(const char* text, int32_t length, for_io_stmt_flags flags, int32_t code,
                      int32_t is_error);

/* for_stop_core without flags, and with status 0. */
int32_t for_stop(const char* text, int32_t length);

/* for_stop_core with status `code`, or FOR_ERROR_STOP_STATUS if `code_given` is 0. Answers -1 if
 * it returns. */
int32_t for_error_stop(const char* text, int32_t length, for_io_stmt_flags flags, int32_t code,
                       int32_t code_given);

/* for_stop_core without flags, and with status FOR_ABORT_STATUS. */
int32_t for_abort(const char* text, int32_t length);

/* Prompts on standard output. The program goes on if the answer is empty or a beginning of
 * CONTINUE, and otherwise ends with status 0. When standard input is a file or a pipe, it waits for
 * SIGTERM instead, which has no effect from then on. */
void for_pause(const char* text, int32_t length);

TAVRUN_END_API

#endif /* TAVRUN_STOP_H */
