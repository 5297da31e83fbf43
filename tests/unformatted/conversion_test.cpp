// Byte order and foreign formats, and how a unit comes by them.
#include <limits>

#include "records.h"
#include "support/reports.h"

namespace {

using namespace records;

// Stream access puts the items' bytes into the file without record lengths around them, so the
// tests can compare a file with the plain bytes of the values.
void open_stream(const char* convert) {
  ASSERT_EQ(open_file({{FOR_KEY_ACCESS, "STREAM"}, {FOR_KEY_CONVERT, convert}}), 0);
}

TEST(Conversion, EveryFormatWritesAndReadsItsOwnOne) {
  // The s suffix keeps the zero bytes, at which a plain literal would end. VAX D has the exponent
  // width of F, so 1.0 only gains four zero bytes, while G has a wider exponent and thus other
  // leading bytes.
  const std::string vax_f = "\x80\x40\0\0"s, vax_d = vax_f + "\0\0\0\0"s,
                    vax_g = "\x10\x40\0\0\0\0\0\0"s;
  const std::string ieee_single = bytes_of(1.0F), ieee_double = bytes_of(1.0);
  // The two strings are what 1.0 becomes as REAL*4 and REAL*8. big_endian covers the items whose
  // bytes are merely reversed or left alone: the quad, the integer and the logical. The CRAY row
  // shows why these are separate: its integers are reversed, while its REAL*4 keeps the native
  // bytes.
  const struct {
    const char* convert;
    bool big_endian;
    std::string real4, real8;
  } formats[] = {
      {"NATIVE", false, ieee_single, ieee_double},
      {"LITTLE_ENDIAN", false, ieee_single, ieee_double},
      {"BIG_ENDIAN", true, reversed(ieee_single), reversed(ieee_double)},
      {"VAXD", false, vax_f, vax_d},
      {"FDX", false, vax_f, vax_d},
      {"VAXG", false, vax_f, vax_g},
      {"FGX", false, vax_f, vax_g},
      {"IBM", true, "\x41\x10\0\0"s, "\x41\x10\0\0\0\0\0\0"s},
      {"CRAY", true, ieee_single, "\x40\x01\x80\0\0\0\0\0"s},
  };
  for (const auto& [convert, big_endian, real4, real8] : formats) {
    SCOPED_TRACE(convert);
    auto ordered = [big = big_endian](auto value) {
      return big ? reversed(bytes_of(value)) : bytes_of(value);
    };
    open_stream(convert);
    // The complex values are (1,0) and (0,1), so their zero parts lie side by side: 8 bytes of the
    // double pair and 4 of the single pair. These are the 12 zero bytes expected below, alike in
    // every format here.
    EXPECT_EQ(put(1.0F, std::complex<double>(1, 0), std::complex<float>(0, 1), __float128{1}, 258,
                  Logical<int16_t>{1}, "text"),
              0);
    EXPECT_EQ(closed_file(), real4 + real8 + std::string(12, '\0') + real4 +
                                 ordered(__float128{1}) + ordered(258) + ordered(int16_t{1}) +
                                 "text");

    // Each variable starts with something other than what was written, so a read that leaves one
    // untouched is noticed. The four characters of text also set how many bytes are read into it.
    float single = 0;
    std::complex<double> double_pair;
    std::complex<float> single_pair;
    __float128 quad = 0;
    int32_t integer = 0;
    Logical<int16_t> logical;
    std::string text = "????";
    open_stream(convert);
    EXPECT_EQ(get(single, double_pair, single_pair, quad, integer, logical, text), 0);
    EXPECT_TRUE(single == 1 && double_pair == 1.0 && single_pair == std::complex<float>(0, 1) &&
                quad == 1);
    // 258 is 0x0102, whose bytes all change place when reversed: read in the wrong order it would
    // be 0x02010000, or 33619968. Text is never reversed, whatever the format.
    EXPECT_EQ(std::tuple(integer, logical.bits, text), std::tuple(258, 1, "text"));
    close_unit(unit);
  }
}

TEST(Conversion, ValuesOfEverySizeAreReversedInArraysOfEveryLength) {
  // The size passed with the block decides what is reversed, not the type: the last pair hands
  // over INTEGER4 with elements of 3 bytes, and groups of 3 are expected in the file.
  const std::pair<int, size_t> types[] = {{FOR_TYPE_INTEGER1, 1}, {FOR_TYPE_INTEGER2, 2},
                                          {FOR_TYPE_REAL4, 4},    {FOR_TYPE_REAL8, 8},
                                          {FOR_TYPE_REAL16, 16},  {FOR_TYPE_INTEGER4, 3}};
  for (const auto& [type, size] : types) {
    // The odd counts leave a remainder for any loop that takes several elements at once, and 70001
    // elements of 16 bytes come to more than a megabyte.
    for (size_t count : {1, 7, 37, 70001}) {
      const std::string original = pattern(size * count);
      // The leading "-" puts the array at an odd offset in the file. Reading starts at position 2
      // to skip it, as positions count from 1.
      std::string data = original, expected = "-";
      for (size_t at = 0; at < data.size(); at += size) expected += reversed(data.substr(at, size));
      const Item array(type, FOR_PASS_SIZED_BLOCK, {data.size(), slot(data.data()), size});
      // The count falls from 70001 back to 1 with the next type, so bytes of the longer file must
      // not remain behind the shorter one.
      make_file("f", "");
      open_stream("BIG_ENDIAN");
      EXPECT_EQ(put("-", array), 0);
      // Writing must leave the caller's array as it was: the reversal may not be done in place.
      EXPECT_TRUE(same_bytes(data, original));
      std::ranges::fill(data, '?');
      EXPECT_EQ(Statement{unit}.with({{FOR_KEY_POS, 2}}).run(for_read_seq, Items(array)), 0);
      EXPECT_TRUE(same_bytes(data, original)) << size;
      EXPECT_TRUE(same_bytes(closed_file(), expected)) << size;
    }
  }
}

TEST(Conversion, ALongArraySurvivesEveryLayout) {
  std::vector<double> values(40000);
  // Eighths of whole numbers this small are exact in both binary and base-16 floating point, so
  // the values can be compared with == after the round trip.
  for (size_t i = 0; i < values.size(); ++i) values[i] = double(i) / 8;
  // In the last layout RECL counts units of four bytes: 80000 * 4 = 320000, just the 40000 values
  // of 8 bytes, so the array fills one fixed record.
  const std::pair<Keys, for_io_stmt_flags> layouts[] = {
      {{}, iostat},
      {{}, blocked_layout},
      {{{FOR_KEY_RECORDTYPE, "SEGMENTED"}}, iostat},
      {{{FOR_KEY_RECORDTYPE, "FIXED"}, {FOR_KEY_RECL, 80000}}, iostat}};
  for (auto [keys, flags] : layouts) {
    keys.add({FOR_KEY_CONVERT, "IBM"});
    open_file(keys, flags);
    EXPECT_EQ(put(values), 0);
    // These are 0.125 and the start of 0.25, neighbours in the array. In base 16 with exponent
    // byte 0x40 the fraction 0x20/0x100 is 0.125 and 0x40/0x100 is 0.25.
    EXPECT_NE(closed_file().find("\x40\x20\0\0\0\0\0\0\x40\x40"s), std::string::npos);
    std::vector<double> back(values.size());
    open_file(keys, flags);
    EXPECT_EQ(get(back), 0);
    EXPECT_TRUE(back == values);
    close_unit(unit);
  }
}

TEST(Conversion, AValueWithoutCounterpartIsReportedAndTheStatementGoesOn) {
  // The reports go to standard error, which the child's result captures. A failed expectation in
  // the child would not reach this process, so the outcome travels in the exit status, 0 if all
  // went well.
  const support::ChildResult result = support::run_child(
      [] {
        open_stream("VAXD");
        std::vector<float> values = {std::numeric_limits<float>::infinity(), 1};
        const int32_t written = put(values);
        values = {0, 0};
        const int32_t read =
            Statement{unit}.with({{FOR_KEY_POS, 1}}).run(for_read_seq, Items(values));
        _exit(written != 0 || read != 0 || values[1] != 1);
      },
      support::without_tracebacks());
  const std::string report = "vostra: info (95): floating point conversion failed\n";
  EXPECT_EQ(result.status, 0);
  // One report comes from the write, since VAX formats have no infinity, and one from the read,
  // which meets the reserved pattern that the write left in its place. Neither changes the status
  // or spoils the 1.0 behind it.
  EXPECT_EQ(result.err, report + report);
  EXPECT_EQ(file_bytes("f"), "\0\x80\0\0\x80\x40\0\0"s);
}

TEST(Conversion, TheEnvironmentOverridesTheProgram) {
  const std::string big = "\x3F\x80\0\0"s, little = reversed(big), vax = "\x80\x40\0\0"s;
  // A list names units: "3,8-10" includes unit 10, "9,11-30" does not. With "big;little:10" the
  // first word holds for the units that the exception does not name. One bad range voids the whole
  // value, so "10,5-3" leaves VAXD and warns. The most specific variable wins: FORT_CONVERT10,
  // then FORT_CONVERT.dat, FORT_CONVERT_dat, F_UFMTENDIAN and last OPEN. Of f.x.dat only the last
  // extension counts.
  const struct {
    std::map<std::string, std::string> env;
    std::string bytes;  // that 1.0 has on unit 10, for which OPEN asks VAXD
    int status = 0;
    bool warns = false;
  } cases[] = {
      {{{"F_UFMTENDIAN", "big"}}, big},
      {{{"F_UFMTENDIAN", "little"}}, little},
      {{{"F_UFMTENDIAN", "3,8-10"}}, big},
      {{{"F_UFMTENDIAN", "9,11-30"}}, vax},
      {{{"F_UFMTENDIAN", "big;little:10"}}, little},
      {{{"F_UFMTENDIAN", "big;little:11"}}, big},
      {{{"F_UFMTENDIAN", "big;big:10"}}, big},
      {{{"F_UFMTENDIAN", "10,5-3"}}, vax, 0, true},
      {{{"F_UFMTENDIAN", "10-"}}, vax, 0, true},
      {{{"F_UFMTENDIAN", "big;"}}, vax, 0, true},
      {{{"F_UFMTENDIAN", "big"}, {"FORT_CONVERT_dat", "native"}}, little},
      {{{"FORT_CONVERT.dat", "BIG_ENDIAN"}, {"FORT_CONVERT_dat", "NATIVE"}}, big},
      {{{"FORT_CONVERT.dat", "LITTLE_ENDIAN"}, {"FORT_CONVERT10", "big_endian"}}, big},
      {{{"FORT_CONVERT.x", "BIG_ENDIAN"}, {"FORT_CONVERT1", "BIG_ENDIAN"}}, vax},
      {{{"FORT_CONVERT10", "BIG"}}, "", 46},
      {{{"FORT_CONVERT.dat", "IBM "}}, "", 46},
  };
  for (const auto& expected : cases) {
    SCOPED_TRACE(testing::PrintToString(expected.env));
    make_file("f.x.dat", "");
    const support::ChildResult result = support::run_child(
        [] {
          // VAXD differs from both byte orders for 1.0, so the bytes tell whether OPEN's wish or
          // the environment decided.
          const int32_t opened = open_file(
              {{FOR_KEY_FILE, "f.x.dat"}, {FOR_KEY_ACCESS, "STREAM"}, {FOR_KEY_CONVERT, "VAXD"}});
          _exit(opened != 0 ? opened : put(1.0F));
        },
        {.env = expected.env});
    EXPECT_EQ(result.status, expected.status);
    EXPECT_EQ(result.err.find("(96)") != std::string::npos, expected.warns);
    EXPECT_EQ(file_bytes("f.x.dat"), expected.bytes);
  }
}

TEST(Conversion, TheCompiledFormatHoldsUnlessOpenGivesOne) {
  // The program's own format travels in the flags of the statement, shifted into their conversion
  // field. The second OPEN passes the same flags, and its CONVERT still wins.
  const for_io_stmt_flags vax_program = iostat | FOR_CONVERT_VAXG << FOR_IO_CONVERT_SHIFT;
  open_file({}, vax_program);
  EXPECT_EQ(put(1.0F), 0);
  EXPECT_EQ(closed_file(), variable("\x80\x40\0\0"s));
  open_file({{FOR_KEY_CONVERT, "NATIVE"}}, vax_program);
  EXPECT_EQ(put(1.0F), 0);
  EXPECT_EQ(closed_file(), variable(bytes_of(1.0F)));
}

}  // namespace
