/* Connecting units to files, and asking about them. */
#ifndef TAVRUN_CONNECTION_H
#define TAVRUN_CONNECTION_H

#include "tavrun/statement.h"

/* A USEROPEN procedure opens the file in the library's place, and answers a descriptor, or a
 * negative value with errno set. */
typedef int32_t for_useropen(char* name, int32_t* open_flags, int32_t* mode, int32_t* unit,
                             int32_t name_length);

TAVRUN_BEGIN_API

/* OPEN, CLOSE and INQUIRE take their specifiers as a keyed list. A value that is a word may come
 * as CHARACTER text, in any case and with trailing blanks. */
int32_t for_open(for_io_stmt_block* block, int32_t unit, for_io_stmt_flags flags,
                 const for_key_desc* keys, const uint64_t* slots);
int32_t for_close(for_io_stmt_block* block, int32_t unit, for_io_stmt_flags flags,
                  const for_key_desc* keys, const uint64_t* slots);
int32_t for_inquire(for_io_stmt_block* block, int32_t unit, for_io_stmt_flags flags,
                    const for_key_desc* keys, const uint64_t* slots);

/* DEFINE FILE: the unit's first transfer will connect it for direct access, with `maxrec` records
 * of `recl` 2-byte words. */
int32_t for_define_file(for_io_stmt_block* block, int32_t unit, for_io_stmt_flags flags,
                        int32_t maxrec, int32_t recl, void* associated_variable,
                        int32_t associated_type);

/* Connects `unit` to a descriptor that the program holds. `options` is a list of KEY=VALUE,
 * separated by commas: NEWLINE=YES|NO, BLANK=ZERO|NULL, FORM=FORMATTED|UNFORMATTED and
 * STATUS=OLD|SCRATCH|UNKNOWN. Answers 0, EBADF, ENOMEM or EINVAL. */
int32_t for_fdopen(int32_t fd, int32_t unit, const char* options, uint64_t options_length);

/* The code of the DOS device that `name` stands for, or -1. `unit` is the word that a statement
 * in progress keeps in its block. The name of a device is cut at its extension. */
int32_t for__is_special_device(void* unit, char* name);

/* Ends the writing of a file in the blocked layout with its end byte; does nothing to any other.
 * `unit` as above. Answers 0 or a message number. */
int32_t for__finish_ufseq_write(void* unit);

TAVRUN_END_API

#endif /* TAVRUN_CONNECTION_H */
