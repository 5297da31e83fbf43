/* List-directed READ and WRITE: PRINT *, READ (u,*) and their kin.
 *
 * The _seq_ entries take an external unit, which they connect if need be. The first item of the
 * _int_ entries is the internal file; running out of its records is message 24 with IOSTAT 67.
 * Calls, results and the variable arguments are as tavrun/statement.h describes them. */
#ifndef TAVRUN_LIST_IO_H
#define TAVRUN_LIST_IO_H

#include "tavrun/statement.h"

/* The most characters that a string of list-directed input may have. */
enum { FOR_LIST_MAX_STRING = 2049 };

TAVRUN_BEGIN_API

/* Reads values from as many records as the items need, and leaves the rest of the last one unread.
 * A null value leaves its item alone, and a slash all that remain. A real value for an integer item
 * is truncated, and a single number for a complex item is its real part. */
int32_t for_read_seq_lis(for_io_stmt_block* block, int32_t unit, for_io_stmt_flags flags,
                         const for_item_desc* descs, const uint64_t* slots, ...);
int32_t for_read_seq_lis_xmit(for_io_stmt_block* block, const for_item_desc* descs,
                              const uint64_t* slots);

int32_t for_read_int_lis(for_io_stmt_block* block, for_io_stmt_flags flags,
                         const for_item_desc* descs, const uint64_t* slots, ...);
int32_t for_read_int_lis_xmit(for_io_stmt_block* block, const for_item_desc* descs,
                              const uint64_t* slots);

/* Writes each value in the field of its type (tavrun/format_tables.h), and starts a new record when
 * the line is full. A field of asterisks does not stop the statement: message 63 comes at its end,
 * unless the flags have FOR_IO_QUIET_OVERFLOW. */
int32_t for_write_seq_lis(for_io_stmt_block* block, int32_t unit, for_io_stmt_flags flags,
                          const for_item_desc* descs, const uint64_t* slots, ...);
int32_t for_write_seq_lis_xmit(for_io_stmt_block* block, const for_item_desc* descs,
                               const uint64_t* slots);

/* The same, but a CHARACTER value is never split or delimited. */
int32_t for_write_int_lis(for_io_stmt_block* block, for_io_stmt_flags flags,
                          const for_item_desc* descs, const uint64_t* slots, ...);
int32_t for_write_int_lis_xmit(for_io_stmt_block* block, const for_item_desc* descs,
                               const uint64_t* slots);

TAVRUN_END_API

#endif /* TAVRUN_LIST_IO_H */
