// Integers and bit patterns to and from text. Fields are heap blocks of their exact size, so the
// sanitizers see any access outside them.
#include <gtest/gtest.h>

#include <cinttypes>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "tavrun/convert_integer.h"

namespace {

constexpr int ok = CVT_TEXT_OK;
constexpr int too_narrow = CVT_TEXT_FIELD_OVERFLOW;
constexpr int bad_character = CVT_TEXT_BAD_CHARACTER;
constexpr int too_large = CVT_TEXT_OVERFLOW;
constexpr cvt_options bn = CVT_OPT_BLANKS_IGNORED;
constexpr cvt_options bz = CVT_OPT_BLANKS_ZERO;
constexpr cvt_options sp = CVT_OPT_PLUS;

using Written = std::pair<std::string, int>;
using Bytes = std::vector<uint8_t>;

// Columns that the routine leaves alone come back as '?'.
template <typename Edit>
Written field_of(int w, Edit edit) {
  // A negative width gets an empty block, while the routine still receives the negative w through
  // the lambda, so its own length check is what gets tested.
  std::vector<char> field(std::max(w, 0), '?');
  const int status = edit(field.data());
  return {{field.begin(), field.end()}, status};
}

// Edits with the 64-bit routine and, if the value also fits 32 bits, with the 32-bit one, which
// must give the same text and status. A mismatch is recorded as a failure here, and the caller
// still gets the 64-bit result to compare.
Written signed_field(int64_t value, int w, int m, cvt_options opts) {
  const Written wide =
      field_of(w, [&](char* dst) { return cvt_integer64_to_text(value, w, m, opts, dst); });
  // The value fits when it survives the cast: 2147483648 comes back as -2147483648, so the narrow
  // routine is left out for it.
  if (value == int32_t(value)) {
    EXPECT_EQ(field_of(w, [&](char* dst) { return cvt_integer_to_text(value, w, m, opts, dst); }),
              wide);
  }
  return wide;
}

// The unsigned counterpart of signed_field: 4294967295 goes through both routines, 4294967296
// through the 64-bit one alone.
Written unsigned_field(uint64_t value, int w, int radix, int m) {
  const Written wide =
      field_of(w, [&](char* dst) { return cvt_unsigned64_to_text(value, w, radix, m, dst); });
  if (value == uint32_t(value)) {
    EXPECT_EQ(field_of(w, [&](char* dst) { return cvt_unsigned_to_text(value, w, radix, m, dst); }),
              wide);
  }
  return wide;
}

// Both data routines get the same bytes, with the length taken from the vector, and must agree on
// text and status. An empty item is how a test passes a length of zero.
Written data_field(const Bytes& item, int w, int radix, int m) {
  const auto through = [&](auto routine) {
    return field_of(w,
                    [&](char* dst) { return routine(item.data(), w, item.size(), radix, m, dst); });
  };
  EXPECT_EQ(through(cvt_data64_to_text), through(cvt_data_to_text));
  return through(cvt_data_to_text);
}

// T is named by the caller because it can't be deduced from the text. The extra arguments go
// between the length and the result pointer, which lets one helper serve the signed routines
// (options) and the unsigned ones (radix, options).
template <typename T, typename Routine, typename... Arguments>
std::pair<T, int> read_with(Routine routine, std::string_view text, Arguments... arguments) {
  // The copy has no terminating null, so a routine that reads past the given length leaves the
  // block.
  const std::vector<char> field(text.begin(), text.end());
  // The 77 shows whether the routine stored anything: the failing cases expect 0, so a result left
  // untouched would be noticed.
  T value = 77;
  const int status = routine(field.data(), field.size(), arguments..., &value);
  return {value, status};
}

// Derives what the 32-bit routine must return from the 64-bit result. A value that fits must match
// in value and status; one that doesn't must become 0 with too_large. If the wide read fails it
// yields 0, which fits, so the narrow routine has to report the very same failure.
std::pair<int64_t, int> read_signed(std::string_view text, cvt_options opts) {
  const auto wide = read_with<int64_t>(cvt_text_to_integer64, text, opts);
  const auto narrow = read_with<int32_t>(cvt_text_to_integer, text, opts);
  const bool fits = wide.first == int32_t(wide.first);
  EXPECT_EQ(narrow, fits ? std::pair(int32_t(wide.first), wide.second) : std::pair(0, too_large))
      << text;
  return wide;
}

// Same rule as read_signed: "4294967296" reads as itself in 64 bits, and the 32-bit routine must
// then give 0 and too_large.
std::pair<uint64_t, int> read_unsigned(std::string_view text, int radix, cvt_options opts) {
  const auto wide = read_with<uint64_t>(cvt_text_to_unsigned64, text, radix, opts);
  const auto narrow = read_with<uint32_t>(cvt_text_to_unsigned, text, radix, opts);
  const bool fits = wide.first == uint32_t(wide.first);
  EXPECT_EQ(narrow, fits ? std::pair(uint32_t(wide.first), wide.second) : std::pair(0u, too_large))
      << text;
  return wide;
}

std::pair<Bytes, int> read_data(std::string_view text, int nbytes, int radix, cvt_options opts) {
  const std::vector<char> field(text.begin(), text.end());
  const auto through = [&](auto routine) {
    // Filled with 0x77 so that bytes the routine doesn't store differ from the zeros that failing
    // cases expect.
    Bytes item(nbytes, 0x77);
    const int status = routine(field.data(), field.size(), nbytes, radix, opts, item.data());
    return std::pair(item, status);
  };
  EXPECT_EQ(through(cvt_text_to_data64), through(cvt_text_to_data));
  return through(cvt_text_to_data);
}

// Both signs of the numbers around each power of ten and of two, and random ones of every length.
std::vector<int64_t> sample_values() {
  // The two extremes are listed by hand because add_around can't take them: -n - 1 would overflow
  // for INT64_MAX.
  std::vector<int64_t> values{INT64_MIN, INT64_MAX};
  // For n = 10 this adds 9, 10, -9, -10 and -11, the places where the number of digits changes.
  const auto add_around = [&](int64_t n) {
    values.insert(values.end(), {n - 1, n, 1 - n, -n, -n - 1});
  };
  // The counter is unsigned so that the step after 10^18, which is 10^19, still fits and ends the
  // loop instead of overflowing a signed type.
  for (uint64_t power = 1; power <= INT64_MAX; power *= 10) add_around(power);
  std::mt19937_64 random(1);
  for (int shift = 0; shift < 63; ++shift) {
    add_around(int64_t{1} << shift);
    // The shift keeps the sign, so random numbers of both signs get shorter as shift grows. The
    // fixed seed makes each run use the same ones.
    for (int i = 0; i < 4; ++i) values.push_back(int64_t(random()) >> shift);
  }
  return values;
}

TEST(IntegerText, EveryWidthAgreesWithPrintfAndReadsBack) {
  for (const int64_t value : sample_values()) {
    for (int w = 1; w <= 35; ++w) {
      // The pair {w, 0u} asks for as many digits as there are columns: 7 in five columns is
      // "00007", while -7 needs a sixth column for its sign and must turn into stars.
      for (const auto& [m, opts] : {std::pair{1, 0u}, {1, sp}, {5, 0u}, {w, 0u}, {18, sp}}) {
        // The longest text is 35 digits and a sign, well within the buffer.
        char text[64];
        const int length =
            std::snprintf(text, sizeof text, opts ? "%+*.*" PRId64 : "%*.*" PRId64, w, m, value);
        // printf widens a field that is too small, so a length above w marks the cases in which
        // the routine must fill the field with stars.
        if (length > w) {
          ASSERT_EQ(signed_field(value, w, m, opts), Written(std::string(w, '*'), too_narrow));
          continue;
        }
        ASSERT_EQ(signed_field(value, w, m, opts), Written(text, ok));
        // The text has blanks in front of the number only, and these count for nothing under
        // either option, so odd widths can use one option and even widths the other.
        ASSERT_EQ(read_signed(text, w % 2 ? bn : bz), std::pair(value, ok));
      }
    }
  }
}

TEST(IntegerText, EveryGroupOfFourDigitsIsRightInEveryPlace) {
  for (int64_t group = 1; group < 10000; ++group) {
    // The first factor repeats the group, the second sets it between nines: 1234 gives
    // 1234123412341234 and 1234999912349999. Together they put it into each of the four places,
    // next to equal digits and next to carries.
    for (const int64_t value :
         {group * 1'0001'0001'0001, group * 1'0000'0001'0000 + 9999'0000'9999}) {
      const std::string text = std::to_string(value);
      // The field is exactly as wide as the number, so a group that loses its inner zeros, such as
      // 0007 in 7000700070007, changes the text.
      ASSERT_EQ(signed_field(value, text.size(), 1, 0), Written(text, ok));
    }
  }
}

// With m = 0 the value zero produces no digits at all, and the sign goes with them. Other values
// keep their digits and their plus, as 3 does.
TEST(IntegerText, ZeroWithoutDigitsIsBlankEvenUnderSp) {
  EXPECT_EQ(signed_field(0, 5, 0, 0), Written("     ", ok));
  EXPECT_EQ(signed_field(0, 1, 0, sp), Written(" ", ok));
  EXPECT_EQ(signed_field(3, 2, 0, sp), Written("+3", ok));
  EXPECT_EQ(unsigned_field(0, 2, 16, 0), Written("  ", ok));
  EXPECT_EQ(data_field({0, 0}, 2, 8, 0), Written("  ", ok));
}

TEST(IntegerText, BadArgumentsLeaveTheFieldAlone) {
  // A width of zero comes before the other checks: the negative m and the option bits don't
  // matter, and the status is ok.
  EXPECT_EQ(signed_field(1, 0, -1, 99), Written("", ok));
  EXPECT_EQ(signed_field(1, -1, 1, 0), Written("", CVT_TEXT_BAD_LENGTH));
  EXPECT_EQ(signed_field(1, 2, -1, 0), Written("??", CVT_TEXT_BAD_LENGTH));
  EXPECT_EQ(signed_field(1, 2, 1, 15), Written(" 1", ok));
  EXPECT_EQ(signed_field(1, 2, 1, 17), Written("??", CVT_TEXT_BAD_OPTIONS));
  EXPECT_EQ(signed_field(1, 2, 1, 0x80000000), Written("??", CVT_TEXT_BAD_OPTIONS));
  // A huge m is a legal request that doesn't fit, so the field is overwritten with stars, unlike
  // the refused arguments around it. Adding the sign to INT32_MAX digits must not wrap.
  EXPECT_EQ(signed_field(-1, 2, INT32_MAX, 0), Written("**", too_narrow));
  EXPECT_EQ(unsigned_field(1, 2, 16, -1), Written("??", CVT_TEXT_BAD_LENGTH));
  EXPECT_EQ(unsigned_field(1, 2, 1, 1), Written("??", CVT_TEXT_BAD_RADIX));
  EXPECT_EQ(unsigned_field(1, 2, 17, 1), Written("??", CVT_TEXT_BAD_RADIX));
  EXPECT_EQ(data_field({}, 2, 16, 1), Written("??", CVT_TEXT_BAD_LENGTH));
  EXPECT_EQ(data_field({1}, 2, 17, 1), Written("??", CVT_TEXT_BAD_RADIX));
  // Radix 10 is answered differently from 17 for byte items: the status is too_narrow, yet the
  // columns stay untouched instead of turning into stars.
  EXPECT_EQ(data_field({1}, 2, 10, 1), Written("??", too_narrow));
}

TEST(IntegerText, UnsignedOutputInAnyRadix) {
  EXPECT_EQ(unsigned_field(255, 4, 16, 1), Written("  FF", ok));
  EXPECT_EQ(unsigned_field(5, 8, 2, 8), Written("00000101", ok));
  // 48 is 6 * 7 + 6, so "66" in radix 7, and m = 3 adds the zero.
  EXPECT_EQ(unsigned_field(48, 4, 7, 3), Written(" 066", ok));
  EXPECT_EQ(unsigned_field(256, 2, 16, 1), Written("**", too_narrow));
  EXPECT_EQ(unsigned_field(1, 2, 16, 3), Written("**", too_narrow));
  EXPECT_EQ(unsigned_field(UINT64_MAX, 20, 10, 1), Written("18446744073709551615", ok));
  // Negative samples convert to large unsigned values, so the upper half of the 64-bit range is
  // covered too.
  for (const uint64_t value : sample_values()) {
    for (int radix = 2; radix <= 16; ++radix) {
      // 64 columns hold the longest case, a full 64-bit value in radix 2. Shorter text has leading
      // blanks, which both stoull and the routine skip.
      const std::string text = unsigned_field(value, 64, radix, 1).first;
      ASSERT_EQ(std::stoull(text, nullptr, radix), value);
      ASSERT_EQ(read_unsigned(text, radix, 0), std::pair(value, ok));
    }
  }
}

TEST(IntegerText, DecimalInput) {
  // With no option a blank after a digit is an error; bn drops it, bz reads it as 0, and with both
  // set bz wins ("1 2" is 102). A sign without digits is zero. Leading zeros don't count towards
  // overflow, but blanks read as zeros do. 18446744073709551617 is 2^64 + 1, which would pass for
  // 1 if the sum were left to wrap.
  const struct {
    std::string_view text;
    cvt_options opts;
    int64_t value;
    int status;
  } cases[] = {
      {"", 0, 0, ok},
      {"   ", 0, 0, ok},
      {" -", 0, 0, ok},
      {"-  12", 0, -12, ok},
      {"1 2 ", bn, 12, ok},
      {"1 2 ", bz, 1020, ok},
      {"1 2", bn | bz, 102, ok},
      {"12 ", 0, 0, bad_character},
      {"\t1", bn, 0, bad_character},
      {"\t-\t1\t2", CVT_OPT_TABS_IGNORED, -12, ok},
      {"1_000", CVT_OPT_UNDERSCORE_IGNORED, 1000, ok},
      {"_-1", CVT_OPT_UNDERSCORE_IGNORED, 0, bad_character},
      {"+-1", bn, 0, bad_character},
      {"000000000000000000000000000007", 0, 7, ok},
      {"9223372036854775808", 0, 0, too_large},
      {"-9223372036854775809", 0, 0, too_large},
      {"18446744073709551617", 0, 0, too_large},
      {"1                   ", bz, 0, too_large},
      {"1", 0x2000, 1, ok},
      {"1", 0x4, 0, CVT_TEXT_BAD_OPTIONS},
  };
  for (const auto& c : cases) {
    // read_signed also holds the 32-bit routine to each row.
    EXPECT_EQ(read_signed(c.text, c.opts), std::pair(c.value, c.status)) << c.text;
  }
}

// Eighteen ones stay below INT64_MAX, so the wide routine can't overflow before it meets the stray
// byte. The 32-bit routine must answer bad_character as well, even where the digits alone are too
// large for it.
TEST(IntegerText, AStrayByteIsCaughtInEveryColumn) {
  for (size_t length = 2; length <= 18; ++length) {
    for (size_t column = 0; column < length; ++column) {
      for (int byte = 0; byte < 256; ++byte) {
        // In the first column a blank or a sign is legal, so those bytes are left out there and
        // tried in the later columns.
        const bool may_lead = byte == ' ' || byte == '+' || byte == '-';
        if (std::isdigit(byte) || (column == 0 && may_lead)) continue;
        std::string text(length, '1');
        text[column] = char(byte);
        ASSERT_EQ(read_signed(text, 0), std::pair(int64_t{0}, bad_character)) << text;
      }
    }
  }
}

TEST(IntegerText, UnsignedInput) {
  using Read = std::pair<uint64_t, int>;
  EXPECT_EQ(read_unsigned(" aF", 16, 0), Read(0xaf, ok));
  EXPECT_EQ(read_unsigned("FG", 16, 0), Read(0, bad_character));
  EXPECT_EQ(read_unsigned("8", 8, 0), Read(0, bad_character));
  // Unsigned input takes no sign, not even a plus.
  EXPECT_EQ(read_unsigned("+1", 10, 0), Read(0, bad_character));
  // Sixteen zeros after the 1 make 2^64, one more than fits; the decimal case after it is the same
  // number.
  EXPECT_EQ(read_unsigned("10000000000000000", 16, 0), Read(0, too_large));
  EXPECT_EQ(read_unsigned("18446744073709551616", 10, 0), Read(0, too_large));
  EXPECT_EQ(read_unsigned("1", 17, 0), Read(0, CVT_TEXT_BAD_RADIX));
  EXPECT_EQ(read_unsigned("1", 2, 0x80), Read(0, CVT_TEXT_BAD_OPTIONS));
}

TEST(IntegerText, NegativeLengthsAreRefused) {
  // Both start as 1, so the OR below is zero only if each refused call has cleared its result.
  int64_t number = 1;
  uint64_t bits = 1;
  EXPECT_EQ(cvt_text_to_integer64("1", -1, 0, &number), CVT_TEXT_BAD_LENGTH);
  EXPECT_EQ(cvt_text_to_unsigned64("1", -1, 10, 0, &bits), CVT_TEXT_BAD_LENGTH);
  EXPECT_EQ(number | bits, 0u);
  EXPECT_EQ(cvt_text_to_data("1", -1, 8, 16, 0, &bits), CVT_TEXT_BAD_LENGTH);
  EXPECT_EQ(cvt_text_to_data("1", 1, -1, 16, 0, &bits), CVT_TEXT_BAD_LENGTH);
}

TEST(BitPatternText, Output) {
  // The lowest byte comes first, so {0x34, 0x12} is 0x1234.
  EXPECT_EQ(data_field({0x34, 0x12}, 8, 16, 6), Written("  001234", ok));
  // A field narrower than m is no overflow for bit patterns as long as the significant digits fit:
  // the two leading zeros are dropped. Unsigned editing gives stars in that situation.
  EXPECT_EQ(data_field({0x34, 0x12}, 4, 16, 6), Written("1234", ok));
  EXPECT_EQ(data_field({0x34, 0x12}, 3, 16, 1), Written("***", too_narrow));
  EXPECT_EQ(data_field({0x34, 0x02, 0}, 3, 16, 1), Written("234", ok));
  EXPECT_EQ(data_field({0xff}, 3, 8, 1), Written("377", ok));
  EXPECT_EQ(data_field({0xff}, 2, 8, 1), Written("**", too_narrow));
  // 128 bits are 42 groups of three and two bits over, hence a leading 3, 42 sevens and one blank
  // in 44 columns.
  EXPECT_EQ(data_field(Bytes(16, 0xff), 44, 8, 1), Written(" 3" + std::string(42, '7'), ok));
}

TEST(BitPatternText, Input) {
  // Overflow here keeps the low bits, where the integer routines store 0: "1FF" into one byte
  // leaves 0xff with too_large. Leading blanks before digits need an option, although a field of
  // blanks alone is zero. " 1 F" is 0x1F with bn and 0x10F with bz. An empty field succeeds before
  // the radix is looked at.
  const struct {
    std::string_view text;
    int radix;
    cvt_options opts;
    // Serves twice: its size is the length passed to the routine, and its bytes are the expected
    // result.
    Bytes item;
    int status;
  } cases[] = {
      {"0ff", 16, 0, {0xff}, ok},
      {"1FF", 16, 0, {0xff}, too_large},
      {"10034", 16, 0, {0x34}, too_large},
      {"400", 8, 0, {0}, too_large},
      {"00", 16, 0, {}, ok},
      {"1", 16, 0, {}, too_large},
      {"", 99, 0, {0}, ok},
      {"  ", 16, 0, {0}, ok},
      {"  FF", 16, 0, {0}, bad_character},
      {" 1 F", 16, bn, {0x1f, 0}, ok},
      {" 1 F", 16, bz, {0x0f, 0x01}, ok},
      {"x12", 16, bn, {0, 0}, bad_character},
      {"1\n", 16, bn, {0}, bad_character},
      {"2", 2, 0, {0}, bad_character},
      {"1", 10, 0, {0}, CVT_TEXT_BAD_RADIX},
      {"1", 16, 0x54, {0}, CVT_TEXT_BAD_OPTIONS},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(read_data(c.text, c.item.size(), c.radix, c.opts), std::pair(c.item, c.status))
        << c.text;
  }
}

TEST(BitPatternText, AgreesWithUnsignedEditingAndReadsBack) {
  for (const uint64_t value : sample_values()) {
    // Taking the bytes as they lie in memory relies on a little-endian machine, which matches the
    // order the data routines use.
    const auto* bytes = reinterpret_cast<const uint8_t*>(&value);
    const Bytes item(bytes, bytes + sizeof value);
    for (const int radix : {2, 8, 16}) {
      const Written written = data_field(item, 66, radix, 3);
      ASSERT_EQ(written, unsigned_field(value, 66, radix, 3));
      // bn is needed because the field has leading blanks, which these routines refuse without an
      // option.
      ASSERT_EQ(read_data(written.first, item.size(), radix, bn), std::pair(item, ok));
    }
  }
}

}  // namespace
