/*
 * Brings signals and faults upon child processes and checks what the run-time library makes of
 * them: the message, the traceback, the exit status or ending signal, and the records saved in
 * files. Bodies run behind a common start that resets inherited signals, starts the library and
 * sets up the shut-down mark. Real faults come from small assembly routines, while states that are
 * hard to provoke are handed straight to the installed handler. For signals during the shut-down,
 * a unit over the file size limit makes closing it raise SIGXFSZ, whose handler then runs the
 * second event.
 */
#include <gmock/gmock.h>
#include <sys/resource.h>
#include <ucontext.h>

#include <csignal>
#include <thread>

#include "support/reports.h"
#include "support/scratch_folder.h"
#include "support/unit_io.h"
#include "tavrun/program.h"

namespace {

using namespace support;
using testing::ContainsRegex;
using testing::EndsWith;
using testing::HasSubstr;
using testing::Not;
using testing::StartsWith;

ChildResult run_program(const std::function<void()>& body, const ChildSetup& setup = {}) {
  return run_child(
      [&] {
        // Must come before the start-up, which leaves SIGINT and SIGQUIT ignored if it finds them
        // so, as they may be when the tests run in the background.
        for (int inherited : {SIGINT, SIGQUIT}) std::signal(inherited, SIG_DFL);
        for_rtl_init_(nullptr, nullptr);
        mark_shut_down();
        body();
      },
      setup);
}

// The faults are written in assembly, out of sight of the optimizer and the sanitizers.
extern "C" [[gnu::noinline]] void stores_through_null() { asm volatile("movl $0, 0"); }

extern "C" [[gnu::noinline]] void calls_through(uintptr_t address) {
  reinterpret_cast<void (*)()>(address)();
  // Something has to follow the call. As a tail call it would become a jump, and calls_through
  // would have no frame for the traceback to name.
  asm volatile("");
}

void divide_integer_by_zero() {
  // Only the divisor is set. What eax and edx hold does not matter, since a division by zero traps
  // for every dividend.
  asm volatile("xor %%ecx, %%ecx; div %%ecx" ::: "eax", "ecx", "edx");
}

template <typename Real>
std::function<void()> divide_with_traps(Real a, Real b, uint32_t traps) {
  return [=] {
    const uint32_t mode = for_get_fpe_() | traps;
    for_set_fpe_(&mode);
    // Volatile operands keep the division from being folded at compile time or moved ahead of the
    // change of the trap mask. The type chooses the unit: long double divides on the x87, double
    // in SSE.
    volatile Real x = a, y = b;
    x = x / y;
  };
}

// Calls the handler as the kernel would, for what no instruction here can be made to do.
void deliver(int signal, siginfo_t* info, ucontext_t* context) {
  // The handler is taken from SIGFPE whatever `signal` says. That is how SIGUSR1 reaches it below
  // and ends in the internal consistency check. The library must have been started before, or
  // there is no handler to call.
  struct sigaction installed;
  sigaction(SIGFPE, nullptr, &installed);
  installed.sa_sigaction(signal, info, context);
}

// Stands for the status of a child that SIGABRT ended, which therefore has no exit status of its
// own.
constexpr int aborts = -1;

TEST(Signal, GivesItsMessageATracebackAndAnOrderlyEnd) {
  const auto raises = [](int signal) { return [=] { std::raise(signal); }; };
  const std::string fault = "severe (174): SIGSEGV, segmentation fault occurred";
  const struct {
    std::function<void()> body;
    std::string line;
    int status;
  } cases[] = {
      {raises(SIGINT), "error (69): process interrupted (SIGINT)", 1},
      {raises(SIGTERM), "error (78): process killed (SIGTERM)", 1},
      {raises(SIGQUIT), "error (79): process quit (SIGQUIT)", aborts},
      {std::abort, "error (76): Abort trap signal", aborts},
      {[] { __builtin_trap(); }, "severe (168): Program Exception - illegal instruction", 168},
      {stores_through_null, fault, 174},
      {[] { calls_through(0); }, fault, 174},
      {[] { calls_through(0x1234); }, fault, 174},
      {divide_integer_by_zero, "severe (71): integer divide by zero", 71},
      {divide_with_traps(1.0, 0.0, FOR_FPE_TRAP_DIVIDE), "error (73): floating divide by zero",
       aborts},
      {divide_with_traps(0.0L, 0.0L, FOR_FPE_TRAP_INVALID), "error (65): floating invalid", aborts},
      {divide_with_traps(1e300, 1e-300, FOR_FPE_TRAP_OVERFLOW), "error (72): floating overflow",
       aborts},
      {divide_with_traps(1e-300, 1e300, FOR_FPE_TRAP_UNDERFLOW), "error (74): floating underflow",
       aborts},
      {divide_with_traps(1.0, 3.0, FOR_FPE_TRAP_INEXACT), "error (140): floating inexact", aborts},
      {[] { deliver(SIGFPE, nullptr, nullptr); }, "error (75): floating point exception", aborts},
      {[] { deliver(SIGUSR1, nullptr, nullptr); },
       "severe (8): internal consistency check failure, file for_init, line 6334", 8},
  };
  // Whichever way the child ends, the message comes first and the shut-down mark last, so even the
  // aborting cases go through the orderly end before SIGABRT.
  for (const auto& c : cases) {
    const auto child = run_program(c.body);
    EXPECT_THAT(child.err, StartsWith("vostra: " + c.line + "\n" + traceback_heading));
    EXPECT_THAT(child.err, EndsWith(shut_down_mark));
    EXPECT_EQ(child.status, c.status) << c.line;
    EXPECT_EQ(child.signal, c.status == aborts ? SIGABRT : 0) << c.line;
  }
}

TEST(Signal, TheTracebackStartsAtTheInterruptedInstruction) {
  EXPECT_THAT(run_program(stores_through_null).err,
              ContainsRegex("#0 +program_tests +[0-9A-F]+ in stores_through_null.*run_child"));
  // Nothing is known about the code at 0x1234, so frame 0 has no names. Frame 1 can be found only
  // through the return address that the call left on the stack.
  EXPECT_THAT(run_program([] { calls_through(0x1234); }).err,
              ContainsRegex("#0 +\\? +0+1234 in \\?\n +#1 [^\n]* in calls_through.*run_child"));
}

extern "C" [[gnu::naked]] void faults_with_a_wild_return_address() {
  // A naked function has no prologue, so (%rsp) is still the return address. It is overwritten
  // before the fault, and the walk up the stack runs into 0x1234.
  asm("movq $0x1234, (%rsp); movl $0, 0");
}

TEST(Signal, ADamagedStackOnlyCutsTheTracebackShort) {
  const auto child = run_program(faults_with_a_wild_return_address);
  EXPECT_THAT(child.err, HasSubstr("in faults_with_a_wild_return_address"));
  EXPECT_THAT(child.err, EndsWith("Stack trace terminated abnormally.\n" + shut_down_mark));
  EXPECT_EQ(child.status, 174);
}

// A known code such as FPE_INTOVF decides alone, even with trap 0. Otherwise the trap number
// chooses the integer message, the x87 words or MXCSR. Status 0x29 has invalid, overflow and
// inexact set; control 0x01 masks invalid, which leaves overflow, 72. MXCSR 0x85 likewise masks
// invalid and leaves divide by zero, 73. With 0x1F85 everything is masked, and the general message
// 75 remains.
TEST(Signal, AnArithmeticTrapWithoutAUsableCodeIsReadFromTheContext) {
  const struct {
    int code, trap;
    uint16_t x87_status, x87_control;
    uint32_t mxcsr;
    int message;
  } cases[] = {
      {FPE_INTOVF, 0, 0, 0, 0, 70}, {FPE_FLTSUB, 0, 0, 0, 0, 138}, {0, 0, 0, 0, 0, 71},
      {99, 4, 0, 0, 0, 70},         {0, 16, 0x29, 0x01, 0, 72},    {0, 16, 0x29, 0x3F, 0, 65},
      {99, 16, 0x29, 0x01, 0, 65},  {0, 19, 0, 0, 0x85, 73},       {0, 19, 0, 0, 0x1F85, 75},
      {99, 19, 0, 0, 0x85, 75},     {0, 14, 0x01, 0, 0x01, 75},
  };
  for (const auto& c : cases) {
    siginfo_t info = {};
    info.si_code = c.code;
    ucontext_t context = {};
    context.uc_mcontext.gregs[REG_TRAPNO] = c.trap;
    // The kernel supplies fpregs as a pointer. In a zeroed context it would be null, so it is set
    // to the storage within the context itself.
    auto* state = context.uc_mcontext.fpregs = &context.__fpregs_mem;
    state->swd = c.x87_status, state->cwd = c.x87_control, state->mxcsr = c.mxcsr;
    EXPECT_THAT(run_program([&] { deliver(SIGFPE, &info, &context); }, without_tracebacks()).err,
                HasSubstr("(" + std::to_string(c.message) + "): "));
  }
}

TEST(Signal, AFaultAtABoundsCheckIsAnIndexOutOfBounds) {
  // The handler knows this case by the byte at RIP, so a single data byte with the opcode of BOUND
  // is enough; it is read, not executed.
  const uint8_t bound = 0x62;
  siginfo_t info = {};
  ucontext_t context = {};
  context.uc_mcontext.gregs[REG_RIP] = greg_t(&bound);
  EXPECT_EQ(run_program([&] { deliver(SIGSEGV, &info, &context); }).status, 154);
}

// Writes records past the file size limit at the end, where SIGXFSZ runs `meanwhile`.
void end_with_a_unit_over_the_limit(void (*meanwhile)()) {
  // A lambda with captures does not convert to a signal handler, so the function to run is passed
  // through a static.
  static void (*in_handler)() = nullptr;
  in_handler = meanwhile;
  fortran::open_unit(10, {{FOR_KEY_STATUS, "REPLACE"}, {FOR_KEY_BUFFERED, "YES"}});
  fortran::open_unit(11, {{FOR_KEY_BUFFERED, "YES"}});
  // 200 lines of 15 bytes make 3000, three times the limit set below. Being buffered, they are
  // meant to reach the file only when the unit is closed; the "saved" of unit 11 fits easily.
  for (int i = 0; i < 200; ++i) fortran::write_line(10, "over the limit");
  fortran::write_line(11, "saved");
  const rlimit limit = {1000, 1000};
  setrlimit(RLIMIT_FSIZE, &limit);
  std::signal(SIGXFSZ, [](int) { in_handler(); });
}

TEST(Signal, ASecondOneIsIgnoredUnlessItIsAFault) {
  const auto on_the_way_out = [](void (*second)()) {
    return run_program(
        [=] {
          end_with_a_unit_over_the_limit(second);
          std::raise(SIGTERM);
        },
        without_tracebacks());
  };
  const auto interrupted = on_the_way_out([] { std::raise(SIGINT); });
  // The shut-down begun by SIGTERM goes on over the SIGINT. When the SIGXFSZ handler returns, the
  // write itself fails, hence "File too large" and the CLOSE error behind the mark.
  EXPECT_THAT(interrupted.err,
              StartsWith("vostra: error (78): process killed (SIGTERM)\n" + shut_down_mark +
                         "vostra: File too large\n" + "vostra: severe (28): CLOSE error, unit 10"));
  EXPECT_THAT(interrupted.err, Not(HasSubstr("(69)")));
  EXPECT_EQ(interrupted.status, 1);
  // A fault cannot be ignored, as its instruction would only fault again. The bad store replaces
  // the status 1 of SIGTERM by 174, and the division ends the child by SIGFPE itself.
  EXPECT_EQ(on_the_way_out(stores_through_null).status, 174);
  EXPECT_EQ(on_the_way_out(divide_integer_by_zero).signal, SIGFPE);
}

TEST(Signal, ATrapInAnotherThreadDoesNotCutTheEndShort) {
  const auto child = run_program([] {
    end_with_a_unit_over_the_limit([] {
      std::thread(divide_integer_by_zero).detach();
      // Keeps the main thread inside the shut-down while the other one traps. The same division in
      // the main thread would have ended the process by SIGFPE, as the test above shows.
      usleep(100'000);
    });
    std::raise(SIGTERM);
  });
  EXPECT_EQ(child.status, 1);
}

TEST(Signal, OneThatComesWhileAUnitIsClosedAtTheEndCostsTheOthersNothing) {
  const auto child = run_program(
      [] {
        // Here the signal arrives while unit 10 is being closed in a normal end. Unit 11 must
        // still be written out afterwards.
        end_with_a_unit_over_the_limit([] { std::raise(SIGTERM); });
        for_rtl_finish_();
      },
      without_tracebacks());
  EXPECT_THAT(child.err, HasSubstr("process killed (SIGTERM)"));
  EXPECT_EQ(file_bytes("fort.11"), "saved\n");
}

// Counts upwards from 1, so the stack runs out long before depth could be 0. The volatile array
// and the addition behind the call keep the recursion from being turned into a loop.
[[gnu::noinline]] int64_t recurse(int64_t depth) {
  volatile char frame[1024] = {};
  return depth == 0 ? frame[0] : recurse(depth + 1) + frame[1];
}

TEST(Signal, AStackOverflowEndsAsAnyFaultDoes) {
  const auto child = run_program([] {
    // With 1 MiB of stack and more than 1 KiB a call, about a thousand calls suffice. The handler
    // then needs a stack of its own, as the program's has no room left.
    const rlimit limit = {1 << 20, 1 << 20};
    setrlimit(RLIMIT_STACK, &limit);
    fortran::open_unit(10, {{FOR_KEY_STATUS, "REPLACE"}, {FOR_KEY_BUFFERED, "YES"}});
    fortran::write_line(10, "held");
    recurse(1);
  });
  EXPECT_THAT(child.err, StartsWith("vostra: severe (174): SIGSEGV, segmentation fault occurred\n" +
                                    traceback_heading));
  EXPECT_THAT(child.err, ContainsRegex("#1 [^\n]* in [^\n]*recurse"));
  EXPECT_EQ(child.status, 174);
  EXPECT_EQ(file_bytes("fort.10"), "held\n");
}

TEST(Signal, TheTracebackNamesTheLibrarysRoutines) {
  const auto child = run_program([] {
    // The empty handler lets the write fail, so the CLOSE error, and with it the traceback, arises
    // inside the library. No C++ name may appear there in its mangled form.
    end_with_a_unit_over_the_limit([] {});
    for_rtl_finish_();
  });
  EXPECT_THAT(child.err, HasSubstr("libtavrun.so.5"));
  EXPECT_THAT(child.err, Not(ContainsRegex(" in _Z")));
}

TEST(Signal, TheWholeContextIsDumpedOnRequestEvenBeforeAnAbort) {
  const std::string out = run_program(std::abort, {.env = {{"FOR_DUMP_EXCEPTION_INFO", "t"}}}).out;
  EXPECT_THAT(out, ContainsRegex("^signum = 6, p_siginfo = [0-9a-f]{16}, p_ctx = [0-9a-f]{16}\\.\n"
                                 "\nDump of siginfo struct:\n\np_siginfo->si_signo = 6\n"));
  EXPECT_THAT(out, ContainsRegex("gregs\\[REG_CR2\\] = [0-9a-f]{16}\n"
                                 "p_ctx->uc_mcontext.fpregs->cwd = 037f\n"));
  // The dump ends with this register. Its first 24 digits are in lower case and the last eight in
  // upper case, and the pattern holds both to that.
  EXPECT_THAT(out,
              ContainsRegex("\np_ctx->__fpregs_mem._xmm\\[15\\] = [0-9a-f]{24}[0-9A-F]{8}\n$"));
}

}  // namespace
