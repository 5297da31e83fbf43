/* Which floating-point exceptions trap, and how often they did. */
#ifndef TAVRUN_FPE_H
#define TAVRUN_FPE_H

#include "tavrun/api.h"

/* The bits of the floating-point mode word. */
enum {
  FOR_FPE_TRAP_UNDERFLOW = 0x1,
  FOR_FPE_TRAP_OVERFLOW = 0x2,
  FOR_FPE_TRAP_DIVIDE = 0x4,
  FOR_FPE_TRAP_INVALID = 0x8,
  FOR_FPE_TRAP_INEXACT = 0x10,

  /* The count of these traps is reported at exit. */
  FOR_FPE_COUNT_OVERFLOW = 0x100,
  FOR_FPE_COUNT_UNDERFLOW = 0x200,
  FOR_FPE_COUNT_DIVIDE = 0x400,
  FOR_FPE_COUNT_INVALID = 0x800,
  FOR_FPE_COUNT_INEXACT = 0x1000,

  /* Results that underflow become zero: in SSE at once, in the x87 when the underflow traps. */
  FOR_FPE_FLUSH_TO_ZERO = 0x10000,

  /* for_set_fpe_ adds each of these to the trap bit of the same exception. */
  FOR_FPE_HALT_OVERFLOW = 0x20000,
  FOR_FPE_HALT_DIVIDE = 0x40000,
  FOR_FPE_HALT_INVALID = 0x80000
};

TAVRUN_BEGIN_API

extern uint32_t for__l_fpe_mask; /* the mode word */
extern int32_t for__l_undcnt, for__l_ovfcnt, for__l_div0cnt, for__l_invcnt, for__l_inecnt;

uint32_t for_get_fpe_(void);

/* Replaces the mode word, sets the x87 and SSE units to match, and answers the previous word. */
uint32_t for_set_fpe_(const uint32_t* mode);

/* Sets the SSE exception masks from a mode word, and turns flush-to-zero on if it asks for that. */
void for_setup_mxcsr(uint32_t mode);

/* Asks for underflows to be trapped, counted and flushed, in the mode word alone. */
void for_enable_underflow(void);

/* The first `count` of the counts of underflow, overflow, divide, invalid and inexact traps. */
void for_get_fpe_counts_(int32_t count, int32_t* counts);

TAVRUN_END_API

#endif /* TAVRUN_FPE_H */
