// The IEEE flags, halting modes and rounding mode, and saving and restoring them all.
//
// Halting belongs to the floating-point mode word: it is changed there, and for_set_fpe_ sets the
// hardware's masks to match.
#include <xmmintrin.h>

#include <algorithm>
#include <cfenv>
#include <cstdio>
#include <iterator>

#include "core/fp_registers.h"
#include "intrinsics/arguments.h"
#include "tavrun/fpe.h"
#include "tavrun/ieee.h"
#include "tavrun/program.h"

namespace tavrun {
namespace {

struct Flag {
  for_ieee_flag code;
  int exception;  // the same bit in <cfenv>, the x87 words and MXCSR
};

constexpr Flag flags[] = {{FOR_IEEE_UNDERFLOW, FE_UNDERFLOW},
                          {FOR_IEEE_OVERFLOW, FE_OVERFLOW},
                          {FOR_IEEE_DIVIDE_BY_ZERO, FE_DIVBYZERO},
                          {FOR_IEEE_INVALID, FE_INVALID},
                          {FOR_IEEE_INEXACT, FE_INEXACT}};

// Indexed by for_ieee_rounding.
constexpr int directions[] = {FE_TONEAREST, FE_DOWNWARD, FE_UPWARD, FE_TOWARDZERO};
static_assert(std::size(directions) == FOR_IEEE_OTHER);

int exception_of(int32_t code) {
  for (const Flag& flag : flags)
    if (code == flag.code) return flag.exception;
  return 0;
}

uint32_t halting_exceptions(uint32_t mode_word) {
  uint32_t exceptions = 0;
  for (const Flag& flag : flags)
    if (mode_word & flag.code) exceptions |= flag.exception;
  return exceptions;
}

// The operand of FNSTENV and FLDENV.
struct X87Environment {
  uint16_t control, unused1;
  uint16_t status, unused2;
  uint32_t tags_and_last_instruction[5];
};

uint16_t x87_status_word() {
  uint16_t word;
  asm volatile("fnstsw %0" : "=m"(word));
  return word;
}

// The status word can only be loaded as part of the whole environment, which is slow.
void set_x87_words(uint16_t status, uint16_t control) {
  if (status == x87_status_word() && control == x87_control_word()) return;
  X87Environment environment;
  asm volatile("fnstenv %0" : "=m"(environment));
  environment.status = status;
  environment.control = control;
  asm volatile("fldenv %0" : : "m"(environment));
}

for_ieee_status current_status() {
  return {x87_status_word(), x87_control_word(), _mm_getcsr(), for_get_fpe_()};
}

// An x87 flag that is raised while its exception is unmasked traps at the next x87 instruction,
// however long ago it was raised. In MXCSR it reads the same and is harmless, so it moves there.
void install(const for_ieee_status& status) {
  const uint32_t unmasked = ~status.x87_control | halting_exceptions(status.mode_word);
  const uint32_t would_trap = status.x87_status & unmasked & fp_exception::all;
  set_x87_words(status.x87_status & ~would_trap, status.x87_control);
  _mm_setcsr(status.mxcsr | would_trap);
  for_set_fpe_(&status.mode_word);
}

void dump_if_asked(const for_ieee_status* status, const char* label) {
  if (for_check_env_name("IEEE_DUMP_FP_STATUS")) ieee_dump_fp_status_info(status, label);
}

}  // namespace
}  // namespace tavrun

using namespace tavrun;

void __for_ieee_get_flag_(const int32_t* flag, int32_t* raised) {
  *raised = logical(std::fetestexcept(exception_of(*flag)) != 0);
}

void __for_ieee_set_flag_(const int32_t* flag, const int32_t* raised) {
  if (is_true(*raised)) {
    std::feraiseexcept(exception_of(*flag));
  } else {
    std::feclearexcept(exception_of(*flag));
  }
}

void __for_ieee_get_halting_mode_(const int32_t* flag, int32_t* halting) {
  *halting = logical((for_get_fpe_() & *flag) != 0);
}

void __for_ieee_set_halting_mode_(const int32_t* flag, const int32_t* halting) {
  for_ieee_status status = current_status();
  status.mode_word = is_true(*halting) ? status.mode_word | *flag : status.mode_word & ~*flag;
  install(status);
}

void __for_ieee_get_rounding_mode_(int32_t* mode) {
  *mode = int32_t(std::ranges::find(directions, std::fegetround()) - directions);
}

void __for_ieee_set_rounding_mode_(const int32_t* mode) {
  if (*mode >= FOR_IEEE_NEAREST && *mode < FOR_IEEE_OTHER) std::fesetround(directions[*mode]);
}

void __for_ieee_get_status_(for_ieee_status* status) { *status = current_status(); }

void __for_ieee_set_status_(const for_ieee_status* status) { install(*status); }

void __for_ieee_store_env_(for_ieee_status* status) {
  *status = current_status();
  set_x87_words(status->x87_status & ~fp_exception::all, status->x87_control);
  _mm_setcsr(status->mxcsr & ~fp_exception::all);
  dump_if_asked(status, "PROLOGUE");
}

void __for_ieee_restore_env_(const for_ieee_status* status) {
  dump_if_asked(status, "EPILOGUE");
  for_ieee_status merged = *status;
  merged.x87_status |= x87_status_word();
  merged.mxcsr |= _mm_getcsr() & fp_exception::all;
  install(merged);
}

void ieee_dump_fp_status_info(const for_ieee_status* status, const char* label) {
  std::printf(
      "---%s---\n"
      "Fortran f-p control word = %x\n"
      "MXCSR register           = %x\n"
      "FPU control word         = %x\n"
      "FPU status word          = %x\n",
      label, status->mode_word, status->mxcsr, status->x87_control, status->x87_status);
}
