/* The command line and the environment. Text results are cut or padded with blanks, and are all
 * blanks when there is no value. Until for_rtl_init_ has run the command line is empty. */
#ifndef TAVRUN_COMMAND_LINE_H
#define TAVRUN_COMMAND_LINE_H

#include "tavrun/api.h"

/* The STATUS of the three standard procedures. */
enum {
  FOR_VALUE_OK = 0,
  FOR_VALUE_TRUNCATED = -1,
  FOR_VALUE_MISSING = 1,  /* no such argument or variable, or no command line */
  FOR_VALUE_NO_MEMORY = 3 /* for_getenv could not copy the name */
};

TAVRUN_BEGIN_API

/* The number of arguments with the program name... */
int32_t for_nargs(void);
int32_t nargs_(void);

/* ...and without it. */
int32_t for_iargc(void);
int32_t iargc_(void);
int32_t iarg_(void);
int32_t numarg_(void);

/* GETARG. `status`, which may be null, gets the argument's whole length, or -1 if there is none. */
void for_getarg(const int32_t* n, char* buffer, int32_t* status, int32_t buffer_length);
void for_getarg_i2(const int16_t* n, char* buffer, int16_t* status, int32_t buffer_length);
void getarg_(const int32_t* n, char* buffer, int32_t buffer_length);

/* GET_COMMAND_ARGUMENT, GET_COMMAND and GET_ENVIRONMENT_VARIABLE. Every result, and `trim_name`,
 * may be absent (null). `length` gets the value's whole length. */
void for_getcmd_arg(const int32_t* number, char* value, int32_t* length, int32_t* status,
                    size_t value_length);
void for_get_command(char* command, int32_t* length, int32_t* status, size_t command_length);
void for_getenv(const char* name, char* value, int32_t* length, int32_t* status,
                const void* trim_name, size_t name_length, size_t value_length);

TAVRUN_END_API

#endif /* TAVRUN_COMMAND_LINE_H */
