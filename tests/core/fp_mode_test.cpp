/*
 * Sets floating-point modes in the test process and reads the x87 control word and MXCSR back to
 * see that both units agree. The mode and the exception counters are globals of the library, so
 * the first test puts the mode back when done.
 */
#include <fpu_control.h>
#include <gmock/gmock.h>
#include <xmmintrin.h>

#include <cfenv>

#include "tavrun/fpe.h"

namespace {

TEST(FloatingPointMode, SetsTheMasksOfBothUnitsAndKeepsTheRounding) {
  const struct {
    uint32_t mode, stored, x87, mxcsr;
  } cases[] = {
      {0x0E, 0xE000E, 0x0F72, 0x7900},
      {0x11, 0x11, 0x0F4F, 0x6780},
      {0, 0, 0x0F7F, 0x7F80},
      {0x10001, 0x10001, 0x0F6F, 0xFFC0},
  };
  // MXCSR also holds sticky exception flags, which would upset the exact comparison. Rounding
  // toward zero sets both rounding bits in each unit, 0x0C00 and 0x6000, so a lost rounding mode
  // shows in every case.
  std::feclearexcept(FE_ALL_EXCEPT);
  std::fesetround(FE_TOWARDZERO);
  uint32_t previous = 0;
  for (const auto& c : cases) {
    // Each call returns the mode stored by the one before, beginning with 0.
    EXPECT_EQ(for_set_fpe_(&c.mode), previous);
    fpu_control_t x87 = 0;
    _FPU_GETCW(x87);
    EXPECT_EQ(x87, c.x87);
    EXPECT_EQ(_mm_getcsr(), c.mxcsr);
    EXPECT_EQ(previous = for_get_fpe_(), c.stored);
  }
  std::fesetenv(FE_DFL_ENV);
  for__l_fpe_mask = 0;
}

TEST(FloatingPointMode, HandsOutAsManyCountsAsAskedFor) {
  for__l_undcnt = 1, for__l_ovfcnt = 2, for__l_div0cnt = 3, for__l_invcnt = 4, for__l_inecnt = 5;
  int32_t counts[6] = {};
  for_get_fpe_counts_(2, counts);
  EXPECT_THAT(counts, testing::ElementsAre(1, 2, 0, 0, 0, 0));
  for_get_fpe_counts_(6, counts);
  EXPECT_THAT(counts, testing::ElementsAre(1, 2, 3, 4, 5, 0));
}

}  // namespace
