/* Units one character at a time, their descriptors and byte offsets, and the keyboard.
 *
 * These routines may be mixed with I/O statements on the same unit. They report nothing: a failure
 * is in their result, and that of a character transfer is also left for ERRSNS. */
#ifndef TAVRUN_PORTABILITY_H
#define TAVRUN_PORTABILITY_H

#include "tavrun/api.h"

enum { FOR_PORT_FAILED = -1, FOR_PORT_END_OF_FILE = -2 };
enum for_seek_origin { FOR_SEEK_START, FOR_SEEK_CURRENT, FOR_SEEK_END };

TAVRUN_BEGIN_API

/* The next three connect units 0, 5 and 6 on first use. */

/* The unit's descriptor, or FOR_PORT_FAILED. If `name` is not null and its `*length` bytes can hold
 * the file's name and a NUL, it receives them and `*length` the length of the name. */
int32_t __qzportlib_d_gethandle(int64_t unit, char* name, int64_t* length);

/* The next byte, FOR_PORT_END_OF_FILE or FOR_PORT_FAILED. On a formatted sequential unit, a pipe or
 * a terminal, a CR and the LF behind it are read as one LF. */
int64_t __qzportlib_d_readchar(int64_t unit);

/* Writes the low byte of `character`, and answers 0 or FOR_PORT_FAILED. A formatted sequential unit
 * gathers the characters into a record, which an LF ends, as does a lack of room. */
int64_t __qzportlib_d_writechar(int64_t unit, int32_t character);

/* The offset of the unit's next byte, or FOR_PORT_FAILED. The first also fails beyond INT32_MAX. */
int64_t __qzportlib_d_curpos(int32_t unit);
int64_t __qzportlib_d_curpos_i8(int32_t unit);

/* Moves the unit by `offset` bytes from a for_seek_origin, and answers 0 or FOR_PORT_FAILED. The
 * next record that a sequential unit writes ends its file. */
int64_t __qzportlib_d_fseek(int32_t unit, int64_t offset, int64_t origin);
int64_t __qzportlib_d_fseek_i8(int32_t unit, int64_t offset, int64_t origin);

/* Answers 1 and has no effect. */
int32_t __qzportlib_set_posix_io_flag(void);

/* FLUSH, answering 1, or 0 for a failure or a unit that is not connected. COMMITQQ also waits
 * until the file is on the disk. */
int32_t flushqq_(const int32_t* unit);
int32_t commitqq_(const int32_t* unit);

/* The keyboard routines read the C library's standard input, not unit 5. */

/* Makes the terminal deliver each key at once; then puts back the settings that it had. */
void set_keypress(int32_t no_echo);
void reset_keypress(void);

/* Reads one key without echo, and answers `result`. */
char* getcharqq_(char* result);

/* Reads keys, with echo, until `length` have come or one is a control character or beyond ASCII.
 * Answers how many it stored; blanks follow them. */
int32_t getstrqq_(char* buffer, int64_t length);

/* 1 if a key is waiting, else 0. */
int32_t peekcharqq_(void);

TAVRUN_END_API

#endif /* TAVRUN_PORTABILITY_H */
