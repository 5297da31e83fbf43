/*
 * Prints the signal number and both pointers, then the contents of each structure whose pointer is
 * not null. Every line is formatted in a buffer on the stack and goes straight to the descriptor,
 * in the order of the calls.
 */
#include "program/exception_dump.h"

#include <unistd.h>

#include <cstdint>
#include <iterator>

#include "core/diagnostics.h"
#include "platform/text_buffer.h"

namespace tavrun {
namespace {

// A line at a time, with write: the handler that calls this may have interrupted stdio.
[[gnu::format(printf, 1, 2)]] void print(const char* format, ...) {
  // The longest text is that of dump_siginfo, which goes out in one call: at most 186 characters,
  // even with three integers of 11.
  char line[256];
  TextBuffer out(line);
  va_list arguments;
  va_start(arguments, format);
  out.print_list(format, arguments);
  va_end(arguments);
  write_to(STDOUT_FILENO, {line, out.length()});
}

// Two hexadecimal digits for each byte of the field.
template <typename Field>
void dump_field(const char* path, const char* name, Field value) {
  // The width follows the field's type: a 2-byte 0x37f prints as 037f, a 4-byte 0x1f80 as
  // 00001f80. A signed field must be cast to unsigned by the caller, or a negative value would be
  // extended to 16 digits.
  print("p_ctx->%s%s = %0*lx\n", path, name, int(2 * sizeof value), uint64_t(value));
}

// si_addr shares its bytes with other members. For a signal sent by kill it shows the sender:
// process 1234 of user 1000 gives 000003e8000004d2.
void dump_siginfo(const siginfo_t& info) {
  print(
      "\nDump of siginfo struct:\n\n"
      "p_siginfo->si_signo = %d\n"
      "p_siginfo->si_errno = %d\n"
      "p_siginfo->si_code  = %d\n"
      "p_siginfo->_sifields._sigfault.si_addr = %16.16lx\n",
      info.si_signo, info.si_errno, info.si_code, uintptr_t(info.si_addr));
}

void dump_general_registers(const gregset_t& values) {
  // The names stand in the order of the REG_ indices, from REG_R8 = 0 to REG_CR2 = 22, because the
  // loop pairs them with the values by position.
  static constexpr const char* names[NGREG] = {
      "R8",  "R9",  "R10", "R11", "R12", "R13", "R14",    "R15", "RDI",    "RSI",     "RBP", "RBX",
      "RDX", "RAX", "RCX", "RSP", "RIP", "EFL", "CSGSFS", "ERR", "TRAPNO", "OLDMASK", "CR2"};
  for (int i = 0; i < NGREG; ++i) {
    print("p_ctx->uc_mcontext.gregs[REG_%s] = %16.16llx\n", names[i], (long long)values[i]);
  }
}

void dump_floating_point(const char* path, const _libc_fpstate& state) {
  dump_field(path, "cwd", state.cwd);
  dump_field(path, "swd", state.swd);
  dump_field(path, "ftw", state.ftw);
  dump_field(path, "fop", state.fop);
  dump_field(path, "rip", state.rip);
  dump_field(path, "rdp", state.rdp);
  dump_field(path, "mxcsr", state.mxcsr);
  dump_field(path, "mxcr_mask", state.mxcr_mask);
  for (size_t i = 0; i < std::size(state._st); ++i) {
    const _libc_fpxreg& st = state._st[i];
    for (size_t word = 0; word < std::size(st.significand); ++word) {
      print("p_ctx->%s_st[%zu].significand[%zu] = %4.4x\n", path, i, word, st.significand[word]);
    }
    // The sign is the top bit of this word: 1.0 shows 3fff and -1.0 shows bfff, both with
    // significand[3] = 8000.
    print("p_ctx->%s_st[%zu].exponent = %4.4x\n", path, i, st.exponent);
  }
  for (size_t i = 0; i < std::size(state._xmm); ++i) {
    const uint32_t* words = state._xmm[i].element;
    // The highest element comes first, so the register reads as one 128-bit number: a double 1.0
    // in the low half ends in 3ff0000000000000.
    print("p_ctx->%s_xmm[%zu] = %8.8x%8.8x%8.8x%8.8X\n", path, i, words[3], words[2], words[1],
          words[0]);
  }
}

void dump_context(const ucontext_t& context) {
  print("\nDump of ucontext struct:\n\n");
  dump_field("", "uc_flags", context.uc_flags);
  dump_field("", "uc_link", uintptr_t(context.uc_link));
  dump_field("uc_stack.", "ss_sp", uintptr_t(context.uc_stack.ss_sp));
  dump_field("uc_stack.", "ss_flags", uint32_t(context.uc_stack.ss_flags));
  print("p_ctx->uc_stack.ss_size = %lu\n", context.uc_stack.ss_size);
  dump_general_registers(context.uc_mcontext.gregs);
  if (const _libc_fpstate* state = context.uc_mcontext.fpregs)
    dump_floating_point("uc_mcontext.fpregs->", *state);
  // This state is part of the context itself, so unlike the one behind the pointer it needs no
  // null check.
  dump_floating_point("__fpregs_mem.", context.__fpregs_mem);
}

}  // namespace

void dump_dfil_exception_info(int signal, const siginfo_t* info, const ucontext_t* context) {
  print("signum = %d, p_siginfo = %16.16lx, p_ctx = %16.16lx.\n", signal, uintptr_t(info),
        uintptr_t(context));
  if (info) dump_siginfo(*info);
  if (context) dump_context(*context);
}

}  // namespace tavrun
