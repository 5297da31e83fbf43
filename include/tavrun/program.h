/* The start and the end of a program, and what it sees of its process. */
#ifndef TAVRUN_PROGRAM_H
#define TAVRUN_PROGRAM_H

#include <sys/select.h> /* sigset_t, which <signal.h> withholds from strict ISO C */

#include "tavrun/api.h"

enum { FOR_REENTRANCY_NONE = 0, FOR_REENTRANCY_INQUIRE = 3 };

TAVRUN_BEGIN_API

/* The command line, as start-up saved it. */
extern int32_t for__l_argc;
extern char** for__a_argv;

/* 1 once the program has begun to shut down. */
extern int32_t for__l_exit_termination;

extern int32_t for__reentrancy_mode;

/* What the report of a segmentation fault says. */
extern const char* for__segv_default_msg;

/* The main program's first call: installs the signal handler, saves the command line and reads the
 * environment. A later call only runs the coarray start hook again. */
void for_rtl_init_(int32_t* argc, char** argv);

/* The main program's last call: reports the counts of traps and closes the units. Answers 0. */
int32_t for_rtl_finish_(void);

/* Shuts down and ends the process with `*status`. */
TAVRUN_NORETURN void for_exit(const int32_t* status);

/* Answers 0: every way out of the program shuts down, so there is nothing to declare. */
int32_t for__decl_exit_hand(void);

/* Answers 1. */
int32_t for_active_processes(void);

/* Answers the mode before the call. The library serves one thread of compiled code, so every
 * request but FOR_REENTRANCY_INQUIRE sets FOR_REENTRANCY_NONE. */
int32_t for_set_reentrancy(const int32_t* mode);

/* Blocks every signal, and puts the mask that was saved back. */
void for__disable_asynch_deliv_private(sigset_t* saved);
void for__enable_asynch_deliv_private(sigset_t saved);

/* 1 when the environment variable begins with T or Y, in either case, or is a number other than
 * zero; else 0. */
int32_t for_check_env_name(const char* name);

/* The C library's setlocale. */
char* for__setlocale(int32_t category, const char* locale);

TAVRUN_END_API

#endif /* TAVRUN_PROGRAM_H */
