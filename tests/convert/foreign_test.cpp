// Conversions between IEEE and the VAX, IBM and Cray formats. Values are spelled as hexadecimal
// bytes in the order they are stored, with IEEE values big-endian so that they read naturally.
#include <gtest/gtest.h>

#include <algorithm>
#include <cfenv>
#include <cmath>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "tavrun/convert_foreign.h"

namespace {

using Bytes = std::vector<uint8_t>;

constexpr uint64_t nearest = CVT_FP_ROUND_NEAREST;
constexpr uint64_t to_zero = CVT_FP_TRUNCATE;
constexpr uint64_t up = CVT_FP_ROUND_UP;
constexpr uint64_t down = CVT_FP_ROUND_DOWN;
constexpr uint64_t ties_away = CVT_FP_ROUND_VAX;
constexpr uint64_t report = CVT_FP_REPORT_UNDERFLOW;

// Takes two digits per byte, so the text needs an even number of them: "8040" gives the bytes 80
// and 40.
Bytes from_hex(const std::string& hex) {
  Bytes bytes;
  for (size_t i = 0; i < hex.size(); i += 2)
    bytes.push_back(std::stoi(hex.substr(i, 2), nullptr, 16));
  return bytes;
}

struct Case {
  cvt_converter* convert;
  const char* in;
  uint64_t opts;
  const char* out;
  cvt_status status = CVT_FP_NORMAL;
};

// Runs each case with the IEEE side in both byte orders.
void check(std::initializer_list<Case> cases, bool ieee_source) {
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.in << " to " << c.out << " under " << c.opts);
    Bytes in = from_hex(c.in), expected = from_hex(c.out);
    for (const uint64_t order : {CVT_FP_BIG_ENDIAN_IEEE, 0u}) {
      // The filling shows where a converter has not written.
      Bytes out(expected.size(), 0x77);
      EXPECT_EQ(c.convert(in.data(), c.opts | order, out.data()), c.status);
      EXPECT_EQ(out, expected);
      Bytes& ieee = ieee_source ? in : expected;
      std::reverse(ieee.begin(), ieee.end());
    }
  }
}

void check_to_ieee(std::initializer_list<Case> cases) { check(cases, false); }
void check_from_ieee(std::initializer_list<Case> cases) { check(cases, true); }

// A VAX exponent of 0 means zero under a plus sign, whatever the fraction holds, and a reserved
// operand under a minus sign. IBM and Cray fractions must be normalized: 410fffff has a leading
// digit of 0 and 4001400000000000 a clear top bit in its coefficient, so both become NaNs. The
// Cray exponents 1fff and 6000 lie just outside the valid range.
TEST(ForeignToIeee, ZerosAndInvalidValues) {
  check_to_ieee({
      {cvt_vax_f_to_ieee_single, "00000100", report, "00000000"},
      {cvt_vax_f_to_ieee_single, "00800000", 0, "7fbfffff", CVT_FP_INVALID},
      {cvt_vax_g_to_ieee_double, "0f80000000000000", 0, "7ff7ffffffffffff", CVT_FP_INVALID},
      {cvt_ibm_short_to_ieee_single, "80000000", report, "80000000"},
      {cvt_ibm_short_to_ieee_single, "410fffff", 0, "7fbfffff", CVT_FP_INVALID},
      {cvt_ibm_short_to_ieee_single, "41000000", 0, "7fbfffff", CVT_FP_INVALID},
      {cvt_ibm_long_to_ieee_double, "0010000000000000", 0, "2fb0000000000000"},
      {cvt_cray_to_ieee_double, "8000000000000000", 0, "8000000000000000"},
      {cvt_cray_to_ieee_single, "6000800000000000", 0, "7fbfffff", CVT_FP_INVALID},
      {cvt_cray_to_ieee_single, "1fff800000000000", 0, "7fbfffff", CVT_FP_INVALID},
      {cvt_cray_to_ieee_single, "4001400000000000", 0, "7fbfffff", CVT_FP_INVALID},
  });
}

