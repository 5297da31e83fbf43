// Formatted READ from sequential and stream files.
#include <gmock/gmock.h>

#include <cmath>

#include "support/formatted.h"
#include "support/reports.h"

namespace {

using namespace fortran;

// Closes unit 10 first, since the case before may still have the file connected. The keys come by
// value, so FILE= and STATUS= go into a copy. A failed ASSERT leaves this function but not the
// test that called it.
void open_input(std::string_view bytes, Keys keys = {}, for_io_stmt_flags flags = 0) {
  ASSERT_EQ(close_unit(10), 0);
  support::make_file("in.txt", bytes);
  ASSERT_EQ(open_unit(10, keys.add({FOR_KEY_FILE, "in.txt"}).add({FOR_KEY_STATUS, "OLD"}),
                      iostat | flags),
            0);
}

// Reads three characters, the length the line starts with, so the record "9" comes back as "9  ".
// A status other than 0 is returned as digits instead, and "-1" below is the end of the file.
std::string next_line() {
  std::string line = "???";
  const int32_t status = read_formatted(10, "(A)", line);
  return status == 0 ? line : std::to_string(status);
}

const Keys stream = {{FOR_KEY_ACCESS, "STREAM"}, {FOR_KEY_FORM, "FORMATTED"}};

TEST(FormattedRead, TakesJustTheRecordsThatItsItemsNeed) {
  struct Case {
    const char* format;
    std::vector<int32_t> values;
    const char* next;
  };
  // What the next READ finds shows how many records the first one took. (2I1/) goes on to the
  // second record and ends there, leaving "9"; in (2I1:/) the colon ends the format once the items
  // run out, leaving "678". T9 lies past the end of "12,45", so its I1 gives 0.
  const Case cases[] = {
      {"(2I5)", {12, 45}, "678"},          {"(I1)", {1, 6}, "9  "},
      {"(I1/I2)", {1, 67}, "9  "},         {"(I1,2/I1)", {1, 9}, "-1"},
      {"(2I1/)", {1, 2}, "9  "},           {"(2I1:/)", {1, 2}, "678"},
      {"(T5,I1,$,TL5,I1)", {5, 1}, "678"}, {"(T9,I1,T2,I1)", {0, 2}, "678"},
  };
  const std::vector<int32_t> none;
  for (const Case& c : cases) {
    for (const bool split : {false, true}) {
      open_input("12,45\n678\r\n9");
      int32_t a = -1, b = -1;
      if (split) {
        // The same list over three calls, more() marking those that do not end it. The last call
        // brings just an empty array and must end the statement without another pass through the
        // format.
        const Format format = c.format;
        FormattedStatement read = 10;
        EXPECT_EQ(read.run(for_read_seq_fmt, Items(a, none).more(), &format.desc), 0);
        EXPECT_EQ(read.xmit(for_read_seq_fmt_xmit, Items(b).more()), 0);
        EXPECT_EQ(read.xmit(for_read_seq_fmt_xmit, Items(none)), 0);
      } else {
        EXPECT_EQ(read_formatted(10, c.format, none, a, b, none), 0);
      }
      EXPECT_EQ(std::vector({a, b}), c.values) << c.format;
      EXPECT_EQ(next_line(), c.next) << c.format;
    }
  }
}

TEST(FormattedRead, AnErrorIsToldAndCostsOneRecord) {
  open_input("1x\n2\nend\n");
  int32_t n = 0;
  std::string message(40, '?');
  EXPECT_EQ(read_formatted(Statement{10}.with({{FOR_KEY_IOMSG, message}}), "(I2)", n), 64);
  EXPECT_EQ(message, "input conversion error, unit 10, file /t");
  // (1X) has no descriptor for the item, and the statement fails with 105 but still uses up the
  // record "2".
  EXPECT_EQ(read_formatted(10, "(1X)", n), 105);
  EXPECT_EQ(next_line(), "end");
}

TEST(FormattedRead, PaddingAndTheDecimalComma) {
  int32_t a = 0, b = 0;
  open_input("12\n34\n", {{FOR_KEY_PAD, "NO"}}, FOR_IO_STD_STYLE);
  EXPECT_EQ(read_formatted(10, "(I3)", a), 67);
  // PAD= of the statement overrides that of the OPEN. I5 moves the cursor by its full width, to
  // column 6, though the record has two characters, so TL4 goes to column 2 and finds the 4.
  EXPECT_EQ(read_formatted(Statement{10}.with({{FOR_KEY_PAD, "YES"}}), "(I5,TL4,I1)", a, b), 0);
  EXPECT_EQ(std::pair(a, b), std::pair(34, 4));

  double x = 0;
  open_input("1,5\n", {{FOR_KEY_DECIMAL, "COMMA"}});
  EXPECT_EQ(read_formatted(10, "(F5.2)", x), 0);
  EXPECT_EQ(x, 1.5);
}

// The fields of a repeated descriptor: a comma ends one early, wherever it lies in the record, and
// the record's end ends the last.
TEST(FormattedRead, ACommaOrTheRecordsEndCutsARepeatedFieldShort) {
  const std::string blanks(54 * 5, ' ');
  std::vector<int32_t> far_values(54, 0);
  far_values.insert(far_values.end(), {2, 3, 44});
  struct Case {
    std::string input;
    const char* format;
    std::vector<int32_t> values;
  };
  // I4 takes "  1," in the first case, then the fields are cut to "2," and "  3". T1 goes back, so
  // a comma already passed must be found again: (TR3,I2,T1,I3) reads 45 behind it and then 12
  // before it.
  const Case cases[] = {
      {"  1,2,  3\n", "(3I4)", {1, 2, 3}},
      {"1,23\n", "(I4,T1,I1)", {1, 1}},
      {"1,23\n", "(I1,T1,I4)", {1, 1}},
      {"12,4567\n", "(TR3,I2,T1,I3)", {45, 12}},
      {"1 2\n3,45\n", "(I3/2I3)", {12, 3, 45}},
      {blanks + "   2,    3   44\n", "(57I5)", far_values},
  };
  for (const Case& c : cases) {
    open_input(c.input);
    std::vector<int32_t> got(c.values.size(), -1);
    EXPECT_EQ(read_formatted(10, c.format, got), 0) << c.format;
    EXPECT_EQ(got, c.values) << c.format;
  }
}

// Each record of a direct file may come to the same place in memory, and must be searched anew.
TEST(FormattedRead, EachRecordIsSearchedForCommasOfItsOwn) {
  for (const char* buffered : {"YES", "NO"}) {
    const Keys keys = {{FOR_KEY_ACCESS, "DIRECT"},
                       {FOR_KEY_FORM, "FORMATTED"},
                       {FOR_KEY_RECL, 6},
                       {FOR_KEY_BUFFERED, buffered}};
    // Two records without terminators: "123456" has no comma, and in "12,456" one cuts the first
    // I3 to 12.
    open_input("12345612,456", keys);
    int32_t a = 0, b = 0, c = 0;
    EXPECT_EQ(read_formatted_at(10, 1, "(I3/I3,I3)", a, b, c), 0) << buffered;
    EXPECT_EQ(std::tuple(a, b, c), std::tuple(123, 12, 456)) << buffered;
  }
}

// Each value of a repeated descriptor is converted as its own type asks, with the modes in effect.
TEST(FormattedRead, RepeatedFieldsTakeEachValueByItsType) {
  auto read = [](const char* format, const char* input, auto&... values) {
    open_input(input);
    return read_formatted(10, format, values...);
  };
  int32_t i4 = 0;
  int64_t i8 = 0;
  int16_t i2 = 0;
  double r8 = 0;
  float r4 = 0;
  EXPECT_EQ(read("(3I4)", "   1   2   3\n", i4, i8, i2), 0);
  EXPECT_EQ(std::tuple(i4, i8, i2), std::tuple(1, 2, 3));
  EXPECT_EQ(read("(BZ,2I4)", " 1 2 1 2\n", i8, i4), 0);
  EXPECT_EQ(std::tuple(i8, i4), std::tuple(102, 102));
  EXPECT_EQ(read("(3G6.2)", "    12  1234  1234\n", i4, r8, r4), 0);
  EXPECT_EQ(std::tuple(i4, r8, r4), std::tuple(12, 12.34, 12.34f));
  EXPECT_EQ(read("(BZ,2F6.2)", "  12 4  12 4\n", r8, r4), 0);
  EXPECT_EQ(std::tuple(r8, r4), std::tuple(12.04, 12.04f));
  EXPECT_EQ(read("(DC,F4.1,2P,F6.0)", "1,5   1234\n", r4, r8), 0);
  EXPECT_EQ(std::tuple(r4, r8), std::tuple(1.5f, 12.34));
  // 0.1 lies between two values of either kind, and rounding to nearest takes the upper one in
  // both. RD must give the lower, worked out in the item's own precision.
  EXPECT_EQ(read("(RD,2F4.1)", " 0.1 0.1\n", r4, r8), 0);
  EXPECT_EQ(std::tuple(r4, r8), std::tuple(std::nextafter(0.1f, 0.f), std::nextafter(0.1, 0.)));

  EXPECT_EQ(read("(2I3)", "  11x3\n", i4, i8), 64);
  // i8 held 102 before; the item whose field fails is set to 0, and the one before it keeps its
  // value.
  EXPECT_EQ(std::tuple(i4, i8), std::tuple(1, 0));
  EXPECT_EQ(read("(2F3.0)", "  11x3\n", r8, r4), 64);
  EXPECT_EQ(r8, 1);
  EXPECT_NE(read("(2I3)", "  1  2\n", i4, r8), 0);
}

TEST(FormattedRead, RecordsAndStreamsLongerThanTheBuffer) {
  std::vector<int32_t> values(30'000), read_back(values.size());
  for (size_t i = 0; i < values.size(); ++i) values[i] = int32_t(i * 7);
  const std::string bytes = written("(*(I7))", values);
  for (const char* type : {"STREAM_LF", "STREAM"}) {
    open_input(bytes, {{FOR_KEY_RECORDTYPE, type}});
    read_back.assign(values.size(), 0);
    EXPECT_EQ(read_formatted(10, "(*(I7))", read_back), 0);
    EXPECT_TRUE(read_back == values) << type;
  }
}

// A field that runs past the buffer brings in more of a STREAM record, which may move it.
TEST(FormattedRead, CommasEndFieldsWhereAStreamRecordIsBroughtIn) {
  std::vector<int32_t> values(3'000), read_back(values.size());
  // A STREAM record has no terminator, so the READ of "head" ends after four bytes and the next
  // one goes on from there. Each I7 then covers six columns and a comma.
  std::string bytes = "head";
  for (size_t i = 0; i < values.size(); ++i) {
    values[i] = int32_t(i * 7);
    bytes +=
        std::string(6 - std::to_string(values[i]).size(), ' ') + std::to_string(values[i]) + ",";
  }
  open_input(bytes, {{FOR_KEY_RECORDTYPE, "STREAM"}});
  std::string head = "????";
  EXPECT_EQ(read_formatted(10, "(A4)", head), 0);
  EXPECT_EQ(head, "head");
  EXPECT_EQ(read_formatted(10, "(*(I7))", read_back), 0);
  EXPECT_TRUE(read_back == values);
}

TEST(FormattedRead, ConnectsStandardInput) {
  const auto child = support::run_child(
      [] {
        for (int32_t n = 0; read_formatted(FOR_UNIT_READ, "(I3)", n) == 0;)
          write_formatted(6, "(I0)", -n);
      },
      {.input = " 12\n345"});
  EXPECT_EQ(child.out, "-12\n-345\n");
}

// The IOSTAT value, SIZE= and the item of a non-advancing READ.
std::string read_piece(const char* format) {
  std::string text = "???";
  int16_t size = -1;
  const int32_t status = read_partial(Statement{10, iostat | FOR_IO_SIZE}, format, size, text);
  return std::to_string(status) + " " + std::to_string(size) + " " + text;
}

TEST(NonAdvancingRead, GoesThroughARecordInPieces) {
  for (const for_io_stmt_flags flags : {for_io_stmt_flags{0}, FOR_IO_STD_STYLE}) {
    open_input("abcde\nfgh\ni,jklmn\n1x\n", {}, flags);
    EXPECT_EQ(read_piece("(A)"), "0 3 abc");
    // TL2 cannot go back before the column where this statement began, so A starts at "d". The
    // record ends after two characters: the status is -2, SIZE= is 2 and the item is padded.
    EXPECT_EQ(read_piece("(TL2,A)"), "-2 2 de ");
    EXPECT_EQ(read_piece("(A)"), "0 3 fgh");
    EXPECT_EQ(read_piece("(A)"), "-2 0    ");
    // The comma cuts the field to "i", though SIZE= comes out as 3. On input 's' skips a character
    // as 1X does, so "jk" is passed over and "lmn" is left.
    EXPECT_EQ(read_piece("(G3.0,'s',1X)"), "0 3 i  ");
    EXPECT_EQ(next_line(), "lmn");
    EXPECT_THAT(read_piece("(Z2)"), testing::StartsWith("64 2 "));
    EXPECT_EQ(read_piece("(A)"), "-1 0 ???");
  }
}

TEST(NonAdvancingRead, WithoutPaddingTheStandardStyleLeavesTheItemAlone) {
  open_input("ab\ncde\n", {{FOR_KEY_PAD, "NO"}}, FOR_IO_STD_STYLE);
  EXPECT_EQ(read_piece("(A)"), "-2 0 ???");
  EXPECT_EQ(next_line(), "cde");
}

TEST(StreamRead, ThePositionFollowsTheCursor) {
  auto position = [] {
    int64_t pos = 0;
    inquire(10, {{FOR_KEY_POS, pos}});
    return pos;
  };
  open_input("abcdefg\nhij\n", stream);
  EXPECT_EQ(read_piece("(A)"), "0 3 abc");
  EXPECT_EQ(position(), 4);
  // This READ advances: the "g" and the line feed are skipped, and the next record begins at byte
  // 9, counted from 1.
  EXPECT_EQ(next_line(), "def");
  EXPECT_EQ(position(), 9);

  std::string text = "??";
  EXPECT_EQ(read_partial(Statement{10}.with({{FOR_KEY_POS, 2}}), "(A)", text), 0);
  EXPECT_EQ(text, "bc");
  EXPECT_EQ(write_formatted(10, "(A)", "X"), 0);
  EXPECT_THAT(support::file_bytes("in.txt"), testing::StartsWith("abcX\n"));
  EXPECT_EQ(read_formatted(Statement{10}.with({{FOR_KEY_POS, 99}}), "(A)", text), FOR_IOSTAT_END);
}

}  // namespace
