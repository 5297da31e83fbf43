// When an unmasked underflow traps, an instruction whose result goes to a register is complete: it
// has stored a rescaled result and has popped the stack if it pops. One that stores to memory has
// done neither.
#include "program/underflow_repair.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <iterator>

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

// The operand of an instruction that addresses memory: where it lies, as far as the saved
// registers tell. The registers are those of the trap, which comes at the next x87 instruction,
// so the address is only believed where its low half is what the processor saved.
struct Instruction {
  uint8_t escape = 0;
  uint8_t modrm = 0;
  uint64_t operand = 0;  // 0 when the operand is on the register stack or cannot be told

  bool on_registers() const { return modrm >> 6 == 3; }
  int operation() const { return modrm >> 3 & 7; }
  int register_index() const { return modrm & 7; }

  // Operations 2 and 3 are FST and FSTP among the moves, and comparisons among the arithmetic.
  bool stores() const { return operation() == 2 || pops(); }
  bool pops() const { return operation() == 3; }
  bool compares() const { return stores(); }
};

// The general registers in the order of their numbers in an instruction.
constexpr int register_slots[16] = {REG_RAX, REG_RCX, REG_RDX, REG_RBX, REG_RSP, REG_RBP,
                                    REG_RSI, REG_RDI, REG_R8,  REG_R9,  REG_R10, REG_R11,
                                    REG_R12, REG_R13, REG_R14, REG_R15};

struct Prefixes {
  uint8_t rex = 0;
  bool other_segment = false;  // FS or GS, whose bases the context does not hold
  bool short_addresses = false;
};

// The instruction prefixes that may stand before an x87 store, by their bytes.
namespace prefix {
constexpr uint8_t rex_mask = 0xF0, rex = 0x40;  // 0x40 to 0x4F: REX, with W, R, X and B below
constexpr uint8_t fs = 0x64, gs = 0x65;
constexpr uint8_t address_size = 0x67;
// ES, CS, SS and DS overrides (flat in 64-bit mode), operand size, LOCK, REPNE and REP, which
// change neither the operand's address nor its size for an x87 store.
constexpr uint8_t without_effect[] = {0x26, 0x2E, 0x36, 0x3E, 0x66, 0xF0, 0xF2, 0xF3};
}  // namespace prefix

bool take_prefix(uint8_t byte, Prefixes& prefixes) {
  const auto& plain = prefix::without_effect;
  if ((byte & prefix::rex_mask) == prefix::rex) {
    prefixes.rex = byte;
  } else if (byte == prefix::fs || byte == prefix::gs) {
    prefixes.other_segment = true;
  } else if (byte == prefix::address_size) {
    prefixes.short_addresses = true;
  } else if (std::count(std::begin(plain), std::end(plain), byte) == 0) {
    return false;
  }
  return true;
}

template <typename Integer>
int64_t read_at(const uint8_t*& code) {
  Integer value;
  std::memcpy(&value, code, sizeof value);
  code += sizeof value;
  return value;
}

// The effective address of the operand whose ModRM byte is at code[-1]. A RIP-relative one counts
// from the end of the instruction, which no x87 memory form extends past its displacement.
uint64_t effective_address(const mcontext_t& machine, const uint8_t* code, uint8_t modrm,
                           const Prefixes& prefixes) {
  const int mod = modrm >> 6;
  const int rm = modrm & 7;
  const auto value_of = [&](int number) { return uint64_t(machine.gregs[register_slots[number]]); };
  uint64_t address = 0;
  const bool relative = rm == 5 && mod == 0;
  if (rm == 4) {
    const uint8_t sib = *code++;
    const int index = (sib >> 3 & 7) | (prefixes.rex & 2 ? 8 : 0);
    const int base = sib & 7;
    if (index != 4) address += value_of(index) << (sib >> 6);
    if (base != 5 || mod != 0) address += value_of(base | (prefixes.rex & 1 ? 8 : 0));
    if (base == 5 && mod == 0) address += read_at<int32_t>(code);
  } else if (!relative) {
    address = value_of(rm | (prefixes.rex & 1 ? 8 : 0));
  }
  if (mod == 1) address += read_at<int8_t>(code);
  if (mod == 2 || relative) address += read_at<int32_t>(code);
  if (relative) address += uintptr_t(code);
  return address;
}

Instruction decode(const mcontext_t& machine, const uint8_t* code, uint64_t saved_operand) {
  Prefixes prefixes;
  while (take_prefix(*code, prefixes)) ++code;
  Instruction instruction = {code[0], code[1]};
  if (instruction.on_registers() || prefixes.other_segment || prefixes.short_addresses)
    return instruction;
  const uint64_t address = effective_address(machine, code + 2, instruction.modrm, prefixes);
  if (uint32_t(address) == uint32_t(saved_operand)) instruction.operand = address;
  return instruction;
}

// A hypervisor that saves the x87 state between the instruction and its trap may keep only the
// low half of the instruction's address. The instruction lies shortly before the trap.
uint64_t whole_instruction_address(const mcontext_t& machine, uint64_t saved) {
  if (saved > UINT32_MAX) return saved;
  const uint64_t trap = machine.gregs[REG_RIP];
  return trap + uint64_t(int64_t(int32_t(uint32_t(saved) - uint32_t(trap))));
}

void zero_register(_libc_fpstate& x87, int index) {
  std::memset(&x87._st[index], 0, extended_size);
}

bool zero_memory(Instruction instruction, size_t size) {
  if (instruction.operand != 0) std::memset(reinterpret_cast<void*>(instruction.operand), 0, size);
  return instruction.operand != 0;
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
  } else if (!zero_memory(instruction, size)) {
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
      if (!zero_memory(instruction, extended_size)) return false;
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
    const uint64_t instruction_address = whole_instruction_address(machine, x87->rip);
    const auto* code = reinterpret_cast<const uint8_t*>(instruction_address);
    if (code == nullptr || !zero_result(*x87, decode(machine, code, x87->rdp))) return false;
  }
  x87->swd &= ~(fp_exception::underflow | fp_exception::inexact);
  return true;
}

}  // namespace tavrun