// A VAX D value has 56 significant bits and a double 53, so three are rounded off and 4 of 8 is a
// tie. To nearest, 4 goes down to the even 0 and 12, one and a half units, up to the even 2. With
// ties_away 4 goes up to 1, while 3 is less than half and goes to 0. In the last D case the carry
// runs through a mantissa full of ones and gives 2.
TEST(ForeignToIeee, Ties) {
  check_to_ieee({
      {cvt_vax_d_to_ieee_double, "8040000000000400", 0, "3ff0000000000000"},
      {cvt_vax_d_to_ieee_double, "8040000000000c00", 0, "3ff0000000000002"},
      {cvt_vax_d_to_ieee_double, "8040000000000400", ties_away, "3ff0000000000001"},
      {cvt_vax_d_to_ieee_double, "80c0000000000400", ties_away, "bff0000000000001"},
      {cvt_vax_d_to_ieee_double, "8040000000000300", ties_away, "3ff0000000000000"},
      {cvt_vax_d_to_ieee_double, "ff40fffffffffcff", 0, "4000000000000000"},
      // The very last of 113 bits breaks the tie.
      {cvt_vax_h_to_ieee_double, "01400000000000000008000000000000", 0, "3ff0000000000000"},
      {cvt_vax_h_to_ieee_double, "01400000000000000008000000000100", 0, "3ff0000000000001"},
  });
}

// The Cray value 3bce800000000000 is 2^-1075, half the smallest double: it goes to the even 0, but
// one more bit lifts it to 1. Denormal results that are exact report no underflow. On overflow the
// direction picks the result: rounding away from zero or to nearest gives infinity, rounding
// towards zero the largest finite number, so up turns ffffffff into ff7fffff.
TEST(ForeignToIeee, EndsOfTheRange) {
  check_to_ieee({
      {cvt_vax_f_to_ieee_single, "80000000", report, "00200000"},
      {cvt_vax_f_to_ieee_single, "7f01ffff", 0, "00800000"},
      {cvt_vax_g_to_ieee_double, "1000000000000000", 0, "0004000000000000"},
      {cvt_cray_to_ieee_double, "3bce800000000000", 0, "0000000000000000"},
      {cvt_cray_to_ieee_double, "bbce800000000000", report, "8000000000000000", CVT_FP_UNDERFLOW},
      {cvt_cray_to_ieee_double, "3bce800000000001", report, "0000000000000001"},
      {cvt_cray_to_ieee_double, "3bce800000000000", up, "0000000000000001"},
      {cvt_cray_to_ieee_double, "3bcd800000000000", up, "0000000000000000"},
      {cvt_cray_to_ieee_single, "4080ffffff000000", 0, "7f7fffff"},
      {cvt_cray_to_ieee_single, "4080ffffff800000", 0, "7f800000", CVT_FP_OVERFLOW},
      {cvt_cray_to_ieee_double, "c401800000000000", 0, "fff0000000000000", CVT_FP_OVERFLOW},
      {cvt_cray_to_ieee_double, "4401800000000000", down, "7fefffffffffffff", CVT_FP_OVERFLOW},
      {cvt_ibm_short_to_ieee_single, "7fffffff", to_zero, "7f7fffff", CVT_FP_OVERFLOW},
      {cvt_ibm_short_to_ieee_single, "7fffffff", up, "7f800000", CVT_FP_OVERFLOW},
      {cvt_ibm_short_to_ieee_single, "ffffffff", up, "ff7fffff", CVT_FP_OVERFLOW},
      {cvt_ibm_short_to_ieee_single, "ffffffff", down, "ff800000", CVT_FP_OVERFLOW},
  });
}

// A long double holds a Cray value exactly, so the processor's own narrowing is an oracle.
template <typename Real>
void check_against_the_processor(cvt_converter* convert) {
  using Limits = std::numeric_limits<Real>;
  // A Cray fraction starts at one half, so for float this is -125 - 24 = -149 and the smallest
  // value 2^-150, half the smallest denormal. Below that the converters give zero even when
  // rounding up, as the cases above expect, and the processor would not.
  constexpr int lowest = Limits::min_exponent - Limits::digits;
  std::mt19937_64 random(1);
  for (const auto& [opts, mode] : {std::pair{nearest, FE_TONEAREST},
                                   {to_zero, FE_TOWARDZERO},
                                   {up, FE_UPWARD},
                                   {down, FE_DOWNWARD}}) {
    for (int i = 0; i < 50000; ++i) {
      // Every other value falls among the 60 lowest exponents, where denormals are; the rest cover
      // the whole range and go two exponents past the largest, into overflow.
      const int exponent = lowest + random() % (i % 2 ? 60 : Limits::max_exponent - lowest + 3);
      uint64_t coefficient = random() >> 16 | uint64_t{1} << 47;
      // Clears at most 47 low bits, so the top bit, which keeps the coefficient normalized,
      // survives.
      coefficient &= ~uint64_t{0} << random() % 48;  // short coefficients make ties
      const uint64_t sign = random() % 2;
      // Sign, 15 bits of exponent with a bias of 16384, and 48 bits of coefficient, swapped into
      // the big-endian order in which Cray words are stored.
      const uint64_t in =
          __builtin_bswap64(sign << 63 | uint64_t(exponent + 16384) << 48 | coefficient);
      // Volatile keeps the compiler from narrowing the value ahead of time, outside the rounding
      // mode set below.
      const volatile long double exact =
          std::ldexp(sign ? -1.0L * coefficient : coefficient, exponent - 48);
      std::fesetround(mode);
      const volatile Real narrowed = exact;
      // Restored before the converter runs, which takes its rounding from the options.
      std::fesetround(FE_TONEAREST);
      const Real expected = narrowed;
      Real out;
      convert(&in, opts, &out);
      ASSERT_EQ(out, expected) << std::hexfloat << exact << " under " << opts;
      // Needed beside the comparison, to which 0 and -0 are equal.
      ASSERT_EQ(std::signbit(out), sign != 0);
    }
  }
}

