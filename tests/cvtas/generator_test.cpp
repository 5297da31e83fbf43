// The digit generators.
#include <cmath>
#include <limits>

#include "cvtas/oracle.h"

namespace {

using namespace oracle;

// Holds one result in the order in which the table of cases writes it. The digits come with their
// exponent; first is the index in the buffer where they begin.
struct Generated {
  Digits digits;
  int first, value_class, status;
};

// The buffer has just the promised size, so that the sanitizer sees any byte too many.
template <typename Format>
Generated generate(typename Format::Value value, int ndig, int frac, cvt_options flags) {
  // Room for ndig digits, a possible carry in front and the terminator. At least 9 are needed
  // because "Infinity" with its terminator takes that many even when ndig is 1.
  std::vector<char> buffer(std::max(ndig + 2, 9), '?');
  // The class starts at 99, so a 99 in the expected results means that the generator stored none.
  int first, last, exponent, value_class = 99, status;
  Format::generate(ndig, frac, flags, buffer.data(), &first, &last, value, &exponent, &value_class,
                   &status);
  EXPECT_EQ(buffer[last], '\0');
  // Digits start at index 1 behind a spare zero, or at 0 when a carry used that place: -9.996 to
  // three digits becomes 100 and starts at 0.
  EXPECT_TRUE(first == 0 || buffer[0] == '0');
  return {{{&buffer[first], &buffer[last]}, exponent}, first, value_class, status};
}

template <typename>
class Generator : public testing::Test {};
TYPED_TEST_SUITE(Generator, Formats);

TYPED_TEST(Generator, RoundsExactlyInEveryMode) {
  // The fixed seed gives the same digit counts on each run, so a failure can be repeated.
  std::mt19937 random(1);
  for (Bits bits : TypeParam::samples(1500)) {
    const Number exact = TypeParam::exact(bits);
    // One digit short of a value's last is a tie when the value has so few.
    const int own_length = digits_of(exact, 38, MPFR_RNDN).digits.find_last_not_of('0') + 1;
    // For 2.5, with two digits of its own, the second count is 1 and hits the tie between 2 and 3.
    // The max keeps a value with a single digit from asking for none.
    for (int count : {int(random() % 37 + 1), std::max(own_length - 1, 1), 17}) {
      for (const Mode& mode : modes) {
        ASSERT_EQ(generate<TypeParam>(TypeParam::value(bits), count, 0, mode.option).digits,
                  digits_of(exact, count, mode.rounding))
            << hex(bits) << " in mode " << mode.rounding;
      }
    }
  }
}

TYPED_TEST(Generator, FindsTheDecimalExponentAtEveryPowerOfTwo) {
  // The bits of the smallest normal value are the lowest exponent bit, so adding them moves from
  // one power of two to the next.
  const Bits step = TypeParam::smallest_normal;
  for (Bits power = step; power < TypeParam::infinity; power += step) {
    // The neighbour just below each power is where an estimate of the decimal exponent is
    // likeliest to be one off. Rounding toward zero keeps that neighbour from being carried up and
    // hiding such a mistake.
    for (Bits bits : {power - 1, power}) {
      ASSERT_EQ(generate<TypeParam>(TypeParam::value(bits), 18, 0, modes[1].option).digits,
                digits_of(TypeParam::exact(bits), 18, MPFR_RNDZ));
    }
  }
}

TEST(Generator, FormsAndOptions) {
  constexpr cvt_options given = CVT_OPT_ROUND_GIVEN, e = given | CVT_OPT_SPECIAL_STATUS;
  constexpr cvt_options f = e | CVT_OPT_F_FORM, x = CVT_OPT_HEX_DIGITS;
  constexpr cvt_options up = CVT_OPT_ROUND_UP, away = CVT_OPT_ROUND_COMPATIBLE;
  constexpr cvt_options words = CVT_OPT_CASE_WORDS, upper = CVT_OPT_UPPER_WORDS;
  constexpr double signalling = std::numeric_limits<double>::signaling_NaN();
  // The digits are a fraction with the point in front: "10000" with exponent 1 is 0.1 times 10, or
  // 1.0. For hexadecimal digits the exponent counts powers of two: "18000" with 5 is 0x0.18 times
  // 32, which is 3.
  const struct {
    double value;
    // In the F form frac counts places after the point, and ndig still caps the digits: 123.456
    // with three places but ndig 4 gives 1235. A value that rounds to nothing yields zeros, as
    // 0.004 with two places does.
    int ndig, frac;
    // Zeros and infinities report 11 and 12 when CVT_OPT_SPECIAL_STATUS is given, and 0 otherwise.
    cvt_options flags;
    Generated expected;
  } cases[] = {
      {1.0, 5, 0, e, {{"10000", 1}, 1, 3, 0}},
      {-9.996, 3, 0, e, {{"100", 2}, 0, -3, 0}},
      {2.0 / 3, 40, 0, e, {{"6666666666666666296592325124947819859000", 0}, 1, 3, 0}},
      {1.0, 0, 0, e, {{"0", 1}, 0, 99, 6}},
      {1.0, 5, -1, f, {{"0", 1}, 0, 3, 6}},
      // Without CVT_OPT_ROUND_GIVEN only the odd modes count.
      {2.5, 1, 0, away, {{"2", 1}, 1, 3, 0}},
      {2.5, 1, 0, 7 << CVT_OPT_ROUND_SHIFT, {{"3", 1}, 1, 3, 0}},
      {-2.1, 1, 0, 3 << CVT_OPT_ROUND_SHIFT, {{"3", 1}, 1, -3, 0}},
      // Places after the point.
      {9.96, 9, 1, f, {{"100", 2}, 0, 3, 0}},
      {123.456, 4, 3, f, {{"1235", 3}, 1, 3, 0}},
      {0.006, 9, 2, f, {{"1", -1}, 0, 3, 0}},
      {0.004, 9, 2, f, {{"000", 1}, 0, 3, 11}},
      {0.0004, 9, 2, f | up, {{"1", -1}, 0, 3, 0}},
      {-0.0004, 2, 2, f | up, {{"00", 1}, 0, -3, 11}},
      {0.5, 9, 0, f, {{"0", 1}, 0, 3, 11}},
      {0.5, 9, 0, f | away, {{"1", 1}, 0, 3, 0}},
      // Values without digits.
      {-0.0, 3, 0, e, {{"000", 1}, 0, -1, 11}},
      {0.0, 3, 0, given, {{"000", 1}, 0, 1, 0}},
      {5e-324, 5, 0, e, {{"49407", -323}, 1, 2, 0}},
      {5e-324, 5, 0, e | CVT_OPT_FLUSH_SUBNORMAL, {{"00000", 1}, 0, 2, 11}},
      {INFINITY, 1, 0, e, {{"Infinity", 8}, 0, 4, 12}},
      {-INFINITY, 1, 0, given | words, {{"infinity", 8}, 0, -4, 0}},
      {-NAN, 1, 0, words, {{"NaN", 3}, 0, 0, 0}},
      {-NAN, 1, 0, e | words | upper, {{"NAN", 3}, 0, -5, 10}},
      {signalling, 1, 0, e | words, {{"nan", 3}, 0, 6, 10}},
      // Trimming.
      {1.25, 10, 0, e | CVT_OPT_TRIM_ZEROS, {{"125", 1}, 1, 3, 0}},
      {100.0, 10, 0, e | CVT_OPT_TRIM_ZEROS, {{"1", 3}, 1, 3, 0}},
      {0.0, 10, 0, e | CVT_OPT_TRIM_ZEROS, {{"0", 1}, 0, 1, 11}},
      // Hexadecimal.
      {3.0, 5, 0, e | x, {{"18000", 5}, 1, 3, 0}},
      {0.1, 5, 0, e | x | upper, {{"1999A", 0}, 1, 3, 0}},
      {0.1, 33, 0, e | x, {{"1999999999999a0000000000000000000", 0}, 1, 3, 0}},
      {5e-324, 5, 0, e | x, {{"10000", -1070}, 1, 2, 0}},
      {1 - 0x1p-53, 3, 0, e | x, {{"200", 3}, 1, 3, 0}},
      {1 - 0x1p-53, 3, 0, e | x | CVT_OPT_ROUND_ZERO, {{"1ff", 3}, 1, 3, 0}},
      {255.0, 9, 0, f | x, {{"ff", 8}, 1, 3, 0}},
      {255.5, 9, 0, f | x, {{"100", 12}, 0, 3, 0}},
      {0x0.09p0, 9, 1, f | x, {{"1", 0}, 0, 3, 0}},
      {0x0.0009p0, 9, 1, f | x | up, {{"1", 0}, 0, 3, 0}},
      {0x0.08p0, 9, 1, f | x, {{"00", 1}, 0, 3, 11}},
  };
  for (const auto& c : cases) {
    // The distance from the start of the array names the failing row, which the value alone would
    // not, since several rows share one.
    SCOPED_TRACE(testing::Message() << "case " << &c - cases << ", " << c.value);
    // The table runs for Double alone, because its expected digits and subnormal limits belong to
    // that format.
    const Generated got = generate<Double>(c.value, c.ndig, c.frac, c.flags);
    EXPECT_EQ(got.digits, c.expected.digits);
    EXPECT_EQ(got.first, c.expected.first);
    EXPECT_EQ(got.value_class, c.expected.value_class);
    EXPECT_EQ(got.status, c.expected.status);
  }
}

}  // namespace
