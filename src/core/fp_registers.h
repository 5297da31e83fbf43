// The control and status bits of the x87 and SSE units.
#pragma once

#include <cstdint>

namespace tavrun {

// The exceptions, as flags in the x87 status word and MXCSR and as masks in the x87 control word.
namespace fp_exception {
enum : uint32_t {
  invalid = 0x01,
  denormal = 0x02,
  divide = 0x04,
  overflow = 0x08,
  underflow = 0x10,
  inexact = 0x20,
  all = 0x3f,
};
}  // namespace fp_exception

inline constexpr int mxcsr_mask_shift = 7;  // from an exception's flag to its mask
inline constexpr uint32_t mxcsr_denormals_are_zero = 0x40;
inline constexpr uint32_t mxcsr_flush_to_zero = 0x8000;

inline uint16_t x87_control_word() {
  uint16_t word;
  asm volatile("fnstcw %0" : "=m"(word));
  return word;
}

inline void set_x87_control_word(uint16_t word) { asm volatile("fldcw %0" : : "m"(word)); }

}  // namespace tavrun
