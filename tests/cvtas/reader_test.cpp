// The decimal readers and the payload scanners.
#include <cfloat>
#include <cmath>

#include "cvtas/oracle.h"

namespace {

using namespace oracle;
using namespace std::string_literals;

// Feeds the decimal readers of three widths with texts and compares what comes back with MPFR or
// with values worked out by hand. The typed tests build texts on and beside the boundaries of
// rounding and hand them to expect_correct_rounding, which goes through read in each of the five
// modes. The tests for Double alone also check the status and the place where reading ended, first
// from a table and then on random texts. The last test covers the payload scanners. The random
// generators start from constants, so a failing text comes up again in the next run.
struct Reading {
  Bits bits;
  int status;
  long end;
};

// The text is copied to a block of its own length, so that the sanitizer sees any byte too many.
template <typename Format>
Reading read(const std::string& text, cvt_options flags, int d = 0, int k = 0) {
  const std::vector<char> copy(text.begin(), text.end());
  char* end;
  int status;
  // The semicolon is the point argument, which the case "1;5" uses under CVT_OPT_POINT_ARG to get
  // 1.5.
  const auto value = Format::read(copy.data(), int(copy.size()), flags, d, k, &end, &status, ';');
  // The end is given as an offset because the copy is gone once this returns. For "12abc" read
  // leniently it is 2.
  return {Format::bits(value), status, end - copy.data()};
}

// Each TYPED_TEST below runs once for Single, Double and Quad, with TypeParam as the format.
template <typename Format>
class Reader : public testing::Test {
 protected:
  // An ASSERT here leaves only this helper, so callers that must stop at the first bad text wrap
  // the call in ASSERT_NO_FATAL_FAILURE.
  static void expect_correct_rounding(const std::string& text) {
    for (const Mode& mode : modes) {
      // The bits are compared as hexadecimal text, so that -0 and 0 count as different and a
      // failure prints the whole pattern.
      ASSERT_EQ(hex(read<Format>(text, mode.option).bits),
                hex(Format::rounded(text, mode.rounding)))
          << text << " in mode " << mode.rounding;
    }
  }
};
TYPED_TEST_SUITE(Reader, Formats);

// Each text is cut from a value of the format or from the midpoint above it, so it lies on a
// boundary of rounding or as near to one as its length allows.
TYPED_TEST(Reader, RoundsExactlyAtAndBesideEveryBoundary) {
  std::mt19937 random(1);
  std::vector<Bits> samples = TypeParam::samples(400);
  // The samples leave zero out. It is added for the midpoint above it, half the least value, where
  // results part between zero and the least value.
  samples.push_back(0);
  for (Bits bits : samples) {
    // One more in the bits is one step away from zero, for a negative value too, since the sign is
    // a bit of its own. After the largest finite value comes the pattern of Infinity, which exact
    // takes as the next power of two, so the midpoint there is the threshold of overflow.
    Number middle = TypeParam::exact(bits + 1);
    // Two neighbours have at most 113 bits each and the number has 256, so neither the sum nor the
    // half of it is rounded.
    mpfr_add(middle.get(), middle.get(), TypeParam::exact(bits).get(), MPFR_RNDN);
    mpfr_div_2ui(middle.get(), middle.get(), 1, MPFR_RNDN);
    // Zero has no significant digits to cut, so the least value takes its place.
    for (const Number& boundary : {TypeParam::exact(bits ? bits : 1), middle}) {
      for (int count : {int(random() % 38 + 1), 19, 38}) {
        // The cut falls on either side of the boundary at random. A boundary with no more than
        // `count` digits comes out exact both ways, and so is tested as itself.
        const Digits cut = digits_of(boundary, count, random() % 2 ? MPFR_RNDZ : MPFR_RNDA);
        // digits_of drops the minus, so the sign comes from the bits. The digits 15 with exponent
        // 1 become "0.15e1", which is 1.5.
        const std::string text = (bits & TypeParam::sign ? "-0." : "0.") + cut.digits + "e" +
                                 std::to_string(cut.exponent);
        ASSERT_NO_FATAL_FAILURE(this->expect_correct_rounding(text));
      }
    }
  }
}

// The digits of a boundary as 0.digits * 10^exponent, with its sign.
std::string text_of(const Number& boundary, const Digits& cut) {
  return (mpfr_signbit(boundary.get()) ? "-0." : "0.") + cut.digits + "e" +
         std::to_string(cut.exponent);
}

// Texts of at most `count` significant digits on a boundary and beside it: the boundary itself
// when its digits end by then, and one unit of the last place more or less; else the boundary cut
// there toward zero and away from it.
std::vector<std::string> texts_around(const Number& boundary, int count) {
  // Cutting toward zero and away from it gives the same digits just when nothing was cut off, so
  // equality means that the boundary fits in `count` digits. The boundary must not be zero, or no
  // digit would be left to lower further down.
  const Digits below = digits_of(boundary, count, MPFR_RNDZ);
  const Digits above = digits_of(boundary, count, MPFR_RNDA);
  if (below != above) return {text_of(boundary, below), text_of(boundary, above)};
  Digits at = below;
  // MPFR fills up to `count` digits with zeros. For 0.5 and a count of 3 it gives 500, which
  // becomes 5 with room for 2 more.
  at.digits.erase(at.digits.find_last_not_of('0') + 1);
  const int room = count - int(at.digits.size());
  // With no room left, a neighbour would need more digits than allowed, so the boundary goes
  // alone.
  if (room == 0) return {text_of(boundary, at)};
  Digits up = at, down = at;
  // With 5 and room for 2, this gives 501, and the lines below give 499.
  up.digits += std::string(room - 1, '0') + "1";
  // The last digit is not 0 after the trimming, so lowering it needs no borrow. A 1 becomes a 0,
  // which is harmless after the point.
  --down.digits.back();
  down.digits += std::string(room, '9');
  return {text_of(boundary, at), text_of(boundary, up), text_of(boundary, down)};
}

// The boundary in the middle of the values with these bits and the next.
template <typename Format>
Number midpoint_above(Bits bits) {
  // The bits may carry a sign, and the midpoint then lies on the side away from zero. For infinity
  // - 1 it is the threshold of overflow.
  Number middle = Format::exact(bits + 1);
  mpfr_add(middle.get(), middle.get(), Format::exact(bits).get(), MPFR_RNDN);
  mpfr_div_2ui(middle.get(), middle.get(), 1, MPFR_RNDN);
  return middle;
}

// Beyond the 38 digits that decide most texts: here the digits that decide come up to 800 places
// later, or never, at an exact tie.
TYPED_TEST(Reader, RoundsLongTextsExactlyAtAndBesideEveryBoundary) {
  std::mt19937 random(2);
  std::vector<Bits> samples = TypeParam::samples(100);
  samples.push_back(0);
  for (Bits bits : samples) {
    for (const Number& boundary :
         {TypeParam::exact(bits ? bits : 1), midpoint_above<TypeParam>(bits)}) {
      // The counts are 39, something from 40 to 799, and 800. A boundary with fewer digits gets
      // its neighbour only at the last of these places, so a reader that stops early takes it for
      // a tie.
      for (int count : {39, int(random() % 760 + 40), 800}) {
        for (const std::string& text : texts_around(boundary, count)) {
          ASSERT_NO_FATAL_FAILURE(this->expect_correct_rounding(text));
        }
      }
    }
  }
}

// The ties with the most digits lie at the ends of the range: up to some 11,600 for a quad.
TYPED_TEST(Reader, RoundsTiesOfAnyLengthAtTheEndsOfTheRange) {
  // The exact boundaries below are taken from bits + 1, so this list reaches from the least value
  // up to the power of two after the largest, where the expected result is Infinity in each mode.
  constexpr Bits ends[] = {0,
                           1,
                           TypeParam::smallest_normal - 1,
                           TypeParam::smallest_normal,
                           TypeParam::infinity - 2,
                           TypeParam::infinity - 1};
  for (Bits bits : ends) {
    for (Bits sign : {Bits(0), TypeParam::sign}) {
      // The sign is set after the step, so that the step goes away from zero for both signs.
      for (const Number& boundary :
           {TypeParam::exact(sign | (bits + 1)), midpoint_above<TypeParam>(sign | bits)}) {
        for (const std::string& text : texts_around(boundary, 12'000)) {
          ASSERT_NO_FATAL_FAILURE(this->expect_correct_rounding(text));
        }
      }
    }
  }
  // A check that does not lean on the oracle: the text is 1 - 2^-54, halfway between 1 - 2^-53 and
  // 1, and the tie goes to the even neighbour, 1.
  EXPECT_EQ(
      read<Double>("0.999999999999999944488848768742172978818416595458984375", modes[0].option)
          .bits,
      Double::bits(1.0));
}

// The further digits are read again, and so must be taken as the scan took them.
TYPED_TEST(Reader, ReadsLongDigitsAsTheScanDoes) {
  for (const Number& boundary : {midpoint_above<TypeParam>(TypeParam::smallest_normal - 1),
                                 midpoint_above<TypeParam>(TypeParam::infinity - 2)}) {
    // The first text is the boundary itself, since 12,000 digits are enough for it.
    const std::string exact = texts_around(boundary, 12'000)[0];
    // This takes off "0." and the exponent, which works only because both boundaries are positive.
    const std::string digits = exact.substr(2, exact.find('e') - 2);
    const int length = int(digits.size());
    const long exponent = std::stol(exact.substr(exact.find('e') + 1));
    ASSERT_GT(length, 38);
    // The split leaves at least 38 digits before the point, so the point itself comes after the
    // digits that decide most texts.
    const int split = (38 + length) / 2;
    const auto with_exponent = [](const std::string& text, long tens) {
      return text + "e" + std::to_string(tens);
    };
    // A filler goes before the digits of index 6, 13, 20 and so on, and must count for nothing
    // under the option that ignores it.
    const auto spread = [&](char filler) {
      std::string text = "0.";
      for (int i = 0; i < length; ++i)
        text += (i % 7 == 6 ? std::string(1, filler) : "") + digits[i];
      return with_exponent(text, exponent);
    };
    std::string zero_at_40 = digits;
    zero_at_40[39] = '0';
    std::string blank_at_40 = digits;
    blank_at_40[39] = ' ';
    // The cases write the same number in other ways. Moving the point right by `split` digits
    // lowers the exponent by as much. Without a point, d = length puts one before the first digit.
    // Without an exponent, k divides by a power of ten, so k = -exponent multiplies by
    // 10^exponent, and the three zeros at the end change nothing.
    const struct {
      std::string text;
      cvt_options flags;
      int d = 0, k = 0;
      std::string same_as = {};  // when other than the exact digits
    } cases[] = {
        {spread(' '), CVT_OPT_BLANKS_IGNORED},
        {spread('_'), CVT_OPT_UNDERSCORE_IGNORED},
        {with_exponent(digits.substr(0, split) + "." + digits.substr(split), exponent - split), 0},
        {with_exponent(digits, exponent), 0, length},
        {"0." + digits + "000", 0, 0, int(-exponent)},
        {with_exponent("0." + blank_at_40, exponent), CVT_OPT_BLANKS_ZERO, 0, 0,
         with_exponent("0." + zero_at_40, exponent)},
    };
    for (const auto& c : cases) {
      for (const Mode& mode : modes) {
        ASSERT_EQ(hex(read<TypeParam>(c.text, mode.option | c.flags, c.d, c.k).bits),
                  hex(TypeParam::rounded(c.same_as.empty() ? exact : c.same_as, mode.rounding)))
            << c.text << " in mode " << mode.rounding;
      }
    }
  }
}

TYPED_TEST(Reader, RoundsExactlyAtEveryPowerOfTen) {
  // A power of two is about 0.301 powers of ten, so 31/100 goes a little past the range, and 45
  // more make up for the digits of the longest start. For a single, lowest_bit is -149 and the
  // reach is 46 + 45 = 91.
  const int reach = -TypeParam::lowest_bit * 31 / 100 + 45;
  for (int tens = -reach; tens <= reach; ++tens) {
    // The runs of nines lie just under a power of ten, where an error in the last place shows.
    const char* digits[] = {"1e", "9999999999999999999e",
                            "-99999999999999999999999999999999999999e"};
    for (const char* start : digits) {
      ASSERT_NO_FATAL_FAILURE(this->expect_correct_rounding(start + std::to_string(tens)));
    }
  }
}

TYPED_TEST(Reader, RoundsOnceAndLeavesExactValuesAlone) {
  // Some texts are ties for one width and exact for the wider ones: 16777217 is 2^24 + 1 for a
  // single, and 9007199254740993 is 2^53 + 1 for a double.
  for (const char* text :
       {"0.5", "-1.25", "1e22", "1e23", "9007199254740993", "16777217", "3.4028235677973366e38",
        "1.00000005960464477539062500001", "1090325501835698648685477888",
        "2.4703282292062327e-324", "2.4703282292062328e-324", "1.7976931348623158e308",
        "9007199254740993.00000000000000000000000000000001",
        "0.999999999999999944488848768742172978818416595458984375",
        "2.22507385850720113605740979670913197593481954635164565e-308"}) {
    // There is no ASSERT around this call, so one bad text does not keep the others from being
    // tried.
    this->expect_correct_rounding(text);
  }
  // The text lies just below 2^128 - 2^103, where a single overflows. Rounded to a double first,
  // it would land on that threshold, and the tie would then go to Infinity, so only a single
  // rounding gives FLT_MAX.
  EXPECT_EQ(read<Single>("3.4028235677973366e38", modes[0].option).bits, Single::bits(FLT_MAX));
}

TYPED_TEST(Reader, HexadecimalTextReachesBothEndsOfTheRange) {
  const auto bits = [](const std::string& text) {
    return hex(read<TypeParam>(text, CVT_OPT_ROUND_GIVEN | CVT_OPT_HEX_INPUT).bits);
  };
  const std::string least = std::to_string(TypeParam::lowest_bit);
  const std::string beyond = std::to_string(1 << (TypeParam::exponent_bits - 1));
  // 0x1p lowest_bit is the least value. Half of it is a tie that goes to the even zero, until a 1
  // after forty zeros breaks the tie.
  EXPECT_EQ(bits("0x1p" + least), hex(1));
  EXPECT_EQ(bits("0x.8p" + least), hex(0));
  EXPECT_EQ(bits("0x.8" + std::string(40, '0') + "1p" + least), hex(1));
  // For a double `beyond` is 1024, and 0x.8p1024 is 2^1023, the highest power of two in range.
  // Below, 128 one bits are more than any of the formats holds, so they round up to Infinity.
  EXPECT_EQ(bits("0x.8p" + beyond), hex(TypeParam::infinity - TypeParam::smallest_normal));
  EXPECT_EQ(bits("0x." + std::string(32, 'f') + "p" + beyond), hex(TypeParam::infinity));
}

constexpr cvt_options lenient = CVT_OPT_ROUND_GIVEN | CVT_OPT_SKIP_LEADING_SPACE |
                                CVT_OPT_BLANKS_ZERO | CVT_OPT_SPECIAL_WORDS |
                                CVT_OPT_REPORT_OVERFLOW;
// The added option makes a bad character an error: "12abc" gives 12 with status 0 under `lenient`,
// and "-12abc" gives 0 with status 3 here.
constexpr cvt_options field = lenient | CVT_OPT_REPORT_SYNTAX;

TEST(Reader, SyntaxAndOptions) {
  constexpr cvt_options bn = field | CVT_OPT_BLANKS_IGNORED, x = field | CVT_OPT_HEX_INPUT;
  constexpr cvt_options underflow = field | CVT_OPT_REPORT_UNDERFLOW;
  constexpr cvt_options at_number = field | CVT_OPT_END_AT_NUMBER;
  constexpr cvt_options special = field | CVT_OPT_SPECIAL_STATUS;
  // An end of -1 means that the whole text was read, so that most cases need not count their
  // characters.
  constexpr int all = -1;
  const std::string zeros(400, '0');
  const struct {
    // The reader gets the length and not a terminator, so a text may hold a NUL: "12\0003"s has
    // four characters.
    std::string text;
    cvt_options flags;
    double value;
    int status = 0;
    long end = all;
    // Without a point in the text, d counts the digits after it, and without an exponent k
    // divides: "12345" with d = 2 and k = 3 is 123.45 / 1000. In hexadecimal text d counts digits
    // of 16 and k powers of two: 0x18 with 1 and 1 is 24 / 16 / 2 = 0.75.
    int d = 0, k = 0;
  } cases[] = {
      // Nothing, and zeros.
      {"", field, 0, 6},
      {"   ", field, 0},
      {"-", field, 0},
      {"-.", field, 0},
      {"e5", field, 0},
      {"-.0", field, -0.0},
      {"-0", field | CVT_OPT_REQUIRE_NONZERO, -0.0, 3},
      // Characters that are skipped or stand for zero.
      {"\t\n 12  ", field, 1200},
      {"1e1 ", field, 1e10},
      {"- 1 2 3 e 1 ", bn, -1230},
      {" 1", CVT_OPT_REPORT_SYNTAX, 0, 3, 0},
      {"1\t_2,3",
       field | CVT_OPT_TABS_IGNORED | CVT_OPT_UNDERSCORE_IGNORED | CVT_OPT_COMMAS_IGNORED, 123},
      {"1.2", field | CVT_OPT_POINTS_IGNORED, 12},
      // The point, d and k.
      {"1,5", field | CVT_OPT_DECIMAL_COMMA, 1.5},
      {"1,5", field, 0, 3, 1},
      {"1;5", field | CVT_OPT_POINT_ARG, 1.5},
      {"1.5", field | CVT_OPT_POINT_ARG, 0, 3, 1},
      {"1.5.", lenient, 1.5, 0, 3},
      {"12345", field, 0.12345, 0, all, 2, 3},
      {"1.2345", field, 1.2345, 0, all, 2},
      {"12345e1", field, 1234.5, 0, all, 2, 3},
      {"12345e1", field | CVT_OPT_SCALE_WITH_EXPONENT, 1.2345, 0, all, 2, 3},
      {"5.E", field, 0.5, 0, all, 0, 1},
      {"5.+", field, 5, 0, all, 0, 1},
      // Exponents.
      {"1-5", field, 1e-5},
      {"1+5", field | CVT_OPT_NO_SIGNED_EXPONENT, 0, 3, 1},
      {"1D2", field, 100},
      {"1q2", field, 100},
      {"1d2", field | CVT_OPT_E_ONLY, 0, 3, 1},
      {"1e0-5", field, 1e-5},
      {"1e-0-5", field, 0, 3, 4},
      {"1e-0000001", field, 0.1},
      // Where the number ends.
      {"1.0E", at_number, 1, 0, 3},
      {"12+", at_number, 12, 0, 2},
      {" -.", at_number, 0, 0, 1},
      {"-12abc", field, 0, 3, 3},
      {"12abc", lenient, 12, 0, 2},
      {"12\0003"s, field, 12, 0, 2},
      {"12\0003"s, field & ~CVT_OPT_ROUND_GIVEN, 0, 3, 2},
      // The range.
      {"-1e309", field, -INFINITY, 8},
      {"1e309", 0, INFINITY},
      {"1e99999999999999999999", field, INFINITY, 8},
      {"1" + zeros + "e-10", field, INFINITY, 8},
      {"1" + zeros + "e-400", field, 1},
      {"0." + zeros + "1e401", field, 1},
      {"-0." + zeros + "1", underflow, -0.0, 9},
      {"1e-1234567", field, 0},
      {"1e-310", underflow, 1e-310, 9},
      {"1e-310", underflow | CVT_OPT_FLUSH_SUBNORMAL, 0, 9},
      {"1", field, INFINITY, 8, all, INT_MIN, INT_MIN},
      // Without a mode, ties go away from zero.
      {"9007199254740993", 0, 9007199254740994},
      // Words.
      {"iNfInItY", special, INFINITY, 12},
      {"-Inf  ", bn, -INFINITY},
      {"Inf  ", bn | CVT_OPT_END_AT_NUMBER, INFINITY, 0, 3},
      {"Infinit", field, 0, 3, 0},
      {"infx", special, INFINITY, 15, 3},
      {"0inf", field, 0, 3, 1},
      {"inf", CVT_OPT_REPORT_SYNTAX, 0, 3, 0},
      {"nan", special, -NAN, 10},
      {"+NaN  (q_1) ", bn, NAN},
      {"+nan()", field & ~CVT_OPT_ROUND_GIVEN, -NAN, 3, 4},
      {"nan(1 2)", field, -NAN, 3, 3},
      {"nan(", special, -NAN, 11, 3},
      // Hexadecimal.
      {"0xA.Bp+4", x, 171},
      {"0X1e2", x, 482},
      {"0x18", x, 0.75, 0, all, 1, 1},
      {"00x1", x, 0, 3, 2},
      {"0x1", field, 0, 3, 1},
      {"-0x", x, 0},
      {"0x1.fffffffffffff7p1023", x, DBL_MAX},
      {"-0x1.fffffffffffff8p1023", x, -INFINITY, 8},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "case " << &c - cases << ", " << c.text);
    const Reading got = read<Double>(c.text, c.flags, c.d, c.k);
    // Comparing bits tells -0.0 from 0 and -NAN from NAN, which a comparison of doubles could not.
    EXPECT_EQ(hex(got.bits), hex(Double::bits(c.value)));
    EXPECT_EQ(got.status, c.status);
    EXPECT_EQ(got.end, c.end == all ? long(c.text.size()) : c.end);
  }
  // A caller that wants neither the end nor the status may pass null for both.
  EXPECT_EQ(cvtas_a_to_t("1.5", 3, field, 0, 0, nullptr, nullptr), 1.5);
}

// Skipping commas turns the quick scan off, and changes nothing in a text without commas.
TEST(Reader, QuickAndFullScansAgreeOnAnyText) {
  // No piece holds a comma, as the comparison requires. The slash and the colon are the characters
  // just before 0 and just after 9, and \xb5 is outside ASCII.
  const std::string pieces[] = {" ",        "         ", "-", "+", ".", "0", "00000000", "7",
                                "12345678", "e",         "D", "q", "/", ":", "\xb5",     "\0"s};
  std::mt19937 random(1);
  for (int i = 0; i < 100'000; ++i) {
    std::string text;
    for (int count = random() % 8; count > 0; --count) text += pieces[random() % std::size(pieces)];
    // The cleared options would make the first read differ from the second in more than the one
    // option under test.
    const cvt_options flags =
        random() & ~(CVT_OPT_COMMAS_IGNORED | CVT_OPT_POINTS_IGNORED | CVT_OPT_POINT_ARG);
    const int d = random() % 4, k = random() % 4;
    const Reading quick = read<Double>(text, flags, d, k);
    const Reading full = read<Double>(text, flags | CVT_OPT_COMMAS_IGNORED, d, k);
    // The results are compared as bits, so that two equal NaNs agree.
    ASSERT_TRUE(quick.bits == full.bits && quick.status == full.status && quick.end == full.end)
        << '"' << text << "\" with options " << std::hex << flags;
  }
}

TEST(Payload, IsMeasuredAndTheNaNIsAlwaysTheDefault) {
  // The count takes in leading blanks and both parentheses, but nothing after them: "(abc_1)x"
  // gives 7 and " \t(x)" gives 5. A blank inside, a second opening or a missing end gives 0.
  const std::pair<const char*, long> cases[] = {
      {"(abc_1)x", 7}, {" \t(x)", 5}, {"()", 2}, {"(a b)", 0}, {"((a)", 0}, {"(", 0}, {"x", 0}};
  for (const auto& [text, count] : cases) {
    EXPECT_EQ(cvtas__nan_s(text).count, count) << text;
    EXPECT_EQ(cvtas__nan_t(text).count, count) << text;
    EXPECT_EQ(cvtas__nan_x(text).count, count) << text;
  }
  // The payload "(1)" leaves no trace in the bits: the sign, the whole exponent and the top bit of
  // the fraction are set, and nothing else.
  EXPECT_EQ(hex(Single::bits(cvtas__nan_s("(1)").nan)), hex(0xFFC00000));
  EXPECT_EQ(hex(Double::bits(cvtas__nan_t("(1)").nan)), hex(0xFFF8000000000000));
  EXPECT_EQ(hex(Quad::bits(cvtas__nan_x("(1)").nan)), hex(Bits(0xFFFF8) << 108));
}

}  // namespace
