/* Asynchronous data transfers, and waiting for them.
 *
 * The statements on a unit opened with ASYNCHRONOUS='YES' run in the order in which they arrive,
 * queued or not. So any statement on the unit, like the end of the program, first waits for the
 * transfers that are outstanding. A condition on such a unit that the program does not take closes
 * the unit. */
#ifndef TAVRUN_ASYNC_H
#define TAVRUN_ASYNC_H

#include "tavrun/statement.h"

typedef uint32_t for_aio_flags;

enum {
  FOR_AIO_ERR = 0x1, /* the specifiers that the statement has */
  FOR_AIO_END = 0x2,
  FOR_AIO_EOR = 0x4,
  FOR_AIO_IOSTAT = 0x8,
  FOR_AIO_ID = 0x10,
  FOR_AIO_IOSTAT_WIDTH_SHIFT = 5, /* two bits each: the variable has 1, 2, 4 or 8 bytes */
  FOR_AIO_ID_WIDTH_SHIFT = 7,
  FOR_AIO_IOMSG = 0x200
};

typedef struct for_aio_arguments {
  int32_t unit;
  for_aio_flags flags;
} for_aio_arguments;

static_assert(sizeof(for_aio_arguments) == 8, "a statement routine receives two 32-bit words");

/* Performs one READ or WRITE on the unit through the ordinary entry points, and answers what the
 * last of them answered: on a worker that is 0 or a message number. */
typedef int32_t for_aio_statement(for_aio_arguments* arguments);

TAVRUN_BEGIN_API

/* Runs `statement` on a worker thread, and returns once that has called its entry point: up to
 * there the routine may read the caller's variables. Without thread functions in the process the
 * whole transfer happens here.
 *
 * `iostat` receives 0 now and the transfer's result when it ends. A condition that neither `flags`
 * nor a for_waitid already waiting takes is reported; one that is taken is kept for WAIT too.
 *
 * Answers 0, or FOR_AIO_ERR if that flag is given and the transfer could not be queued. Under
 * FOR_AIO_IOMSG a char* and its uint64_t length follow, for the text of such a refusal. */
int32_t for_asynchronous(for_aio_statement* statement, int32_t unit, void* id, void* iostat,
                         for_aio_flags flags, ...);

/* WAIT: for all transfers of the unit. Of their conditions it meets the one with the lowest ID. */
int32_t for_wait(for_io_stmt_block* block, int32_t unit, for_io_stmt_flags flags, ...);

/* WAIT with ID=: for one transfer, whose ID is free for another afterwards. */
int32_t for_waitid(for_io_stmt_block* block, int32_t unit, for_io_stmt_flags flags, int64_t id,
                   ...);

TAVRUN_END_API

#endif /* TAVRUN_ASYNC_H */
