// The numeric-model intrinsics. Each case is stated in the model's terms and runs on every kind.
#include "tavrun/real_model.h"

#include <gtest/gtest.h>

#include <bit>
#include <climits>

#include "support/numeric_call.h"

using namespace support;

namespace {

// Runs a check on four entries, as kind 16 has both a `_v` and an `_a` form.
#define ON_EVERY_KIND(check, name) \
  FOR_EACH_ENTRY(check, for_##name##4_v, for_##name##8_v, for_##name##16_v, for_##name##16_a)

// The model writes a number as a fraction in [0.5, 1) times a power of two, so the least normal
// number is 0.5 * 2^min_exponent. For a float with min_exponent -125 that is 2^-126, and
// `smallest`, the least denormal, is 2^-149.
Quad tiny(Model model) { return two_to(model.min_exponent - 1); }
Quad smallest(Model model) { return two_to(model.min_exponent - model.digits); }
// The factor stays below 2 and the power one under max_exponent, because 2^max_exponent itself
// would overflow in quad.
Quad huge(Model model) { return (2 - two_to(1 - model.digits)) * two_to(model.max_exponent - 1); }

// Builds its arguments from bits, on both sides of each edge between classes. For a float,
// first_normal is 0x00800000 and inf is 0x80000000 - 0x00800000 = 0x7F800000. Classes 0 and 1 are
// NaNs without and with the top fraction bit, whatever their sign; the other classes come in
// pairs, positive then negative.
template <typename T, typename Word>
void check_classes(int32_t (*fp_class)(const T*), int32_t (*is_nan)(const T*)) {
  constexpr Word sign = Word(1) << (8 * sizeof(T) - 1);
  constexpr Word first_normal = Word(1) << (model_of<T>.digits - 1);
  constexpr Word inf = sign - first_normal;
  const struct {
    Word magnitude;
    int positive, negative;
  } cases[] = {
      {0, 8, 9},       {1, 6, 7},   {first_normal - 1, 6, 7}, {first_normal, 4, 5},
      {inf - 1, 4, 5}, {inf, 2, 3}, {inf + 1, 0, 0},          {inf + first_normal / 2, 1, 1}};
  for (const auto& c : cases) {
    EXPECT_EQ(call(fp_class, std::bit_cast<T>(c.magnitude)), c.positive);
    EXPECT_EQ(call(fp_class, std::bit_cast<T>(sign | c.magnitude)), c.negative);
    EXPECT_EQ(call(is_nan, std::bit_cast<T>(sign | c.magnitude)), c.magnitude > inf ? -1 : 0);
  }
}

TEST(RealModel, ClassChangesAtTheEdgesOfEachField) {
  check_classes<float, uint32_t>(for_fp_class_s_, for_is_nan_s_);
  check_classes<double, uint64_t>(for_fp_class_t_, for_is_nan_t_);
  check_classes<Quad, unsigned __int128>(for_fp_class_x_, for_is_nan_x_);
}

void check_split(auto exponent, auto fraction) {
  const Model model = model_of<decltype(call(fraction, 0))>;
  // Denormal values are split as if they were normalised, so their exponent falls below
  // min_exponent: 5 * smallest is 0.625 * 2^3 * smallest. Zero and infinity are their own fraction
  // and have exponent 0.
  const struct {
    Quad x, fraction;
    int exponent;
  } cases[] = {{1, 0.5, 1},
               {-12, -0.75, 4},
               {-0.0, -0.0, 0},
               {infinity, infinity, 0},
               {huge(model), 1 - two_to(-model.digits), model.max_exponent},
               {tiny(model), 0.5, model.min_exponent},
               {tiny(model) * 0.75, 0.75, model.min_exponent - 1},
               {smallest(model) * -5, -0.625, model.min_exponent - model.digits + 3}};
  for (const auto& c : cases) {
    EXPECT_EQ(call(exponent, c.x), c.exponent) << exactly(c.x);
    EXPECT_REAL(call(fraction, c.x), c.fraction);
  }
}

TEST(RealModel, ExponentAndFractionSplitNormalAndDenormalValues) {
  check_split(for_exponent4_v, for_fraction4_v);
  check_split(for_exponent8_v, for_fraction8_v);
  check_split(for_exponent16_v, for_fraction16_v);
  check_split(for_exponent16_a, for_fraction16_a);
}

TEST(RealModel, NearestStepsByTheSignBit) {
  const auto check = [](auto nearest) {
    const Model model = model_of<decltype(call(nearest, 0, 0))>;
    // Only the sign bit of the second argument counts, so 0.0 steps up and -0.0 down. Below 1 the
    // numbers lie twice as close, hence the smaller step.
    EXPECT_REAL(call(nearest, 1, 0.0), 1 + two_to(1 - model.digits));
    EXPECT_REAL(call(nearest, 1, -0.0), 1 - two_to(-model.digits));
    EXPECT_REAL(call(nearest, 0, -3), -smallest(model));
    EXPECT_REAL(call(nearest, huge(model), 1), infinity);
  };
  ON_EVERY_KIND(check, nearest);
}

TEST(RealModel, RrspacingIsTheSignificandAsAWholeNumber) {
  const auto check = [](auto rrspacing) {
    const Model model = model_of<decltype(call(rrspacing, 0))>;
    // The result is the absolute fraction times 2^digits. For a nonzero number it lies from
    // `lowest` to 2 * lowest - 1: for a float, -3 gives 0.75 * 2^24 = 1.5 * 2^23. Denormals are
    // normalised first, so `smallest` also gives `lowest`.
    const Quad lowest = two_to(model.digits - 1);
    EXPECT_REAL(call(rrspacing, -3), 1.5 * lowest);
    EXPECT_REAL(call(rrspacing, -0.0), 0.0);
    EXPECT_REAL(call(rrspacing, huge(model)), 2 * lowest - 1);
    EXPECT_REAL(call(rrspacing, smallest(model)), lowest);
    EXPECT_REAL(call(rrspacing, 7 * smallest(model)), 1.75 * lowest);
    EXPECT_REAL(call(rrspacing, -infinity), lowest);
  };
  ON_EVERY_KIND(check, rrspacing);
}

TEST(RealModel, SpacingIsNeverBelowTiny) {
  const auto check = [](auto spacing) {
    const Model model = model_of<decltype(call(spacing, 0))>;
    EXPECT_REAL(call(spacing, -1.5), two_to(1 - model.digits));
    EXPECT_REAL(call(spacing, 0), tiny(model));
    // The true spacing here is 2^(min_exponent - 2), half of tiny, so the lower bound takes over.
    // Two cases on, at tiny * 2^digits, the true spacing is 2 * tiny and is returned as it is.
    EXPECT_REAL(call(spacing, tiny(model) * two_to(model.digits - 2)), tiny(model));
    EXPECT_REAL(call(spacing, tiny(model) * two_to(model.digits)), 2 * tiny(model));
    // Infinity is treated as the number that would follow `huge`, with exponent max_exponent + 1.
    EXPECT_REAL(call(spacing, infinity), two_to(model.max_exponent - model.digits + 1));
  };
  ON_EVERY_KIND(check, spacing);
}

TEST(RealModel, ScaleRoundsOnceAndSaturates) {
  const auto check = [](auto scale) {
    const Model model = model_of<decltype(call(scale, 0, 0))>;
    EXPECT_REAL(call(scale, 3, 4), 48);
    // The exact product is 1.75 * smallest, which lies between two denormals and must round to the
    // nearer one, 2 * smallest.
    EXPECT_REAL(call(scale, 1.75, model.min_exponent - model.digits), 2 * smallest(model));
    EXPECT_REAL(call(scale, -3, INT_MAX), -infinity);
    EXPECT_REAL(call(scale, -3, INT_MIN), -0.0);
  };
  ON_EVERY_KIND(check, scale);
}

TEST(RealModel, SetExponentKeepsTheFractionOverTheWholeRange) {
  const auto check = [](auto set_exponent) {
    using T = decltype(call(set_exponent, 0, 0));
    const Model model = model_of<T>;
    // With this exponent the fraction 0.5 is exactly `smallest`, the last bit a denormal has.
    const int last_bit = model.min_exponent - model.digits + 1;
    const struct {
      Quad x;
      int exponent;
      // The expected value is the fraction of x times 2^exponent: 3 has the fraction 0.75, and 3 *
      // smallest has it too once normalised, so exponent 2 gives 3. For 7 the fraction is 0.875,
      // which makes 1.75 * smallest at last_bit: single drops the excess, the other kinds round
      // up.
      Quad expected;
    } cases[] = {{3, 0, 0.75},
                 {-0.0, 5000000, -0.0},
                 {3 * smallest(model), 2, 3},
                 {1, model.max_exponent, two_to(model.max_exponent - 1)},
                 {3, model.max_exponent + 1, infinity},
                 {-3, INT_MAX, -infinity},
                 {3, model.min_exponent, 1.5 * tiny(model)},
                 {3, model.min_exponent - 1, 0.75 * tiny(model)},
                 {7, last_bit, (sizeof(T) == 4 ? 1 : 2) * smallest(model)},  // chopped or rounded
                 {1, last_bit - 10, 0.0},
                 {-1, INT_MIN, -0.0}};
    for (const auto& c : cases)
      EXPECT_REAL(call(set_exponent, c.x, c.exponent), c.expected) << c.exponent;
  };
  ON_EVERY_KIND(check, setexp);
}

}  // namespace
