// Reals to and from edited fields.
#include <xmmintrin.h>

#include <cfenv>
#include <cfloat>
#include <climits>
#include <cmath>

#include "cvtas/oracle.h"

namespace {

using namespace oracle;

// G has no bit of its own, so a case whose flags name no form, such as `left` alone, is a G case.
constexpr cvt_options e_form = CVT_OPT_E_FORM, f_form = CVT_OPT_F_FORM, g_form = 0;
constexpr cvt_options en = CVT_OPT_EN, es = CVT_OPT_ES;
constexpr cvt_options sp = CVT_OPT_PLUS, left = CVT_OPT_NO_LEAD_BLANK, with_e = CVT_OPT_EXP_WIDTH;
constexpr cvt_options rz = CVT_OPT_ROUND_ZERO, ru = CVT_OPT_ROUND_UP;

struct Edit {
  cvt_options flags;
  int w, d, e = 0, k = 0;
  uint32_t ext = 0;
  int w2 = 0;
};

struct Written {
  std::string text;
  int status;
};

// Edits into the middle of a longer string and returns just the field. The '#' guards on both
// sides must survive, which catches writes outside the width, and a '#' inside the returned text
// marks a column that was never written.
template <typename Format>
Written write(typename Format::Value value, const Edit& edit) {
  const std::string guard(16, '#');
  const size_t width = std::max(edit.w, 0);
  std::string room = guard + std::string(width, '#') + guard;
  // The routine takes these numbers in the order w, k, d, w2, e, which isn't the order of the
  // members in Edit.
  const int status = Format::to_field(&value, edit.w, edit.k, edit.d, edit.w2, edit.e,
                                      edit.flags | CVT_OPT_ROUND_GIVEN, &room[guard.size()],
                                      {CVT_EXT_KIND, edit.ext});
  EXPECT_TRUE(room.starts_with(guard) && room.ends_with(guard)) << room;
  return {room.substr(guard.size(), width), status};
}

// Reads with the same rounding flag that write sets. The text is passed by pointer and length, so
// blanks at its end count as part of the field.
template <typename Format>
int read(const std::string& text, typename Format::Value& value, cvt_options flags = 0,
         uint32_t ext = 0, int k = 0, int d = 0) {
  return Format::from_field(text.data(), int(text.size()), k, d, flags | CVT_OPT_ROUND_GIVEN,
                            &value, {CVT_EXT_KIND, ext});
}

// No status is listed because expect_fields works it out from the value and the text.
struct Case {
  double value;
  Edit edit;
  std::string text;
};

void expect_fields(std::initializer_list<Case> cases) {
  for (const Case& c : cases) {
    // The position in the list identifies the failing case, since several cases share a value.
    SCOPED_TRACE(testing::Message() << "case " << &c - cases.begin() << ", " << c.value);
    const Written got = write<Double>(c.value, c.edit);
    EXPECT_EQ(got.text, c.text);
    // The order of the tests matters: an infinity or NaN that doesn't fit shows stars but still
    // reports its own status, so the stars are looked at last.
    EXPECT_EQ(got.status, std::isnan(c.value)     ? CVT_TEXT_NAN
                          : std::isinf(c.value)   ? CVT_TEXT_INFINITY
                          : c.text.ends_with('*') ? CVT_TEXT_FIELD_OVERFLOW
                                                  : CVT_TEXT_OK);
  }
}

// The zero before the point is given up when the columns run out: 0.5 with two places is ".50" in
// three columns, but with a plus it needs four and overflows. A negative value that rounds to zero
// loses its minus unless CVT_EXT_MINUS_ZERO asks for it. Rounding comes before the width check, so
// 9.996 becomes 10.00 and no longer fits four columns.
TEST(RealOutput, FixedForm) {
  expect_fields({
      {1.5, {f_form, 8, 3}, "   1.500"},
      {0.5, {f_form, 4, 2}, "0.50"},
      {-0.5, {f_form, 4, 2}, "-.50"},
      {0.5, {f_form, 3, 2}, ".50"},
      {0.5, {f_form | sp, 3, 2}, "***"},
      {-0.001, {f_form, 6, 2}, "  0.00"},
      {-0.001, {f_form | sp, 6, 2}, " +0.00"},
      {-0.001, {f_form, 6, 2, 0, 0, CVT_EXT_MINUS_ZERO}, " -0.00"},
      {9.996, {f_form, 5, 2, 0, 0, CVT_EXT_DECIMAL_COMMA}, "10,00"},
      {9.996, {f_form, 4, 2}, "****"},
      {0.25, {f_form, 5, 2, 0, 0, CVT_EXT_MIN_WIDTH}, "  .25"},
      {0.25, {f_form, 5, 0, 0, 0, CVT_EXT_MIN_WIDTH}, "   0."},
      {0.5, {f_form | left, 10, 3}, "0.500     "},
      {-0.05, {f_form | left, 10, 3}, "-.050     "},
      {123, {f_form, 8, 1, 0, 0, 0, 2}, "********"},
      {0.4, {f_form, 1, 0}, "*"},
      {0.004, {f_form | sp, 2, 0}, "**"},
      {-0.4, {f_form, 2, 0, 0, 0, CVT_EXT_MINUS_ZERO}, "**"},
      {0.004, {f_form | sp, 3, 0}, "+0."},
      {0.4, {f_form | left, 4, 0}, "0.  "},
      {0.6, {f_form, 2, 0}, "1."},
      {1.5, {f_form, 80, 70}, "        1.5" + std::string(69, '0')},
      {0x1p140, {f_form, 45, 0}, " 1393796574908163946345982392040522594000000."},
  });
}

// Scaling works in the arithmetic of the format itself. The double nearest 0.1 is slightly above
// it, so its exact product with 100 would show digits within 20 places; the rounded product is
// exactly 10. Extreme factors end in zero or infinity.
TEST(RealOutput, ScaleFactorOfFixedFormRoundsAtEveryStep) {
  expect_fields({
      {0.1, {f_form, 24, 20, 0, 2}, " 10.00000000000000000000"},
      {-1234.5, {f_form, 8, 4, 0, -3}, " -1.2345"},
      {1, {f_form, 5, 2, 0, INT_MIN}, " 0.00"},
  });
  EXPECT_EQ(write<Double>(-1, {f_form, 5, 2, 0, INT_MAX}).text, " -Inf");
  float single = 0.7f;
  // The expected value is divided by ten k times, rounding each time, and the scaled field must
  // match it digit for digit. At k = 44 the float is near 7e-45, a few units above zero, so losses
  // among the subnormals count too.
  for (int k = 1; k <= 44; ++k) {
    single /= 10;
    EXPECT_EQ(write<Single>(0.7f, {f_form, 70, 60, 0, -k}).text,
              write<Single>(single, {f_form, 70, 60}).text);
  }
}

// The scale factor moves the point and corrects the exponent: with k = 2, 0.1235E+03 becomes
// 12.346E+01, one significant digit more. For d = 2 it may go up to 3, while 4 and -2 give stars.
// ES ignores it. EN keeps the exponent a multiple of three, so 999.96 with one place rounds over
// to 1.0E+03.
TEST(RealOutput, ExponentForms) {
  // When the exponent needs three digits and no width was set for it, the letter is dropped:
  // 0.150+101. With an explicit width of 2 the same exponent is an overflow, and with 5 it is
  // padded with zeros.
  expect_fields({
      {123.456, {e_form, 12, 4}, "  0.1235E+03"},
      {123.456, {e_form, 12, 4, 0, 2}, "  12.346E+01"},
      {123.456, {e_form, 12, 4, 0, -1}, "  0.0123E+04"},
      {-123.456, {e_form, 10, 4}, "-.1235E+03"},
      {123.456, {e_form | left, 10, 3}, ".123E+03  "},
      {1, {e_form, 12, 2, 0, 3}, "    100.E-02"},
      {1, {e_form, 9, 2, 0, 4}, "*********"},
      {1, {e_form, 9, 2, 0, -2}, "*********"},
      {1, {e_form, 9, 0}, "*********"},
      {1.5e-5, {e_form | CVT_OPT_D_LETTER, 10, 3}, " 0.150D-04"},
      {1.5e100, {e_form, 10, 3}, " 0.150+101"},
      {1.5e100, {e_form, 11, 3, 2}, " 0.150E+101"},
      {1.5e100, {e_form | with_e, 10, 3, 2}, "**********"},
      {1.5, {e_form | with_e, 10, 3, 1}, "  0.150E+1"},
      {1.5, {e_form | with_e, 13, 3, 5}, " 0.150E+00001"},
      {-0.0, {e_form, 10, 3, 0, 2}, " 0.000E+00"},
      {123.456, {es | sp, 12, 3, 0, 5}, "  +1.235E+02"},
      {9.9996e99, {es, 10, 3}, " 1.000+100"},
      {7, {es, 7, 0}, " 7.E+00"},
      {0, {es | left, 12, 3}, "0.000E+00   "},
      {12345, {en, 12, 3}, "  12.345E+03"},
      {0.12345, {en, 12, 2}, "  123.45E-03"},
      {0.0012345, {en, 12, 4}, "  1.2345E-03"},
      {999.96, {en, 12, 1}, "     1.0E+03"},
      {9.996, {en, 10, 1}, "  10.0E+00"},
      {0, {en | left, 12, 3}, " 0.000E+00  "},
  });
  // The bit pattern 1 is the smallest subnormal of the format, whose four-digit exponent also
  // pushes out the letter.
  EXPECT_EQ(write<Quad>(Quad::value(1), {es, 12, 3}).text, "  6.475-4966");
}

TEST(RealOutput, EngineeringFormRoundsOnceInTheModeGiven) {
  expect_fields({
      {1.24996, {en, 10, 1}, "   1.2E+00"},
      {1.25, {en, 10, 1}, "   1.2E+00"},
      {1.29, {en | rz, 10, 1}, "   1.2E+00"},
      {12.21, {en | ru, 10, 1}, "  12.3E+00"},
  });
}

// The form depends on the rounded value. With d = 3, 0.0999999 rounds to 0.100 and stays in F
// form, while 999.5 rounds to 1000 and moves to E form. F form leaves four blank columns for the
// exponent, or e + 2 when with_e is set, so w = 4 has no room for a number.
TEST(RealOutput, GeneralForm) {
  // With this option the F form keeps all d places and adds no blanks. The switch points move as
  // well: with d = 6, 9999999 is still written in F form and 1e7 is not, and 0.5 goes to E form.
  constexpr uint32_t alt = CVT_EXT_ALT_FORM;
  expect_fields({
      {1, {g_form, 12, 4}, "   1.000    "},
      {1, {with_e, 12, 4, 3, 1}, "  1.000     "},
      {0.05, {g_form, 12, 4}, "  0.5000E-01"},
      {0.05, {g_form, 12, 4, 0, 1}, "  5.0000E-02"},
      {0.0999999, {g_form, 12, 3}, "   0.100    "},
      {0.09994, {g_form, 12, 3}, "   0.999E-01"},
      {99.97, {g_form, 10, 3}, "  100.    "},
      {999.4, {g_form, 10, 3}, "  999.    "},
      {999.5, {g_form, 10, 3}, " 0.100E+04"},
      {9.6, {g_form, 8, 1}, " 0.1E+02"},
      {0.3, {g_form, 8, 0}, "  0.    "},
      {0.7, {g_form, 8, 0}, "********"},
      {0.09995, {g_form, 11, 3}, "  0.999E-01"},
      {99.49999999999999, {g_form, 10, 2}, "   99.    "},
      {99.01, {g_form | ru, 12, 2}, "    0.10E+03"},
      {9.91, {g_form | ru, 12, 2}, "     10.    "},
      {0.996, {g_form | CVT_OPT_ROUND_DOWN, 15, 2}, "       0.99    "},
      {99.99, {g_form | rz, 12, 2}, "     99.    "},
      {-99.99, {g_form | ru, 12, 2}, "    -99.    "},
      {INFINITY, {g_form, 6, 0}, "   Inf"},
      {NAN, {g_form, 6, 0}, "   NaN"},
      {1, {g_form, 4, 1}, "****"},
      {-1.5, {left, 12, 4}, "-1.500      "},
      {0, {g_form, 12, 4}, "  0.0000E+00"},
      {0, {CVT_OPT_G_ZERO_FFORM, 12, 4}, "   0.000    "},
      {0, {CVT_OPT_G_ZERO_FFORM, 8, 0}, "********"},
      {0, {CVT_OPT_G_ZERO_FFORM_LIS, 12, 4, 0, 0, alt}, "      0.0000"},
      {0.5, {g_form, 15, 6, 0, 0, alt}, "   0.500000E+00"},
      {1, {g_form, 15, 6, 0, 0, alt}, "       1.000000"},
      {9999999, {g_form, 15, 6, 0, 0, alt}, " 9999999.000000"},
      {1e7, {g_form, 15, 6, 0, 0, alt}, "   0.100000E+08"},
      {123.456, {CVT_OPT_G_ZERO_FFORM, 15, 6, 0, 0, alt}, "    123.456    "},
  });
}

// The long spelling is used where it fits, otherwise "Inf". With an exponent width the columns of
// the exponent stay blank behind the word, and are given up as needed: all four remain after
// "-Inf" in nine columns, none after "NaN" in three. NaN shows no sign.
TEST(RealOutput, InfinityAndNaN) {
  expect_fields({
      {INFINITY, {f_form, 7, 2}, "    Inf"},
      {-INFINITY, {g_form, 12, 2}, "   -Infinity"},
      {INFINITY, {es | sp, 9, 2}, "+Infinity"},
      {INFINITY, {f_form | sp, 4, 2}, "+Inf"},
      {-INFINITY, {f_form, 3, 2}, "***"},
      {INFINITY, {e_form | with_e | sp, 11, 2, 2}, " Infinity  "},
      {-INFINITY, {with_e | left, 11, 2, 2}, "-Infinity  "},
      {-INFINITY, {e_form | with_e, 9, 2, 2}, " -Inf    "},
      {-NAN, {f_form | sp, 5, 2}, "  NaN"},
      {NAN, {e_form | with_e, 8, 2, 2}, " NaN    "},
      {NAN, {e_form | with_e, 3, 2, 2}, "NaN"},
      {NAN, {f_form, 2, 1}, "**"},
  });
}

TEST(RealOutput, AnyArgumentsFillExactlyTheField) {
  // Zero is listed three times so that plain edits come up more often among the extremes.
  const int numbers[] = {INT_MIN, -40, -2, -1, 0, 0, 0, 1, 2, 3, 4, 7, 17, 19, 38, 70, INT_MAX};
  const double values[] = {0, -0.0, 0.04, 0.5, -9.9999, 1234.5, 1e-300, DBL_MAX, -INFINITY, NAN};
  std::mt19937 random(1);
  const auto any = [&](const auto& list) { return list[random() % std::size(list)]; };
  for (int i = 0; i < 100'000; ++i) {
    // ANDing two random words leaves about a quarter of the option bits set, so many combinations
    // stay meaningful. The braces evaluate their items from left to right, which together with the
    // fixed seed keeps the sequence repeatable.
    const Edit edit = {cvt_options(random() & random()),
                       int(random() % 90) - 2,
                       any(numbers),
                       any(numbers),
                       any(numbers),
                       uint32_t(random()),
                       any(numbers)};
    const Written got = write<Double>(any(values), edit);
    // '#' isn't in this list, so the check fails if any column was left unwritten.
    ASSERT_EQ(got.text.find_first_not_of(" 0123456789.,+-*EDINFATYinfaty"), std::string::npos);
    if (got.status == CVT_TEXT_FIELD_OVERFLOW) {
      // An overflow must leave no part of a number behind.
      ASSERT_EQ(got.text, std::string(got.text.size(), '*'));
    }
  }
}

// The three fields lie side by side in one string, five columns each, with one, two and three
// places. The minus of -0.0 can't be asked for without extended options, so it must be missing in
// all of them.
TEST(RealOutput, ShortFormsHaveNoExtendedOptions) {
  const float single = -0.0f;
  const double twice = -0.0;
  const __float128 quad = -0.0;
  std::string text(15, '#');
  EXPECT_EQ(cvt_ieee_s_to_text(&single, 5, 0, 1, 0, 0, f_form, &text[0]), CVT_TEXT_OK);
  EXPECT_EQ(cvt_ieee_t_to_text(&twice, 5, 0, 2, 0, 0, f_form, &text[5]), CVT_TEXT_OK);
  EXPECT_EQ(cvt_ieee_x_to_text(&quad, 5, 0, 3, 0, 0, f_form, &text[10]), CVT_TEXT_OK);
  EXPECT_EQ(text, "  0.0 0.000.000");
}

// The tests typed on this class run once for each entry of Formats.
template <typename>
class RealField : public testing::Test {};
TYPED_TEST_SUITE(RealField, Formats);

// The exact value rounded in the mode to `places` after the point, right-aligned in `width`.
std::string fixed_text(const Number& exact, int width, int places, const Mode& mode) {
  // Ties away from zero are printed in two moves: the value is nudged outward and then rounded to
  // nearest. That way 2.5 without places gives 3, where a plain round to nearest gives 2.
  const bool away = mode.rounding == MPFR_RNDNA;
  // The width is a minimum, so the text can grow beyond it, and the buffer is larger than the
  // fields asked for here.
  std::string text(std::max(width, 400) + 1, '\0');
  const int length =
      mpfr_snprintf(text.data(), text.size(), "%#*.*R*f", width, places,
                    away ? MPFR_RNDN : mode.rounding, (away ? nudged_outward(exact) : exact).get());
  // The buffer was made too long on purpose; this cuts it to the text and drops the terminating
  // null.
  text.resize(length);
  return text;
}

// Whether the exact value, rounded to whole units after scaling by 10^tens, is zero.
bool rounds_to_zero(const Number& exact, int tens, const Mode& mode) {
  // The precision of 1024 bits leaves room for the product by ten, so the rounding below starts
  // from an undisturbed value.
  Number scaled(1024);
  mpfr_mul_ui(scaled.get(), exact.get(), tens ? 10 : 1, MPFR_RNDN);
  // mpfr_round takes ties away from zero; the other modes go through mpfr_rint.
  if (mode.rounding == MPFR_RNDNA) {
    mpfr_round(scaled.get(), scaled.get());
  } else {
    mpfr_rint(scaled.get(), scaled.get(), mode.rounding);
  }
  return mpfr_zero_p(scaled.get());
}

// G editing as the standard defines it, on the exact value: F form when the value rounded to d
// significant digits lies from 0.1 up to below 10^d, with the four columns of an exponent blank.
std::string general_text(const Number& exact, int width, int d, const Mode& mode) {
  // Stays -1 as long as E form applies; otherwise it is the number of digits before the point, 0
  // for values from 0.1 up to 1.
  int integer_digits = -1;
  if (d == 0) {
    // Without significant digits F form is left for values that vanish in whole units but not in
    // tenths: 0.3 gives "0.", while 0.7 and 0.04 end in stars.
    if (rounds_to_zero(exact, 0, mode) && !rounds_to_zero(exact, 1, mode)) integer_digits = 0;
  } else if (const Digits shown = digits_of(exact, d, mode.rounding);
             shown.exponent >= 0 && shown.exponent <= d) {
    integer_digits = int(shown.exponent);
  }
  // The number is aligned in the columns that remain once the four blanks are set aside.
  if (integer_digits >= 0) return fixed_text(exact, width - 4, d - integer_digits, mode) + "    ";
  if (d == 0) return std::string(width, '*');
  const Digits shown = digits_of(exact, d, mode.rounding);
  char exponent[8];
  // Prints the sign and at least two digits, so -1 becomes E-01.
  std::snprintf(exponent, sizeof exponent, "E%+03ld", shown.exponent);
  const std::string text = (mpfr_signbit(exact.get()) ? "-0." : "0.") + shown.digits + exponent;
  // The caller's width must not be less than the text, because the subtraction is unsigned. A
  // width of d + 8 is enough for a minus, "0.", d digits and a two-digit exponent.
  return std::string(width - text.size(), ' ') + text;
}

TYPED_TEST(RealField, FixedFormIsTheExactValueRounded) {
  constexpr int width = 40;
  std::mt19937 random(1);
  for (Bits bits : TypeParam::samples(1000)) {
    const Number exact = TypeParam::exact(bits);
    // Values below 2^56 have at most 17 integer digits, which with a sign, a point and 20 places
    // make 39 columns and fit the 40.
    if (mpfr_get_exp(exact.get()) > 56) continue;
    const int d = random() % 21;
    for (const Mode& mode : modes) {
      // The expected text keeps the minus of a value that rounds to zero, so the routine has to be
      // asked for it.
      const Edit edit = {f_form | mode.option, width, d, 0, 0, CVT_EXT_MINUS_ZERO};
      ASSERT_EQ(write<TypeParam>(TypeParam::value(bits), edit).text,
                fixed_text(exact, width, d, mode))
          << mode.rounding;
    }
  }
}

// At and beside each point where G changes its form and F its number of integer digits: 10^m, and
// 10^m less half a unit in the d-th significant digit, for m from -1 to d, of both signs.
TYPED_TEST(RealField, GeneralAndFixedFormsAtEverySwitchPoint) {
  for (int d = 0; d <= TypeParam::round_trip_digits; ++d) {
    for (int m = -1; m <= d; ++m) {
      // For d = 3 and m = 2 the second string is "9995e-2", that is 99.95, halfway between 99.9
      // and 100.
      const std::string points[] = {"1e" + std::to_string(m),
                                    std::string(d, '9') + "5e" + std::to_string(m - d - 1)};
      for (const std::string& point : points) {
        for (int step = -2; step <= 2; ++step) {
          for (Bits sign : {Bits(0), TypeParam::sign}) {
            // Adding to the bit pattern moves to a neighbouring value of the format. The sign is
            // set afterwards, so a step goes the same way in magnitude for both signs.
            const Bits bits = (TypeParam::rounded(point, MPFR_RNDN) + step) | sign;
            const Number exact = TypeParam::exact(bits);
            const auto value = TypeParam::value(bits);
            for (const Mode& mode : modes) {
              SCOPED_TRACE(testing::Message() << point << " step " << step << " sign " << !!sign
                                              << " d " << d << " mode " << mode.rounding);
              // Room for the longest field: a minus, "0.", d digits and four exponent columns,
              // with one to spare.
              const int w = d + 8;
              const Edit general = {g_form | mode.option, w, d, 0, 0, CVT_EXT_MINUS_ZERO};
              ASSERT_EQ(write<TypeParam>(value, general).text, general_text(exact, w, d, mode));
              // With d - m places the last place shown is where the second point has its half
              // unit, so the carry to 10^m is decided in F form too. m never exceeds d, so the
              // count isn't negative.
              const Edit fixed = {f_form | mode.option, w, d - m, 0, 0, CVT_EXT_MINUS_ZERO};
              ASSERT_EQ(write<TypeParam>(value, fixed).text, fixed_text(exact, w, d - m, mode));
            }
          }
        }
      }
    }
  }
}

TYPED_TEST(RealField, EnoughDigitsReadBackToTheSameBits) {
  constexpr int digits = TypeParam::round_trip_digits;
  for (Bits bits : TypeParam::samples(2000)) {
    // ES has one digit before the point, so digits - 1 places make the full count; EN has one to
    // three digits there and shows at least as many.
    for (const Edit& edit :
         {Edit{es, 50, digits - 1}, {en, 50, digits - 1}, {g_form, 50, digits}}) {
      const std::string text = write<TypeParam>(TypeParam::value(bits), edit).text;
      typename TypeParam::Value back;
      // G leaves four blanks behind an F form number, which would be read as further zeros without
      // this option.
      ASSERT_EQ(read<TypeParam>(text, back, CVT_OPT_BLANKS_IGNORED), CVT_TEXT_OK) << text;
      // Comparing bits instead of values also tells the two zeros apart.
      ASSERT_EQ(hex(TypeParam::bits(back)), hex(bits)) << text;
    }
  }
}

// By default a blank after the first digit is a zero, so "  1 5 " is 1050. Without a point the
// last d digits are decimals: "125" with d = 2 is 1.25, and k = -2 multiplies it by 100 again.
// Overflow stores an infinity and is reported as invalid, while underflow to zero is no error.
TYPED_TEST(RealField, InputOptionsAndFailures) {
  const struct {
    const char* text;
    double value;
    int status = CVT_TEXT_OK;
    cvt_options flags = 0;
    uint32_t ext = 0;
    int k = 0, d = 0;
  } cases[] = {
      {"", 0},
      {"  1 5 ", 1050},
      {"  1 5 ", 15, CVT_TEXT_OK, CVT_OPT_BLANKS_IGNORED},
      {"125", 125, CVT_TEXT_OK, 0, 0, -2, 2},
      {"1,5", 1.5, CVT_TEXT_OK, 0, CVT_EXT_DECIMAL_COMMA},
      {"1,5", 0, CVT_TEXT_INVALID},
      {"0.5", 0.5, CVT_TEXT_OK, ru},
      {" -inf", -INFINITY},
      {"1e5000", INFINITY, CVT_TEXT_INVALID},
      {"1e-5000", 0},
  };
  for (const auto& c : cases) {
    // All bits are set beforehand, so a result that the routine doesn't store can't match.
    auto value = TypeParam::value(~Bits(0));
    EXPECT_EQ(read<TypeParam>(c.text, value, c.flags, c.ext, c.k, c.d), c.status) << c.text;
    EXPECT_EQ(hex(TypeParam::bits(value)), hex(TypeParam::bits(c.value))) << c.text;
  }
  typename TypeParam::Value value;
  EXPECT_EQ(TypeParam::from_field("1", -1, 0, 0, 0, &value, {}), CVT_TEXT_INVALID);
}

// Ties and boundaries that only digits beyond the 38th decide; a blank among them is a zero.
TEST(RealField, LongFieldsAreRoundedFromAllTheirDigits) {
  // This is exactly 1 - 2^-54, halfway between 1 and the double below it. Rounding to nearest
  // picks 1 as the even one, and replacing the final 5 by 49 brings the value just under the tie.
  const std::string tie = "0.999999999999999944488848768742172978818416595458984375";
  // The blank near the end of the DBL_MIN digits decides the result: read as a zero it leaves the
  // value on the side of the largest subnormal, and ignored it restores the digits of the row that
  // gives DBL_MIN.
  const struct {
    std::string text;
    double value;
    cvt_options flags = 0;
  } cases[] = {
      {"  " + tie, 1.0},
      {tie, std::nextafter(1.0, 0.0), rz},
      {tie.substr(0, tie.size() - 1) + "49", std::nextafter(1.0, 0.0)},
      {"2.22507385850720113605740979670913197593481954635164565e-308", DBL_MIN},
      {"2.2250738585072011360574097967091319759348195463516456 4e-308",
       std::nextafter(DBL_MIN, 0.0)},
      {"2.2250738585072011360574097967091319759348195463516456 5e-308", DBL_MIN,
       CVT_OPT_BLANKS_IGNORED},
  };
  for (const auto& c : cases) {
    double value;
    EXPECT_EQ(read<Double>(c.text, value, c.flags), CVT_TEXT_OK) << c.text;
    EXPECT_EQ(value, c.value) << c.text;
  }
}

// Sets up a hostile floating-point state, runs the conversions in it and restores the state before
// comparing. Results must be the same as under the default settings.
TEST(RealField, ProcessorModesAndTrapsPlayNoPart) {
  // These two control bits make SSE arithmetic flush subnormal results to zero and treat subnormal
  // operands as zero.
  constexpr unsigned flush_subnormals = 0x8040;
  std::fenv_t saved;
  std::fegetenv(&saved);
  std::fesetround(FE_DOWNWARD);
  _mm_setcsr(_mm_getcsr() | flush_subnormals);
  // With the traps on, a single inexact operation on the live state would end the test with a
  // signal.
  feenableexcept(FE_ALL_EXCEPT);
  const Written scaled = write<Double>(0.1, {f_form, 22, 18, 0, 2});
  const Written subnormal = write<Double>(5e-324, {es, 10, 2});
  double tenth, tiny;
  const int status = read<Double>("0.1", tenth) | read<Double>("1e-310", tiny);
  // This has to come before the checks: with subnormal operands taken as zero, comparing tiny with
  // 1e-310 would succeed even for a result of 0.
  std::fesetenv(&saved);

  EXPECT_EQ(scaled.text, " 10.000000000000000000");
  EXPECT_EQ(subnormal.text, "  4.94-324");
  EXPECT_EQ(status, CVT_TEXT_OK);
  EXPECT_EQ(tenth, 0.1);
  EXPECT_EQ(tiny, 1e-310);
}

}  // namespace
