// The floating-point mode word, and the x87 and SSE settings that follow from it.
#include <sys/utsname.h>
#include <xmmintrin.h>

#include <algorithm>
#include <cstdlib>
#include <string_view>
#include <utility>

#include "core/fp_registers.h"
#include "tavrun/fpe.h"

namespace tavrun {
namespace {

// The exceptions that do not trap under `mode`.
uint32_t masked_exceptions(uint32_t mode) {
  // Starts with all six masked and clears the bits of those that trap: divide and invalid leave
  // 0x3f - 0x04 - 0x01 = 0x3a. No mode bit unmasks denormal.
  uint32_t masked = fp_exception::all;
  if (mode & FOR_FPE_TRAP_UNDERFLOW) masked &= ~fp_exception::underflow;
  if (mode & FOR_FPE_TRAP_OVERFLOW) masked &= ~fp_exception::overflow;
  if (mode & FOR_FPE_TRAP_DIVIDE) masked &= ~fp_exception::divide;
  if (mode & FOR_FPE_TRAP_INVALID) masked &= ~fp_exception::invalid;
  if (mode & FOR_FPE_TRAP_INEXACT) masked &= ~fp_exception::inexact;
  return masked;
}

// A trap on overflow, divide or invalid brings its halt bit with it; underflow and inexact get
// none here.
uint32_t with_halt_bits(uint32_t mode) {
  if (mode & FOR_FPE_TRAP_OVERFLOW) mode |= FOR_FPE_HALT_OVERFLOW;
  if (mode & FOR_FPE_TRAP_DIVIDE) mode |= FOR_FPE_HALT_DIVIDE;
  if (mode & FOR_FPE_TRAP_INVALID) mode |= FOR_FPE_HALT_INVALID;
  return mode;
}

// The repair of an x87 underflow counts on the signal context of Linux 2.6 and later.
bool system_allows_x87_underflow_trap() {
  constexpr std::pair<unsigned long, unsigned long> first_release = {2, 6};
  utsname system;
  if (uname(&system) != 0 || std::string_view(system.sysname) != "Linux") return false;
  char* rest = nullptr;
  // For "3.10.0" this reads 3, leaves `rest` at the dot and then reads 10. Pairs compare the major
  // number first, so 3.0 passes although its minor number is below 6.
  const unsigned long major = std::strtoul(system.release, &rest, 10);
  const unsigned long minor = *rest == '.' ? std::strtoul(rest + 1, nullptr, 10) : 0;
  return std::pair(major, minor) >= first_release;
}

void set_up_x87(uint32_t mode) {
  // `mode` is a copy: the trap is dropped for the x87 alone, and for__l_fpe_mask keeps the bit.
  if ((mode & FOR_FPE_TRAP_UNDERFLOW) && !system_allows_x87_underflow_trap())
    mode &= ~FOR_FPE_TRAP_UNDERFLOW;
  // Replaces the six mask bits only; precision and rounding control stay as they were.
  set_x87_control_word((x87_control_word() & ~fp_exception::all) | masked_exceptions(mode));
}

}  // namespace
}  // namespace tavrun

using namespace tavrun;

uint32_t for__l_fpe_mask = 0;
int32_t for__l_undcnt = 0, for__l_ovfcnt = 0, for__l_div0cnt = 0, for__l_invcnt = 0,
        for__l_inecnt = 0;

uint32_t for_get_fpe_() { return for__l_fpe_mask; }

uint32_t for_set_fpe_(const uint32_t* mode) {
  // The word is shared by the whole process, but the registers set below belong to the calling
  // thread.
  const uint32_t previous = std::exchange(for__l_fpe_mask, with_halt_bits(*mode));
  set_up_x87(for__l_fpe_mask);
  for_setup_mxcsr(for__l_fpe_mask);
  return previous;
}

void for_setup_mxcsr(uint32_t mode) {
  // Clears the six masks, which lie seven bits above the flags (0x3f << 7 = 0x1f80), to make room
  // for those of `mode`.
  uint32_t mxcsr = _mm_getcsr() & ~(fp_exception::all << mxcsr_mask_shift);
  if (mode & FOR_FPE_FLUSH_TO_ZERO) {
    mode &= ~FOR_FPE_TRAP_UNDERFLOW;  // SSE flushes only while underflow is masked
    mxcsr |= mxcsr_flush_to_zero | mxcsr_denormals_are_zero;  // every x86-64 processor has both
  }
  _mm_setcsr(mxcsr | masked_exceptions(mode) << mxcsr_mask_shift);
}

void for_enable_underflow() {
  // Changes the word alone and loads no register. With flush-to-zero set as well, for_setup_mxcsr
  // keeps SSE underflow masked, so of the two units only the x87 can trap on it.
  for__l_fpe_mask |= FOR_FPE_TRAP_UNDERFLOW | FOR_FPE_COUNT_UNDERFLOW | FOR_FPE_FLUSH_TO_ZERO;
}

void for_get_fpe_counts_(int32_t count, int32_t* counts) {
  const int32_t all[] = {for__l_undcnt, for__l_ovfcnt, for__l_div0cnt, for__l_invcnt,
                         for__l_inecnt};
  // A negative `count` copies nothing, and elements past the fifth are left alone.
  std::copy_n(all, std::clamp<int32_t>(count, 0, std::size(all)), counts);
}