TEST(ForeignToIeee, RoundsAsTheProcessorDoes) {
  check_against_the_processor<float>(cvt_cray_to_ieee_single);
  check_against_the_processor<double>(cvt_cray_to_ieee_double);
}

// The VAX formats have no negative zero and turn infinities into the reserved operand, which the
// status tells apart. IBM formats take the largest number of the same sign and report nothing. On
// the Cray an infinity keeps its sign, while a NaN loses it.
TEST(IeeeToForeign, ZerosInfinitiesAndNans) {
  check_from_ieee({
      {cvt_ieee_single_to_vax_f, "80000000", report, "00000000"},
      {cvt_ieee_single_to_vax_f, "7f800000", 0, "00800000", CVT_FP_PLUS_INFINITY},
      {cvt_ieee_single_to_vax_f, "ff800000", 0, "00800000", CVT_FP_MINUS_INFINITY},
      {cvt_ieee_double_to_vax_h, "7ff0000000000001", 0, "00800000000000000000000000000000",
       CVT_FP_INVALID},
      {cvt_ieee_single_to_ibm_short, "80000000", 0, "80000000"},
      {cvt_ieee_single_to_ibm_short, "ff800000", 0, "ffffffff"},
      {cvt_ieee_single_to_ibm_short, "7fc00000", 0, "ff000000", CVT_FP_INVALID},
      {cvt_ieee_double_to_ibm_long, "7ff0000000000000", 0, "7fffffffffffffff"},
      {cvt_ieee_double_to_ibm_long, "7ff8000000000000", 0, "ff00000000000000", CVT_FP_INVALID},
      {cvt_ieee_single_to_cray, "80000000", 0, "8000000000000000"},
      {cvt_ieee_single_to_cray, "7f800000", 0, "6000000000000000", CVT_FP_PLUS_INFINITY},
      {cvt_ieee_single_to_cray, "ff800000", 0, "e000000000000000", CVT_FP_MINUS_INFINITY},
      {cvt_ieee_single_to_cray, "ffc00000", 0, "6000000000000000", CVT_FP_INVALID},
  });
}

// In 3f800004 the three bits that IBM drops hold 4 of 8, a tie that goes to the even 41100000;
// 3f80000c holds one and a half units and goes to 2. 40ffffff ties as well, and its carry reaches
// 8, where all 24 bits fit again. A double loses five bits on the way to the Cray, so there 10
// hexadecimal of 20 is the tie. The largest double rounds up to 2^1024, which the Cray can still
// hold.
TEST(IeeeToForeign, Rounding) {
  check_from_ieee({
      // The IBM precision wobbles: 21 bits from 1, 22 from 2, 23 from 4 and 24 from 8.
      {cvt_ieee_single_to_ibm_short, "3f800004", 0, "41100000"},
      {cvt_ieee_single_to_ibm_short, "3f80000c", 0, "41100002"},
      {cvt_ieee_single_to_ibm_short, "3f800004", ties_away, "41100001"},
      {cvt_ieee_single_to_ibm_short, "bf800001", down, "c1100001"},
      {cvt_ieee_single_to_ibm_short, "40000003", 0, "41200001"},
      {cvt_ieee_single_to_ibm_short, "40ffffff", to_zero, "417fffff"},
      {cvt_ieee_single_to_ibm_short, "40ffffff", 0, "41800000"},
      {cvt_ieee_single_to_ibm_short, "417fffff", 0, "41ffffff"},
      {cvt_ieee_single_to_ibm_short, "3d800005", 0, "40100001"},
      {cvt_ieee_single_to_ibm_short, "3b800005", 0, "3f100001"},
      {cvt_ieee_double_to_cray, "3ff0000000000010", 0, "4001800000000000"},
      {cvt_ieee_double_to_cray, "3ff0000000000001", up, "4001800000000001"},
      {cvt_ieee_double_to_cray, "7fefffffffffffff", 0, "4401800000000000"},
  });
}

