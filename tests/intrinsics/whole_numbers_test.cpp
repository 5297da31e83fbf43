// CEILING, FLOOR, AINT, ANINT, NINT and INT.
#include "tavrun/whole_numbers.h"

#include <gtest/gtest.h>

#include <cfenv>
#include <vector>

#include "support/numeric_call.h"

using namespace support;

namespace {

// A check that an entry maps each first value to the second.
auto gives(std::vector<std::pair<Quad, Quad>> cases) {
  return [cases](auto entry) {
    for (const auto& [x, expected] : cases) EXPECT_REAL(call(entry, x), expected) << exactly(x);
  };
}

#define CEILINGS for_ceilh4_v, for_ceilh8_v, for_ceil4_v, for_ceil8_v, for_ceilk4_v, for_ceilk8_v
#define FLOORS \
  for_floorh4_v, for_floorh8_v, for_floor4_v, for_floor8_v, for_floork4_v, for_floork8_v

// Arguments as small as 1e-30 show that any fraction counts, however little of it would survive an
// addition.
TEST(WholeNumbers, CeilingAndFloorRoundTheirOwnWay) {
  FOR_EACH_ENTRY(gives({{2.5, 3}, {-2.5, -2}, {7, 7}, {-0.25, 0}, {1e-30, 1}}), CEILINGS);
  FOR_EACH_ENTRY(gives({{2.5, 2}, {-2.5, -3}, {-7, -7}, {0.25, 0}, {-1e-30, -1}}), FLOORS);
}

TEST(WholeNumbers, CeilingAndFloorOutOfRangeAreTheMostNegativeValue) {
  const auto check = [](auto entry) {
    using Int = decltype(entry(0));
    constexpr Int lowest = std::numeric_limits<Int>::min();
    // For a four-byte result, factor 1.0 is the lowest value itself, which fits, and -1.0 is 2^31,
    // the first value too large. The other factors lie well outside.
    for (double factor : {1.0, 1.5, -1.0, -1.5, infinity})
      EXPECT_EQ(call(entry, factor * lowest), lowest);
    // Dividing before multiplying keeps the expected value in range: -(-2^31 / 4 * 3) is
    // 1610612736.
    EXPECT_EQ(call(entry, -0.75 * lowest), -(lowest / 4 * 3));
    EXPECT_EQ(call(entry, not_a_number), sizeof(Int) == 2 ? 0 : lowest);
  };
  FOR_EACH_ENTRY(check, CEILINGS, FLOORS);
}

TEST(WholeNumbers, JustAboveHugeTheFloorFitsAndTheCeilingDoesNot) {
  EXPECT_EQ(for_floor8_v(2147483647.5), INT32_MAX);
  EXPECT_EQ(for_floorh4_v(32767.5), INT16_MAX);
  EXPECT_EQ(for_ceil8_v(2147483647.5), INT32_MIN);
  EXPECT_EQ(for_ceilh4_v(32767.5), INT16_MIN);
}

TEST(WholeNumbers, TheTwoFormsOfAintDifferInTheSignOfZero) {
  const auto form = [](Quad zero) {
    return gives({{-1.5, -1},
                  {2.75, 2},
                  {8388607.5, 8388607},
                  {0x1p70, 0x1p70},
                  {-infinity, -infinity},
                  {not_a_number, not_a_number},
                  {-0.75, zero}});
  };
  FOR_EACH_ENTRY(form(-0.0), r_int, r_int_val, d_int, d_int_val, a_intq, f_lqint);
  FOR_EACH_ENTRY(form(0.0), for_r_int_a, for_r_int_v, for_d_int_a, for_d_int_v, for_r_dint_a);
  // The argument must be truncated as a double: narrowed to single first, it would already be 3.
  EXPECT_EQ(call(for_r_dint_a, 2.9999999999), 2);
  EXPECT_EQ(for_d_int_v(0x1p52 - 0.5), 0x1p52 - 1);
}

// The case 8388609 is 2^23 + 1, where floats are 1 apart. Adding 0.5 in single would tie and round
// to the even 8388610, so the value has to pass unchanged.
auto anint_with_zero(Quad zero) {
  return gives({{2.5, 3},
                {-2.5, -3},
                {0.5, 1},
                {3.25, 3},
                {-3.75, -4},
                {8388609, 8388609},
                {0x1p70, 0x1p70},
                {-infinity, -infinity},
                {not_a_number, not_a_number},
                {-0.375, zero}});
}

TEST(WholeNumbers, ExactAnintIgnoresTheRoundingDirection) {
  for (int direction : {FE_UPWARD, FE_DOWNWARD, FE_TOWARDZERO, FE_TONEAREST}) {
    std::fesetround(direction);
    FOR_EACH_ENTRY(anint_with_zero(-0.0), r_nint, f_lanint_val, d_nint, f_ldnint_val, a_nintq,
                   f_lqnint);
  }
  // This is the double just below 0.5. The loop ended in FE_TONEAREST, in which adding 0.5 would
  // round up to 1, so 0 shows that no such sum is taken.
  EXPECT_EQ(f_ldnint_val(0.49999999999999994), 0);
}

TEST(WholeNumbers, TheFloorFormOfAnintRoundsItsSumFirst) {
  FOR_EACH_ENTRY(anint_with_zero(0.0), for_r_nint_a, for_r_nint_v, for_d_nint_a, for_d_nint_v,
                 for_r_dnint_a);
  // The sum 1 - 2^-54 lies halfway between two doubles and rounds to 1, whose floor is 1. The
  // single entry below gives 0 for the float just under 0.5, so its sum is not rounded to single.
  EXPECT_EQ(for_d_nint_v(0.49999999999999994), 1);
  EXPECT_EQ(for_r_nint_v(0.49999997F), 0);
  EXPECT_EQ(call(for_r_dnint_a, 2.4999999999), 2);
}

TEST(WholeNumbers, IntegerResultsAreTheLowBytesOfTheWholeNumber) {
  FOR_EACH_ENTRY(gives({{2.5, 3}, {-2.5, -3}, {-2.25, -2}}), b_nint, h_nint, i_nint, k_nint, b_dnnt,
                 h_dnnt, i_dnnt, k_dnnt, f_qnint, h_iqnint, i_iqnint, k_iqnint);
  FOR_EACH_ENTRY(gives({{2.75, 2}, {-2.75, -2}}), for_h_qint_a, for_i_qint_a, for_k_qint_a);
  // A result too large for its type wraps: 200 - 256 = -56, and for two bytes 40000 - 65536 =
  // -25536. The quad entries named with `h` are expected to return 40000 whole.
  FOR_EACH_ENTRY(gives({{200, -56}}), b_nint, b_dnnt);
  FOR_EACH_ENTRY(gives({{40000, -25536}}), h_nint, h_dnnt);
  FOR_EACH_ENTRY(gives({{40000, 40000}}), i_nint, i_dnnt, f_qnint, h_iqnint, i_iqnint, for_h_qint_a,
                 for_i_qint_a);
  FOR_EACH_ENTRY(gives({{0x1p40, 0x1p40}}), k_nint, k_dnnt);
  // Quad has room for 63 bits and a fraction, so INT64_MAX - 0.5 is exact and rounds away from
  // zero to INT64_MAX. Going through a double would give 2^63, which does not fit.
  EXPECT_EQ(call(k_iqnint, Quad(INT64_MAX) - 0.5), INT64_MAX);
  EXPECT_EQ(call(for_k_qint_a, Quad(INT64_MAX) + 0.75), INT64_MAX);
}

}  // namespace
