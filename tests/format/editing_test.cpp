// Each data edit descriptor on each kind of value, in both directions.
#include <gtest/gtest.h>

#include <cmath>

#include "support/formatted.h"
#include "support/values_of_type.h"

namespace {

using namespace fortran;

struct Output {
  const char* format;
  Item value;
  // What must stand before the bar that ends the record.
  std::string field;
  int32_t status = 0;
  for_io_stmt_flags flags = 0;
};

void expect_fields(std::initializer_list<Output> cases) {
  for (const Output& c : cases) {
    // The bar shows trailing blanks and the true width of the field. Status 61 leaves no record at
    // all, whereas 63 still writes one with the field in it, and the status follows in angle
    // brackets.
    const std::string record = c.status == 61 ? "" : c.field + "|\n";
    EXPECT_EQ(written_under(c.flags, std::string("(") + c.format + ",'|')", c.value),
              record + (c.status == 0 ? "" : "<" + std::to_string(c.status) + ">"))
        << c.format;
  }
}

// Pads `text` on the left to `w` columns. `text` must not be longer than `w`, as the subtraction
// is unsigned and would wrap to a huge count.
std::string right(size_t w, const std::string& text) {
  return std::string(w - text.size(), ' ') + text;
}

// Of a type that both E12.4 and F0.1 turn down with status 61.
const Item vax_real = {FOR_TYPE_REAL_VAX_F, FOR_PASS_VALUE, {0x4080}};

// Some fields need working out. 12345.0 under EN11.2 is 12.345E+03, an exact tie, which goes to
// the even 12.34 by default and to 12.35 under RC. 2P multiplies by 100, so F7.1 shows 1.25 as
// 125.0. G10.3 keeps three digits of 12.5 and leaves four blanks where an exponent would be. Z4
// shows the last character of "AB" first, giving 4241.
TEST(OutputEditing, GivenWidths) {
  // Too many digits are not treated alike: O5.8 widens its field to eight columns, but I11.11 of
  // -5 has no room for the sign and fills with stars. With FOR_IO_COERCE_TYPES the bits are taken
  // as they are, so 1.0f under I10 is 1065353216.
  expect_fields({
      {"SP,I5", -12, "  -12"},
      {"SP,I5", int64_t{12}, "  +12"},
      {"SP,I4", uint8_t{200}, " 200"},
      {"I4", int8_t{-56}, " -56"},
      {"I3.3", 5, "005"},
      {"I3.0", 0, "   "},
      {"SP,I3.0", 0, "   "},
      {"SP,I1", 0, "*", 63},
      {"I11.11", -5, "***********", 63},
      {"I21", INT64_MIN, " -9223372036854775808"},
      {"I2", 100, "**", 63},
      {"I2", 100, "**", 0, FOR_IO_QUIET_OVERFLOW},
      {"Z4", int16_t{-1}, "FFFF"},
      {"Z8", 1.0f, "3F800000"},
      {"O5.8", 9, "00000011"},
      {"B5.3", 2, "  010"},
      {"Z4", "AB", "4241"},
      {"L3", Logical<>{2}, "  F"},
      {"L1", Logical<int64_t>{1}, "T"},
      {"A4", "AB", "  AB"},
      {"A1", "AB", "A"},
      {"A4", 0x64636261, "abcd"},
      {"F6.2", 3.14159f, "  3.14"},
      {"F5.1", 1234.5, "*****", 63},
      {"2P,F7.1", 1.25, "  125.0"},
      {"E10.3", 1234.5, " 0.123E+04"},
      {"1P,D10.3", __float128(1234.6), " 1.235D+03"},
      {"E11.3E3", 0.5, " 0.500E+000"},
      {"ES10.2", -1234.5, " -1.23E+03"},
      {"EN11.2", 12345.0, "  12.34E+03"},
      {"RC,EN11.2", 12345.0, "  12.35E+03"},
      {"RU,F4.1", 0.11, " 0.2"},
      {"RD,F4.1", -0.11, "-0.2"},
      {"RZ,F4.1", 0.19, " 0.1"},
      {"DC,F4.1", 1.5, " 1,5"},
      {"F4.1", -0.01, " 0.0"},
      {"F4.1", -0.01, "-0.0", 0, FOR_IO_HIGH_BITS | FOR_IO_KEEP_MINUS_ZERO},
      {"F5.1", double(NAN), "  NaN"},
      {"G10.3", 12.5, "  12.5    "},
      {"G10.3", 0.0, " 0.000E+00"},
      {"G10.3", 0.0, "  0.00    ", 0, FOR_IO_STD_STYLE},
      {"G4.3", 7, "   7"},
      {"G4.3", true_value, "   T"},
      {"G4.3", "ab", "  ab"},
      {"F4.1,F5.2", std::complex<float>(1, 2), " 1.0 2.00"},
      {"Q", 5, ""},
      {"I5", 1.0, "", 61},
      {"F5.1", 1, "", 61},
      {"L2", "a", "", 61},
      {"E12.4", vax_real, "", 61},
      {"I10", 1.0f, "1065353216", 0, FOR_IO_COERCE_TYPES},
      {"F3.1", int64_t{0x4000000000000000}, "2.0", 0, FOR_IO_COERCE_TYPES},
  });
}

TEST(OutputEditing, DefaultWidths) {
  expect_fields({
      {"I", int8_t{0}, right(7, "0")},
      {"I", 1, right(12, "1")},
      {"G", int64_t{1}, right(23, "1")},
      {"L", true_value, " T"},
      {"G", true_value, right(12, "T")},
      {"A", "abc", "abc"},
      {"G", "abc", "abc"},
      {"A", "", ""},
      {"O", 8, right(12, "10")},
      {"Z", "abc", right(9, "636261")},
      {"Z", "a", right(7, "61")},
      {"B", int16_t{2}, right(17, "10")},
      {"B", "\1\1\1", right(24, "10000000100000001")},
      {"F", 1.5f, right(15, "1.5000000")},
      {"ES", 1.5, right(25, "1.5000000000000000E+00")},
      {"E", __float128(0.5), right(42, "0.5" + std::string(32, '0') + "E+000")},
      {"F", 1, "", 61},
      {"I", 1.0, "", 61},
      // Values too wide for the field of their type get the columns they need.
      {"EN", -123.0f, "-123.0000000E+00"},
      {"EN", -1.25e302, "-125.0000000000000000E+300"},
      {"F", -1e20f, "-100000002004087734272.0000000"},
      {"EN", -1e4001Q, "-100." + std::string(32, '0') + "7E+3999"},
  });
  // One repeated descriptor still gets its width anew for each item: 3A writes fields of 1, 3 and
  // 2 characters, and 2I fields of 12 and 7.
  EXPECT_EQ(written("(3A,2I)", "a", "bcd", "ef", 1, int16_t{2}),
            "abcdef" + right(12, "1") + right(7, "2") + "\n");
}

// Each descriptor without a width writes every value of each type, the largest among them, and
// what it writes reads back as the value it shows.
template <typename Real>
void expect_default_fields_read_back(std::mt19937_64& random) {
  const std::vector<Real> values = support::values_of_type<Real>(random);
  for (const char* descriptor : {"F", "E", "D", "EN", "ES", "G", "G0"}) {
    SCOPED_TRACE(testing::Message() << descriptor << ", " << sizeof(Real) << " bytes");
    const std::string format = std::string("(") + descriptor + ")";
    const std::string text = written(format, values);
    // A star would be a field that overflowed, and an angle bracket the status of a failed write.
    ASSERT_EQ(text.find_first_of("*<"), std::string::npos) << text;

    std::vector<Real> back(values.size());
    constexpr int32_t unit = 96;
    // Reads the file that `written` has just left, so it must come after that call and before the
    // next one, which writes it again.
    ASSERT_EQ(open_unit(unit, {{FOR_KEY_FILE, "written.txt"}, {FOR_KEY_STATUS, "OLD"}}), 0);
    // F5000.0 is wider than the records, so each value takes one whole record and reversion moves
    // on to the next. The points in the text override the 0 decimals of the format.
    ASSERT_EQ(read_formatted(Statement{unit, iostat}, "(F5000.0)", back), 0);
    ASSERT_EQ(close_unit(unit), 0);
    // The texts are compared and not the values: F shows a tiny number as zero, so the value read
    // back may differ from the one written, but it must show the same digits.
    EXPECT_EQ(written(format, back), text);
  }
}

TEST(OutputEditing, DefaultFieldsHoldEveryValueOfTheirType) {
  // The fixed seed gives the same values on every run. The three calls draw from one generator, so
  // their order decides which values each type gets.
  std::mt19937_64 random(1);
  expect_default_fields_read_back<float>(random);
  expect_default_fields_read_back<double>(random);
  expect_default_fields_read_back<__float128>(random);
}

// With width 0 the field is as wide as its text, so no case here ends in stars. I0.0 of 0 still
// gives one blank. F0.2 drops the zero before the point, giving -.50. 2**200 has 61 digits before
// the point: 37 are significant, the last of them rounded, and 24 zeros follow.
TEST(OutputEditing, MinimalWidthsNeverOverflow) {
  expect_fields({
      {"I0", INT64_MIN, "-9223372036854775808"},
      {"I0", 0, "0"},
      {"SP,I0", 0, "+0"},
      {"SP,I0.3", int8_t{-128}, "-128"},
      {"SP,G0.5", 1000, "+1000"},
      {"I0.0", 0, " "},
      {"I0.15", -5, "-000000000000005"},
      {"Z0", 255, "FF"},
      {"B0.40", 1, std::string(39, '0') + "1"},
      {"F0.2", -0.5, "-.50"},
      {"F0.0", 0.0, "0."},
      {"F0.1", 0x1p200, "1606938044258990275541962092341162603" + std::string(24, '0') + ".0"},
      {"G0", 42, "42"},
      {"G0", false_value, "F"},
      {"G0", " a b ", " a b "},
      {"G0", 1.5f, "1.500000"},
      {"G0.3", 1e10, "0.100E+11"},
      {"G0", 1e100, "0.1000000000000000E+101"},
      {"G0.30", 1.5, "1.5" + std::string(28, '0')},
      {"G0", -double(INFINITY), "-Infinity"},
      {"I0", 1.0, "", 61},
      {"F0.1", vax_real, "", 61},
  });
}

template <typename T>
struct Input {
  const char* format;
  const char* record;
  // The variable's value after the read, also when the read fails.
  T expected;
  int32_t status = 0;
  for_io_stmt_flags flags = 0;
};

template <typename T>
void expect_values(T before, std::initializer_list<Input<T>> cases) {
  for (const Input<T>& c : cases) {
    // Each case starts again from `before`, so a variable that was left alone can be told from one
    // that was set to zero.
    T value = before;
    EXPECT_EQ(read_internal(Statement{.flags = iostat | c.flags}, c.format, c.record, value),
              c.status)
        << c.format << c.record;
    EXPECT_EQ(value, c.expected) << c.format << c.record;
  }
}

TEST(InputEditing, Integers) {
  expect_values<int32_t>(9, {
                                {"(I4)", " 1 23", 12},
                                {"(BZ,I4)", " 1 2", 102},
                                {"(I4)", " 1 2", 102, 0, FOR_IO_COMPAT_DEFAULTS},
                                {"(BZ,I4)", "12", 12},
                                {"(BZ,I4)", "12", 1200, 0, FOR_IO_STD_STYLE},
                                {"(I)", "          123", 12},
                                {"(I5)", "-12,3", -12},
                                {"(I5)", ",3", 0},
                                {"(G5.2)", "  123", 123},
                                {"(B4)", " 101", 5},
                                {"(O3)", "17", 15},
                                {"(I3)", "1x", 0, 64},
                                {"(I10)", "2147483648", 0, 64},
                                {"(F3.1)", "1.0", 9, 61},
                                {"(F3.1)", "1.0", 0x3F800000, 0, FOR_IO_COERCE_TYPES},
                                {"(1X,Q)", "abcd", 3},
                                {"(T9,Q)", "abcd", 0},
                            });
  // A failed read does not have one result: 300 is too large and leaves 0, while "x" leaves the 9.
  expect_values<int8_t>(9, {{"(I4)", "-128", -128}, {"(I4)", " 300", 0, 64}, {"(I1)", "x", 9, 64}});
  expect_values<uint8_t>(9, {{"(I3)", "255", 255}, {"(I3)", "256", 0, 64}});
  expect_values<int16_t>(9, {{"(Z4)", "fFFF", -1}, {"(Z5)", "1FFFF", 9, 64}});
  expect_values<Logical<int8_t>>(
      {9}, {{"(L3)", " .T", {-1}}, {"(L)", " fT", {0}}, {"(L3)", "XYZ", {9}, 64}});
}

// Without a point the last digits are decimals, so F5.2 reads 12345 as 123.45 and a bare F, with
// 16 decimals, reads 5 as 5e-16. 2P divides by 100 unless the field has an exponent: "150." gives
// 1.5 but "1.5D+1" gives 15. A comma ends the field, except under DC, where it is the decimal
// point. RD must give the double just below the one nearest to 0.1.
TEST(InputEditing, Reals) {
  expect_values<double>(9, {
                               {"(F5.2)", "12345", 123.45},
                               {"(F5.2)", "1.5  ", 1.5},
                               {"(BZ,F5.2)", "15   ", 150},
                               {"(2P,F4.0)", "150.", 1.5},
                               {"(2P,E6.0)", "1.5D+1", 15},
                               {"(RD,F3.0)", "0.1", std::nextafter(0.1, 0)},
                               {"(F6.2)", "150,7", 1.5},
                               {"(DC,F6.2)", "1,50", 1.5},
                               {"(F)", "5", 5e-16},
                               {"(Q)", "5", 9, 61},
                               {"(I1)", "5", 9, 61},
                           });
  expect_values<std::complex<float>>({}, {{"(F2.1,F3.1)", "15 25", {1.5, 2.5}}});

  int32_t n = 0;
  float x = 0;
  // The decimals of G4.2 matter to the real alone: 1234 stays whole, and 1250 becomes 12.50.
  EXPECT_EQ(read_internal(Statement{}, "(2G4.2)", "12341250", n, x), 0);
  EXPECT_EQ(std::pair(n, x), std::pair(1234, 12.5f));
  EXPECT_EQ(read_internal(Statement{}, "(F3.0)", "1.x", x), 64);
}

// The variable holds three characters. A wider field gives its last three, so A5 of "ABCDE" is
// "CDE". Under FOR_IO_STD_STYLE a short record is filled up to the field first, so A4 of "ab"
// takes the end of "ab  ", which is "b  ". TL stops at column 1, and the huge TR and TL cancel out
// to a move of two columns.
TEST(InputEditing, Characters) {
  expect_values<std::string>("???", {
                                        {"(A5)", "ABCDE", "CDE"},
                                        {"(A2)", "ABCDE", "AB "},
                                        {"(A)", "a,b,c", "a,b"},
                                        {"(G3.0)", "a,b,c", "a  "},
                                        {"(A10)", "ab", "ab "},
                                        {"(A10)", "ab", "   ", 0, FOR_IO_STD_STYLE},
                                        {"(A4)", "ab", "b  ", 0, FOR_IO_STD_STYLE},
                                        {"(Z6)", "636261", "abc"},
                                        {"(T3,TL9,A)", "abcde", "abc"},
                                        {"(TR2000000000,TL1999999998,A)", "abcde", "cde"},
                                        {"(T2000000000,A)", "abcde", "   "},
                                    });
}

}  // namespace
