// When an unmasked underflow traps, an instruction whose result goes to a register is complete: it
// has stored a rescaled result and has popped the stack if it pops. One that stores to memory has
// done neither.
#include "program/underflow_repair.h"

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <span>

#include "core/fp_registers.h"
#include "program/arithmetic_trap.h"

namespace tavrun {
namespace {

constexpr size_t extended_size = 10;
constexpr int top_shift = 11;  // the number of the top register, in the status word
constexpr uint16_t top_field = 7 << top_shift;

// The first opcode bytes, named for the operand of their memory forms.
enum Escape : uint8_t {
  arithmetic_single = 0xD8,
  move_single = 0xD9,  // and, in its register forms, the transcendental functions
  arithmetic_int32 = 0xDA,
  move_extended = 0xDB,
  arithmetic_double = 0xDC,
  move_double = 0xDD,
  arithmetic_int16 = 0xDE,  // and, in its register forms, arithmetic that pops
};

// The second bytes of those functions that can underflow.
enum Function : uint8_t {
  f2xm1 = 0xF0,
  fyl2x = 0xF1,
  fptan = 0xF2,
  fpatan = 0xF3,
  fprem1 = 0xF5,
  fprem = 0xF8,
  fyl2xp1 = 0xF9,
  fscale = 0xFD,
  fsin = 0xFE,
};

struct Instruction {
  uint8_t escape;
  uint8_t modrm;

  bool on_registers() const { return modrm >> 6 == 3; }
  int operation() const { return modrm >> 3 & 7; }
  int register_index() const { return modrm & 7; }

  // Operations 2 and 3 are FST and FSTP among the moves, and comparisons among the arithmetic.
  bool stores() const { return operation() == 2 || pops(); }
  bool pops() const { return operation() == 3; }
  bool compares() const { return stores(); }
};

bool is_prefix(uint8_t byte) {
  constexpr uint8_t legacy[] = {0x26, 0x2E, 0x36, 0x3E, 0x64, 0x65, 0x66, 0x67, 0xF0, 0xF2, 0xF3};
  const bool is_rex = (byte & 0xF0) == 0x40;  // an operand addressed through R8 to R15
  return is_rex || std::count(std::begin(legacy), std::end(legacy), byte) != 0;
}

Instruction decode(const uint8_t* code) {
  while (is_prefix(*code)) ++code;
  return {code[0], code[1]};
}

bool is_mapped(uint64_t address) {
  const uint64_t page_size = getpagesize();
  unsigned char resident = 0;
  return mincore(reinterpret_cast<void*>(address - address % page_size), 1, &resident) == 0;
}

// The mapped address with these low bits that lies within `reach` bytes of a general register or
// the instruction pointer. 0 unless there is exactly one.
uint64_t address_near_registers(const mcontext_t& machine, uint32_t low_bits, int64_t reach) {
  uint64_t found = 0;
  for (const uint64_t base : std::span(machine.gregs, REG_RIP + 1)) {
    const int64_t distance = int32_t(low_bits - base);
    const uint64_t candidate = base + distance;
    if (std::abs(distance) > reach || candidate <= UINT32_MAX || candidate == found) continue;
    if (!is_mapped(candidate)) continue;
    if (found != 0) return 0;
    found = candidate;
  }
  return found;
}

// A hypervisor that saves the x87 state between the instruction and its trap may keep only the low
// halves of the last instruction's and operand's addresses. 0 when the rest cannot be told.
uint64_t whole_address(const mcontext_t& machine, uint64_t saved) {
  constexpr int64_t usual_displacement = 4096;
  const bool runs_at_low_addresses = uint64_t(machine.gregs[REG_RIP]) <= UINT32_MAX;
  if (saved == 0 || saved > UINT32_MAX || (runs_at_low_addresses && is_mapped(saved))) return saved;
  const uint64_t close_by = address_near_registers(machine, saved, usual_displacement);
  return close_by != 0 ? close_by : address_near_registers(machine, saved, INT32_MAX);
}

void zero_register(_libc_fpstate& x87, int index) {
  std::memset(&x87._st[index], 0, extended_size);
}

bool zero_memory(const _libc_fpstate& x87, size_t size) {
  if (x87.rdp != 0) std::memset(reinterpret_cast<void*>(x87.rdp), 0, size);
  return x87.rdp != 0;
}

// The saved registers are in stack order, but their tags are in physical order.
void pop(_libc_fpstate& x87) {
  std::rotate(std::begin(x87._st), std::begin(x87._st) + 1, std::end(x87._st));
  const int top = (x87.swd & top_field) >> top_shift;
  x87.ftw &= ~(1 << top);
  x87.swd = (x87.swd & ~top_field) | ((top + 1) << top_shift & top_field);
}

bool repair_arithmetic(_libc_fpstate& x87, Instruction instruction) {
  if (instruction.compares()) return false;
  const int named = instruction.register_index();
  if (!instruction.on_registers() || instruction.escape == arithmetic_single) {
    zero_register(x87, 0);
  } else if (instruction.escape == arithmetic_double) {
    zero_register(x87, named);
  } else if (named != 0) {
    zero_register(x87, named - 1);  // the result has moved up, or has been popped itself
  }
  return true;
}

bool repair_store(_libc_fpstate& x87, Instruction instruction, size_t size) {
  if (!instruction.stores()) return false;
  if (instruction.on_registers()) {
    zero_register(x87, instruction.register_index());
  } else if (!zero_memory(x87, size)) {
    return false;
  }
  if (instruction.pops()) pop(x87);
  return true;
}

bool repair_function(_libc_fpstate& x87, uint8_t function) {
  constexpr Function result_on_top[] = {f2xm1, fyl2x, fpatan, fprem1, fprem, fyl2xp1, fscale, fsin};
  if (function != fptan &&
      std::count(std::begin(result_on_top), std::end(result_on_top), function) == 0)
    return false;
  zero_register(x87, function == fptan ? 1 : 0);  // FPTAN pushes a 1 over its result
  return true;
}

bool zero_result(_libc_fpstate& x87, Instruction instruction) {
  switch (instruction.escape) {
    case arithmetic_single:
    case arithmetic_double:
    case arithmetic_int16: return repair_arithmetic(x87, instruction);
    case arithmetic_int32: zero_register(x87, 0); return true;
    case move_single:
      return instruction.on_registers() ? repair_function(x87, instruction.modrm)
                                        : repair_store(x87, instruction, sizeof(float));
    case move_double: return repair_store(x87, instruction, sizeof(double));
    case move_extended:
      if (!zero_memory(x87, extended_size)) return false;
      pop(x87);
      return true;
    default: return false;
  }
}

}  // namespace

bool repair_underflow(mcontext_t& machine) {
  _libc_fpstate* x87 = machine.fpregs;
  // After a trap of the SSE unit, the last x87 instruction is some earlier and innocent one.
  if (machine.gregs[REG_TRAPNO] == trap::simd_error || !x87) return false;
  if (x87->ftw == 0) {
    // With every register empty the flag was raised by hand, as IEEE_SET_FLAG and REAL(16)
    // arithmetic do. There is no result to replace, and in MXCSR the flag stays up harmlessly.
    x87->mxcsr |= fp_exception::underflow;
  } else {
    x87->rip = whole_address(machine, x87->rip);
    x87->rdp = whole_address(machine, x87->rdp);
    if (x87->rip == 0) return false;
    if (!zero_result(*x87, decode(reinterpret_cast<const uint8_t*>(x87->rip)))) return false;
  }
  x87->swd &= ~(fp_exception::underflow | fp_exception::inexact);
  return true;
}

}  // namespace tavrun
