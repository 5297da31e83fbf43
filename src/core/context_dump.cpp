/*
 * Appends a signal's machine context to one TextBuffer as hexadecimal text, so the order of the
 * calls is the layout of the report. tbk__dump_context writes the alternate stack and the general
 * registers, then hands a floating-point state to dump_floating_point, which runs the control,
 * register stack and XMM printers over it. That part appears twice when the context points to a
 * state: once through the pointer, once from the member that the context itself holds.
 */
#include "core/context_dump.h"

#include <iterator>

namespace tavrun {
namespace {

void dump_general_registers(const gregset_t& values, TextBuffer& out) {
  static constexpr struct {
    const char* label;
    int index;
  } registers[] = {{"R8:", REG_R8},         {"R9:", REG_R9},   {"R10:", REG_R10},
                   {"R11:", REG_R11},       {"R12:", REG_R12}, {"R13:", REG_R13},
                   {"R14:", REG_R14},       {"R15:", REG_R15}, {"RDI:", REG_RDI},
                   {"RSI:", REG_RSI},       {"RBP:", REG_RBP}, {"RBX:", REG_RBX},
                   {"RDX:", REG_RDX},       {"RCX:", REG_RCX}, {"RAX:", REG_RAX},
                   {"RSP:", REG_RSP},       {"RIP:", REG_RIP}, {"EFL:", REG_EFL},
                   {"CSGSFS:", REG_CSGSFS}, {"ERR:", REG_ERR}, {"TRAPNO:", REG_TRAPNO}};
  out.append("\nGeneral Registers From Machine Context:");
  for (size_t i = 0; i < std::size(registers); ++i) {
    // An even position starts a line and an odd one follows two blanks: R8 (0) and R9 (1) share
    // the first line, and TRAPNO (20) stands alone on the last.
    out.print("%s%-9.9s%16.16llX", i % 2 == 0 ? "\n" : "  ", registers[i].label,
              values[registers[i].index]);
  }
  out.append("\n\n");
}

void dump_control_registers(const _libc_fpstate& state, TextBuffer& out) {
  out.print("%-9.9s%8.8X  %-9.9s%8.8X  %-9.9s%8.8X  %-9.9s%8.8X\n", "CWD:", state.cwd,
            "SWD:", state.swd, "FTW:", state.ftw, "FOP:", state.fop);
  out.print("%-9.9s%16.16lX  %-9.9s%16.16lX\n", "RIP:", state.rip, "RDP:", state.rdp);
  out.print("%-9.9s%8.8X  %-12.12s%8.8X\n", "MXCSR:", state.mxcsr, "MXCSR MASK:", state.mxcr_mask);
}

void dump_register_stack(const _libc_fpstate& state, TextBuffer& out) {
  out.print("%-9.9s%-8.8s  %16.16s\n", "ST", "EXPONENT", "SIGNIFICAND");
  out.print("%-9.9s%-8.8s  %16.16s\n", "--", "--------", "----------------");
  int index = 0;
  for (const auto& st : state._st) {
    // The significand's highest 16 bits are in element 3, so counting down reads as one number:
    // 1.0 shows as 3FFF 8000000000000000. The exponent's top bit is the sign, which makes -1.0
    // BFFF.
    out.print(" %-8d    %4.4X  %4.4X%4.4X%4.4X%4.4X\n", index++, st.exponent, st.significand[3],
              st.significand[2], st.significand[1], st.significand[0]);
  }
}

void dump_xmm_registers(const _libc_fpstate& state, TextBuffer& out) {
  out.append("---------------------------------------------\n");
  int index = 0;
  for (const auto& xmm : state._xmm) {
    // Highest element first here too: a double 1.0 in the low half ends the line with 3FF00000
    // 00000000.
    out.print(" XMM%-2d    %8.8X %8.8X %8.8X %8.8X\n", index++, xmm.element[3], xmm.element[2],
              xmm.element[1], xmm.element[0]);
  }
}

// `before` and `after` frame the three headings.
void dump_floating_point(const _libc_fpstate& state, const char* before, const char* after,
                         TextBuffer& out) {
  out.print("%sFloating Point Control Registers%s:\n", before, after);
  dump_control_registers(state, out);
  out.print("\n%sFloating Point Register Stack%s:\n", before, after);
  dump_register_stack(state, out);
  out.print("\n%sFloating Point XMM Registers%s:\n", before, after);
  dump_xmm_registers(state, out);
}

}  // namespace

void tbk__dump_context(const ucontext_t& context, TextBuffer& out) {
  const stack_t& stack = context.uc_stack;
  out.append("\nHex Dump of User Context at Exception:\n\n");
  out.print("Alternate Signal Stack Content:\n%-9.9s%16.16lX  %-11.11s%8.8X  %-9s%16.16lX\n",
            "SS_SP:", uintptr_t(stack.ss_sp), "SS_FLAGS:", stack.ss_flags,
            "SS_SIZE:", stack.ss_size);
  dump_general_registers(context.uc_mcontext.gregs, out);
  // Where the pointer is null, this section is left out with its headings; the in-memory one below
  // does not depend on it.
  if (const _libc_fpstate* state = context.uc_mcontext.fpregs)
    dump_floating_point(*state, "", " From Machine Context", out);
  out.append("\n\n");
  dump_floating_point(context.__fpregs_mem, "In-Memory ", "", out);
  out.print("\nAdditional User Context:\n%-11.11s%16.16lX\n%-9.9s%16.16lX\n",
            "UC_FLAGS:", context.uc_flags, "UC_LINK:", uintptr_t(context.uc_link));
}

}  // namespace tavrun
