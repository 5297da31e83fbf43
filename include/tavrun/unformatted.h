/* Unformatted data transfer: READ, WRITE and REWRITE of the items' own bytes.
 *
 * Numbers are stored in the byte order and floating-point format of the unit's CONVERT mode. A
 * value that has no counterpart in the other format is reported with the information message 95,
 * and the statement goes on. The records of a sequential file lie on disk as follows.
 *
 *   FIXED        the data, padded with zero bytes to the record length
 *   VARIABLE     [length][data][length], with 32-bit lengths in the unit's byte order. More than
 *                2147483639 bytes make a chain of these: a negative leading length says that
 *                another follows, a negative trailing one that another precedes
 *   SEGMENTED    a chain of [length][control][data], each padded to an even size. Both words are
 *                16-bit little-endian, and the length counts control and data. The control word
 *                has bit 0 set in the first segment and bit 1 in the last
 *   STREAM       the data alone; STREAM_LF, STREAM_CR and STREAM_CRLF add their terminator
 *   blocked      under FOR_IO_ALT_LAYOUTS: a chain of [n][data][n], where the byte n is 0x81 for
 *                128 bytes with more to follow and otherwise the count. The file starts with 'K'
 *                and ends with 0x82
 *
 * A long record goes to the file while its statement runs. On a pipe, a VARIABLE record that is
 * longer than both RECL and the block size fails with message 38 unless the call that makes it so
 * long is the statement's last. */
#ifndef TAVRUN_UNFORMATTED_H
#define TAVRUN_UNFORMATTED_H

#include "tavrun/statement.h"

TAVRUN_BEGIN_API

/* Sequential and stream access. A WRITE makes one record, even of no items. A READ passes one
 * record, however little of it the items take. */
int32_t for_write_seq(for_io_stmt_block* block, int32_t unit, for_io_stmt_flags flags,
                      const for_item_desc* items, const uint64_t* slots, ...);
int32_t for_write_seq_xmit(for_io_stmt_block* block, const for_item_desc* items,
                           const uint64_t* slots);
int32_t for_read_seq(for_io_stmt_block* block, int32_t unit, for_io_stmt_flags flags,
                     const for_item_desc* items, const uint64_t* slots, ...);
int32_t for_read_seq_xmit(for_io_stmt_block* block, const for_item_desc* items,
                          const uint64_t* slots);

/* Direct access. On a BINARY unit the items may run on into the records that follow. On any other
 * that is message 67 or 66; the WRITE has then written as much as the record holds. */
int32_t for_write_dir(for_io_stmt_block* block, int32_t unit, for_io_stmt_flags flags,
                      const for_item_desc* items, const uint64_t* slots, int64_t record, ...);
int32_t for_write_dir_xmit(for_io_stmt_block* block, const for_item_desc* items,
                           const uint64_t* slots);
int32_t for_read_dir(for_io_stmt_block* block, int32_t unit, for_io_stmt_flags flags,
                     const for_item_desc* items, const uint64_t* slots, int64_t record, ...);
int32_t for_read_dir_xmit(for_io_stmt_block* block, const for_item_desc* items,
                          const uint64_t* slots);

/* A direct-access WRITE of the record that was last read or written. */
int32_t for_rewrite(for_io_stmt_block* block, int32_t unit, for_io_stmt_flags flags,
                    const for_item_desc* items, const uint64_t* slots, ...);
int32_t for_rewrite_xmit(for_io_stmt_block* block, const for_item_desc* items,
                         const uint64_t* slots);

TAVRUN_END_API

#endif /* TAVRUN_UNFORMATTED_H */
