/* READ, WRITE and REWRITE with a format.
 *
 * `format` is a compiled format or, under FOR_IO_FORMAT_IS_TEXT, a for_fmt_text_desc; see
 * tavrun/format.h. A compiled format must last until the statement ends, and a READ stores the
 * input of its character strings in it. Text is needed only for the first call and never written.
 * Calls, results and the variable arguments are as tavrun/statement.h describes them.
 *
 * A field of asterisks does not stop a WRITE: message 63 comes at its end, unless the flags have
 * FOR_IO_QUIET_OVERFLOW. */
#ifndef TAVRUN_FORMATTED_IO_H
#define TAVRUN_FORMATTED_IO_H

#include "tavrun/format.h"
#include "tavrun/statement.h"

TAVRUN_BEGIN_API

/* Sequential and stream access. A unit is connected if need be. Under FOR_IO_ADVANCE the first item
 * is the ADVANCE= value, and under FOR_IO_SIZE too the second item of a READ is its SIZE=. */
int32_t for_read_seq_fmt(for_io_stmt_block* block, int32_t unit, for_io_stmt_flags flags,
                         const for_item_desc* descs, const uint64_t* slots, const void* format,
                         ...);
int32_t for_read_seq_fmt_xmit(for_io_stmt_block* block, const for_item_desc* descs,
                              const uint64_t* slots);

int32_t for_write_seq_fmt(for_io_stmt_block* block, int32_t unit, for_io_stmt_flags flags,
                          const for_item_desc* descs, const uint64_t* slots, const void* format,
                          ...);
int32_t for_write_seq_fmt_xmit(for_io_stmt_block* block, const for_item_desc* descs,
                               const uint64_t* slots);

/* Direct access, from record number `record` on. The unit's associated variable receives the number
 * that follows the last record transferred. */
int32_t for_read_dir_fmt(for_io_stmt_block* block, int32_t unit, for_io_stmt_flags flags,
                         const for_item_desc* descs, const uint64_t* slots, int64_t record,
                         const void* format, ...);
int32_t for_read_dir_fmt_xmit(for_io_stmt_block* block, const for_item_desc* descs,
                              const uint64_t* slots);

int32_t for_write_dir_fmt(for_io_stmt_block* block, int32_t unit, for_io_stmt_flags flags,
                          const for_item_desc* descs, const uint64_t* slots, int64_t record,
                          const void* format, ...);
int32_t for_write_dir_fmt_xmit(for_io_stmt_block* block, const for_item_desc* descs,
                               const uint64_t* slots);

/* A direct-access WRITE of the record that was read or written last. */
int32_t for_rewrite_fmt(for_io_stmt_block* block, int32_t unit, for_io_stmt_flags flags,
                        const for_item_desc* descs, const uint64_t* slots, const void* format, ...);
int32_t for_rewrite_fmt_xmit(for_io_stmt_block* block, const for_item_desc* descs,
                             const uint64_t* slots);

/* The first item is the internal file: a CHARACTER variable, an array with a record in each element
 * or, for DECODE and ENCODE, INTEGER(1) data. The other items and the format may overlap it. */
int32_t for_read_int_fmt(for_io_stmt_block* block, for_io_stmt_flags flags,
                         const for_item_desc* descs, const uint64_t* slots, const void* format,
                         ...);
int32_t for_read_int_fmt_xmit(for_io_stmt_block* block, const for_item_desc* descs,
                              const uint64_t* slots);

int32_t for_write_int_fmt(for_io_stmt_block* block, for_io_stmt_flags flags,
                          const for_item_desc* descs, const uint64_t* slots, const void* format,
                          ...);
int32_t for_write_int_fmt_xmit(for_io_stmt_block* block, const for_item_desc* descs,
                               const uint64_t* slots);

TAVRUN_END_API

#endif /* TAVRUN_FORMATTED_IO_H */
