// The exported tables.
#include <gmock/gmock.h>

#include <cfloat>
#include <cmath>
#include <cstring>
#include <numeric>
#include <span>

#include "cvtas/oracle.h"
#include "tavrun/cvtas_tables.h"

namespace {

using namespace oracle;
using Powers = std::vector<int>;

// Computes the powers of ten again and compares them with the exported tables. The lists of powers
// name what each table holds, in the order of its entries, and serve two tests: one checks the
// values with expect_doubles and expect_mantissas, the other checks that the maps lead to the
// right entry. The last test compares the special values bit by bit.
Powers range(int first, int last) {
  Powers powers(last - first + 1);
  std::iota(powers.begin(), powers.end(), first);
  return powers;
}

// The position in this list matters as well as the power, because the map entries refer to it by
// index. The same holds for the five lists that follow.
const Powers tiny_t = {-22,  -45,  -66,  -85,  -107, -127, -150, -173, -187,
                       -206, -220, -243, -266, -289, -305, -306, -307};
const Powers huge_t = {22, 43, 65, 86, 109, 132, 155, 177, 180, 203, 220, 240, 263, 286, 307};
const Powers tiny_64 = {-25,  -53,  -81,  -104, -132, -157, -184, -210,
                        -233, -261, -289, -314, -342, -367, -395};
const Powers huge_64 = {27, 55, 77, 105, 133, 161, 188, 214, 242, 269, 297, 320, 345};
const Powers tiny_128 = {-53, -108, -164, -219, -274, -327, -379, -425, -479, -534};
const Powers huge_128 = {55, 110, 165, 219, 275, 315, 369, 425, 478, 534};

std::string power_text(int tens) { return "1e" + std::to_string(tens); }

void expect_doubles(std::span<const double> table, const Powers& powers) {
  ASSERT_EQ(table.size(), powers.size());
  // The comparison is exact, so an entry that is off by one unit in the last place fails.
  for (size_t i = 0; i < table.size(); ++i) EXPECT_EQ(table[i], std::stod(power_text(powers[i])));
}

template <typename Mantissa, size_t count>
void expect_mantissas(const Mantissa (&mantissas)[count], const int16_t (&exponents)[count],
                      const Powers& powers) {
  ASSERT_EQ(count, powers.size());
  constexpr int width = 8 * sizeof(Mantissa);
  for (size_t i = 0; i < count; ++i) {
    Number expected(width), got(width);
    // The number has as many bits as the mantissa, so the text is rounded once, to the nearest
    // value that the table could hold.
    mpfr_set_str(expected.get(), power_text(powers[i]).c_str(), 10, MPFR_RNDN);
    Bits mantissa = 0;
    // Copying the bytes works whatever type the mantissa has. On a little-endian machine they land
    // in the low end of the zeroed integer.
    std::memcpy(&mantissa, &mantissas[i], sizeof(Mantissa));
    mpfr_set_str(got.get(), hex(mantissa).c_str(), 16, MPFR_RNDN);
    // The mantissa stands for a fraction from 1/2 up to 1. For 10^0 it would be 2^63 with the
    // exponent 1, and 2^63 * 2^(1 - 64) is 1.
    mpfr_mul_2si(got.get(), got.get(), exponents[i] - width, MPFR_RNDN);
    // The value alone would let a mantissa pass that is shifted down with a larger exponent, so
    // the top bit is checked too.
    EXPECT_TRUE(mantissa >> (width - 1) && mpfr_equal_p(got.get(), expected.get())) << powers[i];
  }
}

TEST(Tables, HoldTheNearestValueToEachPower) {
  EXPECT_EQ(cvtas_pten_word[0], 1u);
  EXPECT_EQ(cvtas_pten_word[19], 10'000'000'000'000'000'000u);
  expect_doubles(cvtas_pten_t, range(-47, 47));
  expect_doubles(cvtas_tiny_pten_t, tiny_t);
  expect_doubles(cvtas_huge_pten_t, huge_t);
  expect_mantissas(cvtas_pten_64, cvtas_pten_64_bexp, range(-47, 47));
  expect_mantissas(cvtas_tiny_pten_64, cvtas_tiny_pten_64_bexp, tiny_64);
  expect_mantissas(cvtas_huge_pten_64, cvtas_huge_pten_64_bexp, huge_64);
  expect_mantissas(cvtas_pten_128, cvtas_pten_128_bexp, range(-27, -1));
  expect_mantissas(cvtas_tiny_pten_128, cvtas_tiny_pten_128_bexp, tiny_128);
  expect_mantissas(cvtas_huge_pten_128, cvtas_huge_pten_128_bexp, huge_128);
  expect_mantissas(cvtas_tiny_tiny_pten_128, cvtas_tiny_tiny_pten_128_bexp,
                   {-512, -1024, -2048, -4096});
  expect_mantissas(cvtas_huge_huge_pten_128, cvtas_huge_huge_pten_128_bexp,
                   {512, 1024, 2048, 4096});
}

TEST(Tables, MapsNameAPowerNearEachBlock) {
  const struct {
    std::span<const cvtas_pten_map_entry> map;
    const Powers& powers;
    // Pairs of a block and the power expected there, picked where the map moves from one power to
    // another or ends.
    std::vector<std::pair<size_t, int>> telling_blocks;
  } cases[] = {
      {cvtas_tiny_pten_t_map, tiny_t, {{0, 22}, {3, 45}, {38, 305}, {39, 306}, {40, 307}}},
      {cvtas_huge_pten_t_map, huge_t, {{0, 22}, {23, 177}, {24, 180}, {30, 240}, {39, 307}}},
      {cvtas_tiny_pten_64_map, tiny_64, {{13, 104}, {14, 132}, {49, 395}}},
      {cvtas_huge_pten_64_map, huge_64, {{6, 27}, {7, 55}, {40, 320}, {44, 345}}},
      {cvtas_tiny_pten_128_map, tiny_128, {{6, 53}, {7, 108}, {66, 534}}},
      {cvtas_huge_pten_128_map, huge_128, {{53, 369}, {66, 478}, {67, 534}}},
  };
  for (const auto& c : cases) {
    // An entry packs the size of the power times 32 plus its index in the table. The power -45 at
    // index 1 is 45 * 32 + 1 = 1441. An index past the list makes at() throw.
    for (int entry : c.map) EXPECT_EQ(entry / 32, std::abs(c.powers.at(entry % 32)));
    for (auto [block, power] : c.telling_blocks) EXPECT_EQ(c.map[block] / 32, power) << block;
  }
}

template <typename Format>
void expect_special_values(const typename Format::Value* values) {
  const Bits nan = Format::infinity | Format::smallest_normal / 2;
  // The tables hold zero, the quiet NaN and Infinity in this order, each followed by its negative.
  for (Bits positive : {Bits(0), nan, Format::infinity}) {
    EXPECT_EQ(hex(Format::bits(*values++)), hex(positive));
    EXPECT_EQ(hex(Format::bits(*values++)), hex(positive | Format::sign));
  }
}

TEST(Tables, SpecialValues) {
  expect_special_values<Single>(cvtas_globals_s);
  expect_special_values<Double>(cvtas_globals_t);
  expect_special_values<Quad>(cvtas_globals_x);
  // The second of these is the largest double below 2^128 - 2^103, where rounding to a single
  // overflows. The fourth is the first double above half the least single.
  EXPECT_THAT(std::vector(cvtas_globals_t + 6, cvtas_globals_t + 10),
              testing::ElementsAre(0x1p-53, std::nextafter(FLT_MAX + 0x1p103, 0), 0x1.ffffffp-127,
                                   std::nextafter(0x1p-150, 1)));
}

}  // namespace
