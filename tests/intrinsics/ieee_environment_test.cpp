// The IEEE flags and modes, and their saving and restoring.
#include <gmock/gmock.h>
#include <xmmintrin.h>

#include <cfenv>
#include <csignal>

#include "support/child.h"
#include "support/numeric_call.h"
#include "tavrun/fpe.h"
#include "tavrun/ieee.h"

using namespace support;

namespace {

void set_flag(int32_t flag, int32_t raised) { __for_ieee_set_flag_(&flag, &raised); }
void set_halting(int32_t flag, int32_t halting) { __for_ieee_set_halting_mode_(&flag, &halting); }
void set_rounding(int32_t mode) { __for_ieee_set_rounding_mode_(&mode); }
int32_t rounding() { return call(__for_ieee_get_rounding_mode_); }

// The answer starts as 1, which is neither the -1 of true nor the 0 of false, so an inquiry that
// stores nothing is noticed.
int32_t ask(void (*inquiry)(const int32_t*, int32_t*), int32_t flag) {
  int32_t answer = 1;
  inquiry(&flag, &answer);
  return answer;
}

// The sum of the codes of the raised flags.
int32_t raised_flags() {
  int32_t sum = 0;
  // A raised flag answers -1, which has all bits set, so the `&` keeps the flag's own code; an
  // answer of 0 adds nothing.
  for (int32_t flag : {1, 2, 4, 8, 16}) sum += flag & ask(__for_ieee_get_flag_, flag);
  return sum;
}

// The volatile variable keeps the division from being done at compile time. On x86-64 float and
// double divide in the SSE unit and long double in the x87 unit, so the type chooses which unit
// raises the flag.
template <typename T>
void divide_by_zero() {
  volatile T zero = 0;
  zero = 1 / zero;
}

// The mode word is kept apart from the hardware state that fesetenv resets, so it is cleared
// separately after each test.
class IeeeEnvironment : public testing::Test {
  void SetUp() override { std::fesetenv(FE_DFL_ENV); }
  void TearDown() override {
    std::fesetenv(FE_DFL_ENV);
    call(for_set_fpe_, 0);
  }
};

TEST_F(IeeeEnvironment, EachFlagStandsForItsOwnException) {
  for (auto [flag, exception] : {std::pair{1, FE_UNDERFLOW},
                                 {2, FE_OVERFLOW},
                                 {4, FE_DIVBYZERO},
                                 {8, FE_INVALID},
                                 {16, FE_INEXACT}}) {
    set_flag(flag, 1);
    EXPECT_EQ(std::fetestexcept(FE_ALL_EXCEPT), exception);
    EXPECT_EQ(ask(__for_ieee_get_flag_, flag), -1);
    set_flag(flag, 2);  // even, so false
    EXPECT_EQ(raised_flags(), 0);
  }
  std::feraiseexcept(FE_ALL_EXCEPT);
  // None of these is a single flag's code. Even 3 is not taken as flags 1 and 2 together: it reads
  // as not raised, and clearing it clears nothing.
  for (int32_t unknown : {0, 3, 32}) {
    EXPECT_EQ(ask(__for_ieee_get_flag_, unknown), 0);
    set_flag(unknown, 0);
  }
  EXPECT_EQ(raised_flags(), 31);
}

TEST_F(IeeeEnvironment, RoundingModesReachTheArithmetic) {
  const struct {
    int32_t mode;
    // The modes are 0 to nearest with ties to even, 1 down, 2 up and 3 towards zero. Modes 0 and 1
    // agree on both ties, so 0.75 has to tell them apart: it becomes 1 in mode 0 and 0 in mode 1.
    double of_two_and_a_half, of_minus_one_and_a_half;
  } cases[] = {{1, 2, -2}, {2, 3, -1}, {3, 2, -1}, {0, 2, -2}};
  for (const auto& c : cases) {
    for (int32_t mode : {c.mode, 4, 7, -1}) set_rounding(mode);  // the last three are ignored
    EXPECT_EQ(rounding(), c.mode);
    const auto check = [&](auto rint) {
      EXPECT_REAL(call(rint, 2.5), c.of_two_and_a_half);
      EXPECT_REAL(call(rint, -1.5), c.of_minus_one_and_a_half);
      EXPECT_REAL(call(rint, 0.75), c.mode % 2 == 0 ? 1 : 0);
    };
    FOR_EACH_ENTRY(check, __for_ieee_rint_k4_, __for_ieee_rint_k8_, __for_ieee_rint_k16_);
  }
}

TEST_F(IeeeEnvironment, HaltingChangesOneBitOfTheModeWord) {
  // A bit that has nothing to do with halting is set first, to show that switching underflow on
  // and off leaves it in place.
  call(for_set_fpe_, FOR_FPE_COUNT_INVALID);
  set_halting(FOR_IEEE_UNDERFLOW, -1);
  EXPECT_EQ(for_get_fpe_(), FOR_FPE_COUNT_INVALID | FOR_FPE_TRAP_UNDERFLOW);
  EXPECT_EQ(ask(__for_ieee_get_halting_mode_, FOR_IEEE_UNDERFLOW), -1);
  // Unlike the flag inquiry, this one answers true for the code 3 as soon as underflow halts.
  EXPECT_EQ(ask(__for_ieee_get_halting_mode_, 3), -1);
  EXPECT_EQ(ask(__for_ieee_get_halting_mode_, FOR_IEEE_OVERFLOW), 0);
  set_halting(FOR_IEEE_UNDERFLOW, 0);
  EXPECT_EQ(for_get_fpe_(), FOR_FPE_COUNT_INVALID);
}

TEST_F(IeeeEnvironment, AHaltingExceptionTraps) {
  // Both ways of raising the flag must trap, the division itself and a plain request to set it.
  // The child restores the default action, so that the signal ends it and can be seen from here.
  for (void (*raise)() : {divide_by_zero<double>, +[] { set_flag(FOR_IEEE_DIVIDE_BY_ZERO, 1); }}) {
    const ChildResult child = run_child([&] {
      std::signal(SIGFPE, SIG_DFL);
      set_halting(FOR_IEEE_DIVIDE_BY_ZERO, 1);
      raise();
    });
    EXPECT_EQ(child.signal, SIGFPE);
  }
}

TEST_F(IeeeEnvironment, AFlagRaisedWhileNotHaltingDoesNotHaltLater) {
  // On the x87 unit, unmasking an exception whose flag is already up leaves it pending until the
  // next waiting instruction. The fwait is such an instruction, so the test passes only if
  // set_halting has dealt with the old flag.
  divide_by_zero<long double>();
  set_halting(FOR_IEEE_DIVIDE_BY_ZERO, 1);
  asm volatile("fwait");

  for_ieee_status saved;
  __for_ieee_store_env_(&saved);
  set_halting(FOR_IEEE_DIVIDE_BY_ZERO, 0);
  set_flag(FOR_IEEE_OVERFLOW, 1);
  // The flag goes up again while halting is off, and the restore then brings back the saved
  // halting mode. This too must leave nothing pending, yet both flags have to be reported at the
  // end.
  divide_by_zero<long double>();
  __for_ieee_restore_env_(&saved);
  asm volatile("fwait");
  EXPECT_EQ(raised_flags(), FOR_IEEE_DIVIDE_BY_ZERO + FOR_IEEE_OVERFLOW);
}

// Changes every mode, and raises a flag in each of the two units.
void disturb_the_environment() {
  set_flag(FOR_IEEE_INEXACT, 1);
  divide_by_zero<double>();
  set_rounding(FOR_IEEE_UP);
  call(for_set_fpe_, FOR_FPE_TRAP_UNDERFLOW | FOR_FPE_FLUSH_TO_ZERO);
}

void expect_default_modes() {
  const for_ieee_status status = call(__for_ieee_get_status_);
  // 0x37f is the x87 default and 0x1f80 that of MXCSR, both with all exceptions masked and
  // rounding to nearest. The low six bits of MXCSR are flags, which may be up here, so they are
  // left out.
  EXPECT_EQ(status.x87_control, 0x37f);
  EXPECT_EQ(status.mxcsr & ~0x3f, 0x1f80);
  EXPECT_EQ(status.mode_word, 0);
}

TEST_F(IeeeEnvironment, AProcedureStartsQuietAndHandsBackFlagsButNotModes) {
  set_flag(FOR_IEEE_OVERFLOW, 1);
  set_flag(FOR_IEEE_INVALID, 1);
  for_ieee_status saved;
  // Storing the environment also clears the flags and sets default modes, so what follows starts
  // afresh.
  __for_ieee_store_env_(&saved);
  EXPECT_EQ(raised_flags(), 0);
  expect_default_modes();
  disturb_the_environment();
  __for_ieee_restore_env_(&saved);
  // Restoring merges the flags: overflow and invalid (2 + 8) were saved, and inexact and division
  // by zero (16 + 4) came up since. The modes, however, go back to the saved ones.
  EXPECT_EQ(raised_flags(), 31 - FOR_IEEE_UNDERFLOW);
  expect_default_modes();
}

TEST_F(IeeeEnvironment, SetStatusReplacesFlagsAndModes) {
  set_flag(FOR_IEEE_OVERFLOW, 1);
  const for_ieee_status plain = call(__for_ieee_get_status_);
  disturb_the_environment();
  const for_ieee_status disturbed = call(__for_ieee_get_status_);

  // Setting a status replaces the flags where restoring an environment merges them, so just the
  // overflow raised before `plain` was taken is left.
  __for_ieee_set_status_(&plain);
  EXPECT_EQ(raised_flags(), FOR_IEEE_OVERFLOW);
  expect_default_modes();

  __for_ieee_set_status_(&disturbed);
  EXPECT_EQ(rounding(), FOR_IEEE_UP);
  EXPECT_EQ(_mm_getcsr(), disturbed.mxcsr);
  EXPECT_EQ(for_get_fpe_(), disturbed.mode_word);
}

TEST_F(IeeeEnvironment, EntryAndExitDumpTheSavedStatusOnRequest) {
  const auto procedure = [] {
    std::fesetenv(FE_DFL_ENV);
    call(for_set_fpe_, FOR_FPE_TRAP_INVALID);
    set_flag(FOR_IEEE_OVERFLOW, 1);
    for_ieee_status saved;
    __for_ieee_store_env_(&saved);
    set_rounding(FOR_IEEE_DOWN);
    __for_ieee_restore_env_(&saved);
    // Text still in the stdio buffer could be lost when the child ends, so it is pushed out here.
    std::fflush(stdout);
  };
  // Trapping on invalid clears one mask bit in each unit: 1f80 becomes 1f00 and 37f becomes 37e.
  // The 8 is the overflow flag, raised in the x87 unit. The epilogue repeats all four values
  // because it shows the saved status, not the rounding set in between.
  const std::string status =
      "Fortran f-p control word = 80008\n"
      "MXCSR register           = 1f00\n"
      "FPU control word         = 37e\n"
      "FPU status word          = 8\n";
  EXPECT_EQ(run_child(procedure, {.env = {{"IEEE_DUMP_FP_STATUS", "yes"}}}).out,
            "---PROLOGUE---\n" + status + "---EPILOGUE---\n" + status);
  EXPECT_EQ(run_child(procedure, {.env = {{"IEEE_DUMP_FP_STATUS", "0"}}}).out, "");
}

}  // namespace
