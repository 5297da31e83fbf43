// The random-number generators, whose sequences are fixed to the bit.
#include "tavrun/random.h"

#include <gtest/gtest.h>

#include <array>
#include <bit>

namespace {

using Seeds = std::array<int32_t, 2>;

// Reads both seeds back without drawing, so a test can compare the state or save it and hand it to
// put later.
Seeds seeds() {
  Seeds now;
  for_random_seed_get(now.data());
  return now;
}

void put(Seeds values) { for_random_seed_put(values.data()); }

// The first draw uses the seeds the process starts with, so it holds only while nothing earlier
// has drawn or put seeds. The new seeds differ by 2147443549 - 2147442707 = 842, and the result is
// that number scaled to just under 4e-07.
TEST(RandomNumber, EveryKindDrawsOnTheSameSequence) {
  EXPECT_EQ(for_random_number(), 3.920868194323862e-07);
  EXPECT_EQ(seeds(), (Seeds{2147443549, 2147442707}));
  EXPECT_EQ(for_random_number(), 0.025480442757642607);
  EXPECT_EQ(for_random_number(), 0.3525161612610669);

  // Zero seeds lead back to the starting state, so the single entry gets 842 again. The quad entry
  // then takes the second step, 54718832, which gave 0.02548 above, and scales it in quad
  // precision.
  put({0, 0});
  EXPECT_EQ(for_random_number_single(), 842 * 0x1p-31F);
  __float128 quad = 0;
  for_random_number_quad(&quad);
  EXPECT_TRUE(quad == 54718832 * (__float128{1} / 2147483563));
}

TEST(RandomNumber, EqualSeedsGiveTheLargestValueWhichIsBelowOne) {
  // The two seeds are each other's multipliers, so both step to 40692 * 40014 = 1628249688, which
  // is below either modulus. Their difference is 0, and 2147483562 is expected in its place.
  put({40692, 40014});
  EXPECT_EQ(for_random_number(), 2147483562 * std::bit_cast<double>(0x3E0000000A9FFFFE));
  put({40692, 40014});
  // Floats just below 2^31 are 128 apart. 2147483562 lies 86 below 2^31, so rounding to nearest
  // takes it down to 2^31 - 128, and the result is 1 - 2^-24.
  EXPECT_LT(for_random_number_single(), 1);
}

TEST(RandomSeed, AnyValuesAreBroughtIntoRange) {
  EXPECT_EQ(for_random_seed_bit_size(), 64);
  // The kept seed is the given one, read as unsigned, modulo 2147483562 or 2147483398, with a
  // remainder of 0 replaced by the modulus itself. So -1 is 4294967295 and leaves 171, and -172
  // leaves 0 and becomes 2147483562.
  const std::pair<Seeds, Seeds> cases[] = {{{-1, -1}, {171, 499}},
                                           {{2147483563, 2147483399}, {1, 1}},
                                           {{2147483562, 2147483398}, {2147483562, 2147483398}},
                                           {{-172, -500}, {2147483562, 2147483398}}};
  for (const auto& [given, kept] : cases) {
    put(given);
    EXPECT_EQ(seeds(), kept);
  }
  // Known seeds go in first, so that the change made by the null pointer can be seen.
  put({1, 1});
  for_random_seed_put(nullptr);
  EXPECT_NE(seeds(), (Seeds{1, 1}));
}

// Draws with the scalar entry for the active lanes, rewinds the seeds and draws again with the
// vector entry. Values and final seeds must both agree. With 4 lanes, rounds 0 to 15 are the masks
// and round 16 calls the unmasked form.
template <typename Vector, typename Mask, typename Real>
void expect_scalar_sequence(Vector (*unmasked)(), Vector (*masked)(Mask), Real (*scalar)()) {
  constexpr int lanes = sizeof(Vector) / sizeof(Real);
  // The round after the last mask is for the form without one.
  for (int active = 0; active <= 1 << lanes; ++active) {
    const bool use_mask = active < 1 << lanes;
    Mask mask = {};
    Vector expected = {};
    const Seeds before = seeds();
    for (int lane = 0; lane < lanes; ++lane) {
      // An inactive lane makes no scalar draw and expects 0, so the vector form must not use up a
      // value for it either.
      if (use_mask && !(active >> lane & 1)) continue;
      mask[lane] = -1;
      expected[lane] = scalar();
    }
    const Seeds after = seeds();
    put(before);
    const Vector drawn = use_mask ? masked(mask) : unmasked();
    for (int lane = 0; lane < lanes; ++lane)
      EXPECT_EQ(Real(drawn[lane]), Real(expected[lane])) << active;
    EXPECT_EQ(seeds(), after) << active;
  }
}

TEST(RandomNumber, ActiveLanesHoldConsecutiveValues) {
  expect_scalar_sequence(for_simd_random_number, for_simd_random_number_mask, for_random_number);
  expect_scalar_sequence(for_simd_random_number_single, for_simd_random_number_single_mask,
                         for_random_number_single);
}

TEST(Ran, TakesTheTop24BitsOfTheNextSeed) {
  // The seed becomes 69069 * seed + 1 modulo 2^32, and the result is its upper 24 bits. From 0 it
  // becomes 1, whose upper bits are 0; then 69070, and 69070 / 256 is 269 when cut.
  int32_t seed = 0;
  EXPECT_EQ(for_ran_(&seed), 0);
  EXPECT_EQ(for_ran_(&seed), 269 * 0x1p-24F);
  EXPECT_EQ(seed, 69070);
  seed = -1;
  EXPECT_EQ(for_ran_(&seed), 16776946 * 0x1p-24F);
  EXPECT_EQ(seed, -69068);
}

TEST(Randu, StepsTheTwoHalves) {
  // The seed is multiplied by 65539 and cut to 31 bits: 65539 * 65539 leaves 393225. The two
  // entries whose low half is 0 are expected to step by adding 65539 instead, which can set the
  // top bit.
  const std::pair<uint32_t, uint32_t> steps[] = {{0, 65539},
                                                 {65539, 393225},
                                                 {0x7FFF0000, 0x80000003},
                                                 {0x0001FFFF, 0x0004FFFD},
                                                 {0xFFFFFFFF, 0x7FFEFFFD}};
  for (auto randu : {for_iran2_, for_jran2_}) {
    for (auto [seed, next] : steps) {
      int16_t high = int16_t(seed >> 16), low = int16_t(seed);
      EXPECT_EQ(randu(&high, &low), float(float(next) * 4.6566129e-10));
      EXPECT_EQ(high, int16_t(next >> 16));
      EXPECT_EQ(low, int16_t(next));
    }
  }
}

TEST(PortabilityRandom, IsTheMinimalStandardGenerator) {
  // This loop makes 9999 draws, and the check value belongs to draw 10000 counted from seed 1. An
  // earlier change of the seed in the same process would break it.
  for (int i = 1; i < 10000; ++i) __FFirand();
  EXPECT_EQ(__FFirand(), 399268537);  // the published check value
  __FFresetseed();
  EXPECT_EQ(__FFdrand(), 48271 / 2147483647.0);
  // The second step from 1 is 48271 * 48271 modulo 2147483647, that is 2330089441 - 2147483647 =
  // 182605794.
  float value = 0;
  random_(&value);
  EXPECT_EQ(value, 182605794 * 0x1p-31F);
  EXPECT_EQ(__FFgetseed(), 182605794);
  EXPECT_EQ(_FFrandom_lock, 0);

  // This seed steps to itself. As a float it rounds to 2^31, so scaling by 2^-31 alone would give
  // 1.
  __FFsetseed(INT32_MAX);
  EXPECT_EQ(__FFfrand(), 0.9999999F);
}

TEST(PortabilityRandom, AnySeedStepsAlikeInScalarAndVectorForm) {
  // The step is 48271 * seed modulo 2147483647, brought into the positive range: -2 gives
  // 2147483647 - 96542. Seed 0 would stay 0, but is expected to step as -1 does.
  const std::pair<int32_t, int32_t> steps[] = {{1, 48271},
                                               {0, 2147435376},
                                               {-2, 2147387105},
                                               {INT32_MIN, 2147435376},
                                               {INT32_MAX, INT32_MAX}};
  for (auto [seed, next] : steps) {
    seed_(&seed);
    EXPECT_EQ(__FFirand(), next);
    // The draw above moved the seed, so it is reset before the vector form takes four steps. The
    // scalar form then repeats them from the same seed and must end in the same state.
    __FFresetseed();
    const for_real4x4 four = for_ranf_v4();
    const int32_t after = _FFrseed;
    _FFrseed = seed;
    for (int lane = 0; lane < 4; ++lane) EXPECT_EQ(for_ranf_s1(), float(four[lane]));
    EXPECT_EQ(_FFrseed, after);
    EXPECT_EQ(float(four[0]), float(next));
  }
  // The loop left INT32_MAX as the original seed, which is why a different value shows that the
  // clock was used.
  const int32_t from_clock = FOR_SEED_FROM_CLOCK;
  seed_(&from_clock);
  EXPECT_NE(_FFrorigseed, INT32_MAX);
  EXPECT_EQ(_FFrseed, _FFrorigseed);
}

}  // namespace
