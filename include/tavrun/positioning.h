/* The statements that move a unit, or act on its file, without a data list.
 *
 * Each is one call. All but UNLOCK may be followed by an extended keyword list, in any order.
 * Only ENDFILE and FIND connect a unit; REWIND, BACKSPACE, FLUSH and UNLOCK do nothing to one that
 * is not connected. Output that was held back and now cannot be written is error 38. */
#ifndef TAVRUN_POSITIONING_H
#define TAVRUN_POSITIONING_H

#include "tavrun/statement.h"

TAVRUN_BEGIN_API

/* After these two, the next record that is written ends a sequential file. BACKSPACE after an
 * end-of-file condition leaves the unit behind the last record. It cannot pass a line of text that
 * is longer than the unit's buffer. */
int32_t for_rewind(for_io_stmt_block* block, int32_t unit, for_io_stmt_flags flags, ...);
int32_t for_backspace(for_io_stmt_block* block, int32_t unit, for_io_stmt_flags flags, ...);

/* Cuts the file where the unit stands. A sequential unit with FOR_IO_COMPAT_DEFAULTS gets an
 * end-file record instead, and stays in front of it. */
int32_t for_endfile(for_io_stmt_block* block, int32_t unit, for_io_stmt_flags flags, ...);

/* The LOGICAL function EOF: whether the unit stands at the end of its file or in front of an
 * end-file record. On a pipe or a terminal it waits for input, as a READ would. A unit that is not
 * connected, or that writes to a standard stream, ends the program. */
int32_t for_eof(for_io_stmt_block* block, int32_t unit, for_io_stmt_flags flags, ...);

/* Puts a direct-access unit in front of a record, whose number its associated variable receives. */
int32_t for_find(for_io_stmt_block* block, int32_t unit, for_io_stmt_flags flags, int64_t record,
                 ...);

/* Overwrites a record of a RELATIVE file with an empty one, and leaves the unit behind it. */
int32_t for_delete(for_io_stmt_block* block, int32_t unit, for_io_stmt_flags flags, int64_t record,
                   ...);

/* Shows other readers all complete records, and puts the descriptor where the unit stands. A
 * partial record stays pending, and nothing is forced out to the disk. */
int32_t for_flush(for_io_stmt_block* block, int32_t unit, for_io_stmt_flags flags, ...);

/* Records are never locked, so there is nothing to undo. */
int32_t for_unlock(for_io_stmt_block* block, int32_t unit, for_io_stmt_flags flags);

TAVRUN_END_API

#endif /* TAVRUN_POSITIONING_H */
