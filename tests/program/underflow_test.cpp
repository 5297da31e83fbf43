// Flush-to-zero for the x87, on real instructions.
#include <gmock/gmock.h>
#include <sys/mman.h>

#include <cfenv>
#include <csignal>
#include <cstring>

#include "support/reports.h"
#include "tavrun/program.h"

namespace {

using namespace support;

constexpr uint32_t flushing = FOR_FPE_TRAP_UNDERFLOW | FOR_FPE_FLUSH_TO_ZERO;
const std::string underflow_line = "vostra: error (74): floating underflow\n";

constexpr long double tiny = 0x1p-16382L;  // the smallest normal number
constexpr long double small = 0x1.5555555555555554p-100L;

ChildResult run_in_mode(uint32_t mode, const std::function<void()>& body) {
  return run_child(
      [&] {
        for_rtl_init_(nullptr, nullptr);
        for_set_fpe_(&mode);
        body();
      },
      without_tracebacks());
}

// Runs `code` with ST(0) = a, ST(1) = b and ST(2) = 7, and with `memory`, of 8 bytes, at (%rax) and
// (%r9). Prints what is then in those registers, down to the 7, and in the memory.
#define X87(code, a, b, memory)                                                                \
  [] {                                                                                         \
    const long double in[] = {a, b, 7};                                                        \
    uint64_t operand = memory;                                                                 \
    alignas(16) _libc_fpstate after;                                                           \
    asm volatile("mov %%rax, %%r9; fldt %3; fldt %2; fldt %1;" code "; fwait; fxsave %0; emms" \
                 : "=m"(after)                                                                 \
                 : "m"(in[0]), "m"(in[1]), "m"(in[2]), "a"(&operand)                           \
                 : "r9", "memory");                                                            \
    print_state(after, operand);                                                               \
  }

void print_state(const _libc_fpstate& x87, uint64_t memory) {
  for (int i = 0; i < __builtin_popcount(x87.ftw); ++i) {
    long double value;
    std::memcpy(&value, &x87._st[i], sizeof value);
    if (value == tiny || value == small) {
      std::printf(value == tiny ? "tiny " : "small ");
    } else {
      std::printf("%Lg ", value);
    }
  }
  std::printf("[%lx]", memory);
}

void multiply() { X87("fmul %%st(1), %%st", tiny, small, 0)(); }

TEST(Underflow, TheResultBecomesZeroAndNothingElseChanges) {
  const std::pair<void (*)(), const char*> cases[] = {
      {multiply, "0 small 7 [0]"},
      {X87("fmul %%st, %%st(1)", tiny, small, 0), "tiny 0 7 [0]"},
      {X87("fmulp", tiny, small, 0), "0 7 [0]"},
      {X87("fxch %%st(2); fxch; fmulp %%st, %%st(2)", tiny, small, 0), "7 0 [0]"},
      {X87("fmuls (%%rax)", tiny, small, 0x1f800001), "0 small 7 [1f800001]"},
      {X87("fmull (%%rax)", tiny, small, 0x1ff0000000000001), "0 small 7 [1ff0000000000001]"},
      {X87("fidivs (%%rax)", tiny, small, 3), "0 small 7 [3]"},
      {X87("fidivl (%%rax)", tiny, small, 3), "0 small 7 [3]"},
      {X87("fsts (%%rax)", tiny, small, ~0UL), "tiny small 7 [ffffffff00000000]"},
      {X87("fstps (%%rax)", tiny, small, ~0UL), "small 7 [ffffffff00000000]"},
      {X87("fstl (%%rax)", tiny, small, ~0UL), "tiny small 7 [0]"},
      {X87("ds fstpl (%%rax)", tiny, small, ~0UL), "small 7 [0]"},
      {X87("fstpl (%%r9)", tiny, small, ~0UL), "small 7 [0]"},
      {X87("fscale", small, -16380, 0), "0 -16380 7 [0]"},
      {X87("fpatan", 3, tiny, 0), "0 7 [0]"},
      {X87("fptan", tiny / 4, small, 0), "1 0 small 7 [0]"},
  };
  for (const auto& [body, state] : cases) {
    const auto child = run_in_mode(flushing, body);
    EXPECT_EQ(child.out, state);
    EXPECT_EQ(child.err, "");
  }
}

// As a hypervisor may leave them, when it saves the x87 state between the instruction and its trap.
void cut_saved_addresses() {
  static struct sigaction librarys;
  sigaction(SIGFPE, nullptr, &librarys);
  struct sigaction cutting = librarys;
  cutting.sa_sigaction = [](int signal, siginfo_t* info, void* context) {
    _libc_fpstate& x87 = *static_cast<ucontext_t*>(context)->uc_mcontext.fpregs;
    x87.rip &= UINT32_MAX;
    x87.rdp &= UINT32_MAX;
    librarys.sa_sigaction(signal, info, context);
  };
  sigaction(SIGFPE, &cutting, nullptr);
}

TEST(Underflow, IsRepairedWhenTheSavedAddressesHaveLostTheirHighHalves) {
  const auto child = run_in_mode(flushing, [] {
    cut_saved_addresses();
    X87("fstpl (%%rax)", tiny, small, ~0UL)();
  });
  EXPECT_EQ(child.out, "small 7 [0]");
}

uint64_t* page_at(uint64_t address) {
  void* page = mmap(reinterpret_cast<void*>(address), 4096, PROT_READ | PROT_WRITE,
                    MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED_NOREPLACE, -1, 0);
  if (page == MAP_FAILED) std::abort();
  return static_cast<uint64_t*>(page);
}

// Stores `tiny` as a double at `operand`, addressed 8192 bytes past RAX, while R10 points at
// `elsewhere`.
void store_tiny(uint64_t* operand, uint64_t* elsewhere) {
  const long double value = tiny;
  register uint64_t* r10 asm("r10") = elsewhere;
  asm volatile("fldt %1; fstpl 8192(%0); fwait"
               :
               : "a"(reinterpret_cast<char*>(operand) - 8192), "m"(value), "r"(r10)
               : "memory");
}

// Only the operand is written: below 4 GiB too, and not a page that looks like its own when the
// saved address has lost its high half.
TEST(Underflow, TheOperandIsFoundFromTheInstruction) {
  const auto child = run_in_mode(flushing, [] {
    uint64_t* low = page_at(0x40000000);
    uint64_t* high = page_at(0x7e0100000000);
    uint64_t* lookalike = page_at(0x7e0000000000);
    low[0] = high[0] = lookalike[0] = ~0UL;
    store_tiny(low, lookalike);
    cut_saved_addresses();
    store_tiny(high, lookalike);
    std::printf("%lx %lx %lx", low[0], high[0], lookalike[0]);
  });
  EXPECT_EQ(child.err, "");
  EXPECT_EQ(child.out, "0 0 ffffffffffffffff");
}

TEST(Underflow, TheFirstTwoAreReportedAndAllAreCounted) {
  const auto child = run_in_mode(flushing | FOR_FPE_COUNT_UNDERFLOW, [] {
    for (int i = 0; i < 5; ++i) multiply();
    for_rtl_finish_();
  });
  EXPECT_EQ(child.err,
            underflow_line + underflow_line + "vostra: info (300): 5 floating underflow traps\n");
  EXPECT_EQ(child.status, 0);
}

TEST(Underflow, IsFatalWithoutFlushing) {
  const auto child = run_in_mode(FOR_FPE_TRAP_UNDERFLOW, multiply);
  EXPECT_EQ(child.err, underflow_line);
  EXPECT_EQ(child.signal, SIGABRT);
}

// REAL(16) arithmetic is done in software, which raises the x87's flag without any x87 arithmetic.
TEST(Underflow, OneInSoftwareIsNotBlamedOnAnEarlierStore) {
  const auto child = run_in_mode(flushing, [] {
    volatile double stored;
    asm volatile("fld1; fstpl %0" : "=m"(stored));
    volatile __float128 x = tiny;
    x = x * x;
    std::printf("%g %d %d", stored, x == 0, std::fetestexcept(FE_UNDERFLOW) != 0);
  });
  EXPECT_EQ(child.out, "1 1 1");
  EXPECT_EQ(child.err, "");
}

// The mode word asks for flushing, but the SSE unit has not been told yet.
TEST(Underflow, OneInTheSseUnitIsNotBlamedOnTheX87) {
  const auto child = run_in_mode(FOR_FPE_TRAP_UNDERFLOW, [] {
    alarm(20);
    for_enable_underflow();
    volatile double x = 1e-300;
    asm volatile("fld1; fmul %st(0), %st");
    x = x * x;
  });
  EXPECT_EQ(child.err, underflow_line + "vostra: info (300): 1 floating underflow traps\n");
  EXPECT_EQ(child.signal, SIGABRT);
}

}  // namespace