// VAX F ends just below 2^127, so 7f000000 overflows: to the reserved operand, or to the largest
// number when rounding towards zero. Its smallest value is 2^-128, the denormal 00200000; the next
// one down becomes zero, with a status of underflow only if report is set. IBM long overflows at
// 2^252, and below 2^-256 the result is zero with its sign kept. The Cray's range takes in even
// the smallest denormal double.
TEST(IeeeToForeign, EndsOfTheRange) {
  check_from_ieee({
      {cvt_ieee_single_to_vax_f, "7effffff", 0, "ff7fffff"},
      {cvt_ieee_single_to_vax_f, "7f000000", 0, "00800000", CVT_FP_OVERFLOW},
      {cvt_ieee_single_to_vax_f, "7f000000", to_zero, "ff7fffff", CVT_FP_OVERFLOW},
      {cvt_ieee_single_to_vax_f, "00200000", report, "80000000"},
      {cvt_ieee_single_to_vax_f, "801fffff", 0, "00000000"},
      {cvt_ieee_double_to_vax_d, "c7e0000000000000", up, "ffffffffffffffff", CVT_FP_OVERFLOW},
      {cvt_ieee_double_to_vax_d, "37efffffffffffff", report, "0000000000000000", CVT_FP_UNDERFLOW},
      {cvt_ieee_double_to_vax_g, "7fe0000000000000", 0, "0080000000000000", CVT_FP_OVERFLOW},
      {cvt_ieee_double_to_vax_g, "0003ffffffffffff", report, "0000000000000000", CVT_FP_UNDERFLOW},
      {cvt_ieee_double_to_ibm_long, "4fb0000000000000", 0, "7fffffffffffffff", CVT_FP_OVERFLOW},
      {cvt_ieee_double_to_ibm_long, "2ff0000000000000", report, "0110000000000000"},
      {cvt_ieee_double_to_ibm_long, "afefffffffffffff", report, "8000000000000000",
       CVT_FP_UNDERFLOW},
      {cvt_ieee_double_to_cray, "0000000000000001", 0, "3bcf800000000000"},
  });
}

struct Direction {
  cvt_converter* by_value;
  cvt_converter_by_reference* lower_case;
  cvt_converter_by_reference* upper_case;

  // Converts in place, through all three names.
  Bytes operator()(Bytes in, uint64_t opts = 0) const {
    // Sixteen bytes hold the largest format, VAX H, so a result longer than its input still fits
    // in place.
    in.resize(16);
    Bytes lower = in, upper = in;
    EXPECT_EQ(by_value(in.data(), opts, in.data()), CVT_FP_NORMAL);
    EXPECT_EQ(lower_case(lower.data(), &opts, lower.data()), CVT_FP_NORMAL);
    EXPECT_EQ(upper_case(upper.data(), &opts, upper.data()), CVT_FP_NORMAL);
    EXPECT_TRUE(lower == in && upper == in);
    return in;
  }
};

struct FormatPair {
  Direction to_foreign, to_ieee;
  bool single;
  int exact_bits, min_exponent, max_exponent;  // of the values that both formats hold
  const char* example;                         // -118.625

  // Gives 4 or 8 bytes in the order of the machine; a test that wants big-endian reverses them.
  Bytes ieee_bytes(double value) const {
    const float narrow = single ? float(value) : 0;
    Bytes bytes(single ? sizeof narrow : sizeof value);
    std::memcpy(bytes.data(), single ? static_cast<const void*>(&narrow) : &value, bytes.size());
    return bytes;
  }
};

