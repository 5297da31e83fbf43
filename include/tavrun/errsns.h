/* ERRSNS: the last I/O condition of the process. */
#ifndef TAVRUN_ERRSNS_H
#define TAVRUN_ERRSNS_H

#include "tavrun/api.h"

TAVRUN_BEGIN_API

/* Hands out the IOSTAT value, the errno that came with it and the unit number, then clears them.
 * `stat` and `cond` are 0 unless the program loaded them. Any argument may be null. */
void for_errsns(int32_t* io_err, int32_t* sys_err, int32_t* stat, int32_t* unit, int32_t* cond);
void for_errsns_w(int16_t* io_err, int16_t* sys_err, int16_t* stat, int16_t* unit, int16_t* cond);

void for_errsns_load(int32_t io_err, int32_t sys_err, int32_t stat, int32_t unit, int32_t cond);

TAVRUN_END_API

#endif /* TAVRUN_ERRSNS_H */
