/*
 * Names the exception behind a SIGFPE in up to three steps, each tried only while the answer is
 * still the general message. The signal code comes first. If it is SI_USER, the exceptions in the
 * saved floating-point state are looked at instead, and last of all the trap number decides.
 */
#include "program/arithmetic_trap.h"

#include "core/fp_registers.h"

namespace tavrun {
namespace {

constexpr Status unknown = msg::floating_exception;

Status message_of_code(int code) {
  switch (code) {
    case FPE_INTDIV: return msg::integer_divide_by_zero;
    case FPE_INTOVF: return msg::integer_overflow;
    case FPE_FLTDIV: return msg::floating_divide_by_zero;
    case FPE_FLTOVF: return msg::floating_overflow;
    case FPE_FLTUND: return msg::floating_underflow;
    case FPE_FLTRES: return msg::floating_inexact;
    case FPE_FLTINV: return msg::floating_invalid;
    case FPE_FLTSUB: return msg::subscript_trap;
    default: return unknown;
  }
}

// Several flags can be set at once, and the order of the tests picks one. An overflow usually
// raises inexact too, and is reported as floating_overflow.
Status message_of_gravest(uint32_t flags) {
  if (flags & fp_exception::invalid) return msg::floating_invalid;
  if (flags & fp_exception::divide) return msg::floating_divide_by_zero;
  if (flags & fp_exception::overflow) return msg::floating_overflow;
  if (flags & fp_exception::underflow) return msg::floating_underflow;
  if (flags & fp_exception::inexact) return msg::floating_inexact;
  return unknown;
}

// An exception that is both raised and unmasked.
Status message_of_unmasked(const mcontext_t& machine) {
  const _libc_fpstate* state = machine.fpregs;
  if (!state) return unknown;
  switch (machine.gregs[REG_TRAPNO]) {
    // A set bit in the control word masks its exception, so the complement keeps the unmasked
    // ones: swd 0x24 with cwd 0x37B leaves 0x04, the zero divide, and drops the masked inexact.
    case trap::x87_error: return message_of_gravest(state->swd & ~state->cwd);
    case trap::simd_error:
      return message_of_gravest(state->mxcsr & ~(state->mxcsr >> mxcsr_mask_shift));
    default: return unknown;
  }
}

// The last resort: the kind of trap, and for the x87 any exception that is raised.
Status message_of_trap(const mcontext_t& machine) {
  switch (machine.gregs[REG_TRAPNO]) {
    case trap::divide_error: return msg::integer_divide_by_zero;
    case trap::overflow: return msg::integer_overflow;
    // The control word is not consulted here, so a masked exception whose flag is still up can be
    // named.
    case trap::x87_error: return machine.fpregs ? message_of_gravest(machine.fpregs->swd) : unknown;
    default: return unknown;
  }
}

}  // namespace

Status arithmetic_trap_message(const siginfo_t* info, const ucontext_t* context) {
  if (!info) return unknown;
  Status message = message_of_code(info->si_code);
  if (!context) return message;
  if (info->si_code == SI_USER) message = message_of_unmasked(context->uc_mcontext);
  return message != unknown ? message : message_of_trap(context->uc_mcontext);
}

}  // namespace tavrun
