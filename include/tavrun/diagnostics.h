/* Numbered messages, diagnostics on standard error, and tracebacks. */
#ifndef TAVRUN_DIAGNOSTICS_H
#define TAVRUN_DIAGNOSTICS_H

#include "tavrun/api.h"

/* The classes of for_emit_diagnostic. An error and a severe error always carry a traceback. */
enum {
  FOR_DIAG_PLAIN,
  FOR_DIAG_INFO,
  FOR_DIAG_WARNING,
  FOR_DIAG_ERROR,
  FOR_DIAG_SEVERE,
  FOR_DIAG_TRACED_PLAIN,
  FOR_DIAG_TRACED_INFO,
  FOR_DIAG_TRACED_WARNING,
  FOR_DIAG_TRACED_ERROR
};

enum {
  FOR_DIAG_CLASS_SHIFT = 26, /* where the class stands in the code of for_emit_diagnostic */
  FOR_DIAG_TEXT_MAX = 8192,  /* its longest text */
  FOR_MSG_BUFFER_SIZE = 256, /* the result of for__get_msg, with its NUL */
  TBK_BUFFER_SIZE = 16384,   /* the buffer of tbk_stack_trace */
  TBK_RETURN = -1            /* the exit code with which TRACEBACKQQ returns */
};

/* A signal that is being handled. */
typedef struct for_excpt_record {
  void* siginfo;     /* its siginfo_t, or null */
  void* context;     /* the interrupted ucontext_t, or null */
  uint32_t fpe_mask; /* the floating-point mode word when it arrived */
} for_excpt_record;

static_assert(sizeof(for_excpt_record) == 24, "for_excpt_record is shared with programs");

TAVRUN_BEGIN_API

/* The text of a message, formatted with the `nargs` arguments that follow, or as it stands without
 * any. The result is a static buffer that the next call overwrites; a long text is cut. */
char* for__get_msg(uint32_t number, int32_t nargs, ...);

/* Reports the message in the low 16 bits of `code`, formatted with the `nargs` arguments that
 * follow. A severe message ends the process with its number as the exit status, or with 255 where
 * that would read as success. */
void for__issue_diagnostic(uint32_t code, int32_t nargs, ...);

/* Reports a text of the program's own, a printf format and its arguments, under the class in the
 * top six bits of `code`. An unknown class reports nothing. */
void for_emit_diagnostic(uint32_t code, const char* format, const void* unused, ...);

/* Ends the program because the variable `name` was used before it was defined. */
TAVRUN_NORETURN void for__rtc_uninit_use(const char* name);

/* Appends the active call frames to the string in `buffer`, of TBK_BUFFER_SIZE bytes: from the
 * instruction that `record` interrupted or, when that is null, from here. Answers 0, or 1 with
 * nothing appended while another traceback is being made. */
int32_t tbk_stack_trace(const for_excpt_record* record, char* buffer);

/* TRACEBACKQQ: writes `text` and a traceback. With the exit code TBK_RETURN it then sets `status`
 * and returns; otherwise it ends the program with that code, or with 0 when there is none. Every
 * pointer may be null. `exception` holds the address of a for_excpt_record, or 0. */
void tracebackqq_(const char* text, const int32_t* exit_code, int32_t* status,
                  const int64_t* exception, int32_t text_length);
void TRACEBACKQQ(const char* text, const int32_t* exit_code, int32_t* status,
                 const int64_t* exception, int32_t text_length);

TAVRUN_END_API

#endif /* TAVRUN_DIAGNOSTICS_H */