// Expands to two brace lists, one for each Direction of a FormatPair, with the value, lower-case
// and upper-case names in the order of the members.
#define BOTH_WAYS(ieee, IEEE, foreign, FOREIGN)                        \
  {cvt_ieee_##ieee##_to_##foreign, cvt_ieee_##ieee##_to_##foreign##_,  \
   CVT_IEEE_##IEEE##_TO_##FOREIGN},                                    \
  {                                                                    \
    cvt_##foreign##_to_ieee_##ieee, cvt_##foreign##_to_ieee_##ieee##_, \
        CVT_##FOREIGN##_TO_IEEE_##IEEE                                 \
  }

// The exponents are those of a fraction between one half and one. IBM short counts 21 bits, the
// fewest it has at any exponent, and the Cray 48, fewer than a double. The examples can be checked
// by hand: in c276a000 the digits 76.a are 118 + 10/16, and c2 is the minus sign with 64 + 2 for
// two digits before the point.
const FormatPair format_pairs[] = {
    {BOTH_WAYS(single, SINGLE, vax_f, VAX_F), true, 24, -127, 127, "edc30040"},
    {BOTH_WAYS(double, DOUBLE, vax_d, VAX_D), false, 53, -127, 127, "edc3004000000000"},
    {BOTH_WAYS(double, DOUBLE, vax_g, VAX_G), false, 53, -1023, 1023, "7dc000a800000000"},
    {BOTH_WAYS(double, DOUBLE, vax_h, VAX_H), false, 53, -1073, 1024,
     "07c080da000000000000000000000000"},
    {BOTH_WAYS(single, SINGLE, ibm_short, IBM_SHORT), true, 21, -148, 128, "c276a000"},
    {BOTH_WAYS(double, DOUBLE, ibm_long, IBM_LONG), false, 53, -255, 252, "c276a00000000000"},
    {BOTH_WAYS(single, SINGLE, cray, CRAY), true, 24, -148, 128, "c007ed4000000000"},
    {BOTH_WAYS(double, DOUBLE, cray, CRAY), false, 48, -1073, 1024, "c007ed4000000000"},
};

// The first argument must be at least as long as the second, as the 16 bytes from a Direction are.
bool starts_with(const Bytes& bytes, const Bytes& start) {
  return std::equal(start.begin(), start.end(), bytes.begin());
}

TEST(ForeignFormats, AKnownValueInEveryFormat) {
  for (const FormatPair& pair : format_pairs) {
    Bytes ieee = pair.ieee_bytes(-118.625);
    std::reverse(ieee.begin(), ieee.end());
    const Bytes foreign = from_hex(pair.example);
    EXPECT_TRUE(starts_with(pair.to_foreign(ieee, CVT_FP_BIG_ENDIAN_IEEE), foreign))
        << pair.example;
    EXPECT_TRUE(starts_with(pair.to_ieee(foreign, CVT_FP_BIG_ENDIAN_IEEE), ieee)) << pair.example;
  }
}

TEST(ForeignFormats, ValuesComeBackUnchangedAtEveryExponent) {
  std::mt19937_64 random(1);
  for (const FormatPair& pair : format_pairs) {
    for (int exponent = pair.min_exponent; exponent <= pair.max_exponent; ++exponent) {
      for (const double sign : {1, -1}) {
        // Has exactly as many bits as both formats hold, with the top one set, so the value falls
        // into the binade of this exponent.
        const uint64_t mantissa = (random() | uint64_t{1} << 63) >> (64 - pair.exact_bits);
        // Near the bottom of the IEEE range the value is rounded to a denormal here, before the
        // conversion, and it is this rounded value that has to come back.
        const Bytes ieee = pair.ieee_bytes(std::ldexp(sign * mantissa, exponent - pair.exact_bits));
        ASSERT_TRUE(starts_with(pair.to_ieee(pair.to_foreign(ieee)), ieee))
            << pair.example << " at 2^" << exponent;
      }
    }
  }
}

// The output must keep the 77 bytes that check fills it with, and value, source and destination at
// once, must stay 1. Bits 32 and 63 make sure that the upper half of the options is looked at too.
TEST(ForeignFormats, BadOptionsWriteNothing) {
  for (const uint64_t opts : {3ul, 0x11ul, 0x80ul, 1ul << 32, 1ul << 63 | nearest}) {
    check_to_ieee({{cvt_vax_f_to_ieee_single, "80400000", opts, "77777777", CVT_FP_BAD_OPTIONS}});
    float value = 1;
    EXPECT_EQ(cvt_ieee_single_to_vax_f_(&value, &opts, &value), CVT_FP_BAD_OPTIONS);
    EXPECT_EQ(value, 1);
  }
}

}  // namespace
