// Formatted WRITE to sequential and stream files.
#include <gtest/gtest.h>

#include "support/formatted.h"
#include "support/reports.h"

namespace {

using namespace fortran;
using support::file_bytes;

// The file after `write` on unit 10, opened with `keys`.
template <typename Write>
std::string file_after(Keys keys, Write write, for_io_stmt_flags flags = 0) {
  keys.add({FOR_KEY_FILE, "out.txt"}).add({FOR_KEY_STATUS, "REPLACE"});
  EXPECT_EQ(open_unit(10, keys, iostat | flags), 0);
  write();
  // The bytes are read after the CLOSE, which writes out what a buffer still holds and ends a
  // record left open by a non-advancing WRITE.
  EXPECT_EQ(close_unit(10), 0);
  return file_bytes("out.txt");
}

TEST(FormattedWrite, EndsAtTheFirstDescriptorWithoutAnItem) {
  EXPECT_EQ(written("(I2,' end',I2,'no')", 1), " 1 end\n");
  EXPECT_EQ(written("(A)"), "\n");
  EXPECT_EQ(written("()"), "\n");
  EXPECT_EQ(written("(/)"), "\n\n");
}

TEST(FormattedWrite, SkippedColumnsAreBlankAndTrailingOnesAreNotWritten) {
  // Step by step: "abcd", X over the b, TL9 stops at column 1 and puts Y over the a, T7 leaves
  // columns 5 and 6 blank for Z, and 3X writes nothing.
  EXPECT_EQ(written("(A,T2,A,TL9,A,T7,A,3X)", "abcd", "X", "Y", "Z"), "YXcd  Z\n");
  // 3X in the second record must give blanks, not the "abc" that stood in those columns of the
  // first.
  EXPECT_EQ(written("(A/3X,A)", "abcdef", "Z"), "abcdef\n   Z\n");
  EXPECT_EQ(written("(T2000000000,T2,A)", "a"), " a\n");
  const std::string far = std::string(20'000, ' ') + "a\n";
  for (const char* format : {"(T20001,A)", "(20000X,A)", "(TR20000,A)", "(T30001,TL10000,A)"}) {
    EXPECT_EQ(written(format, "a"), far) << format;
    EXPECT_EQ(support::run_child([&] { write_formatted(FOR_UNIT_PRINT, format, "a"); }).out, far);
  }
}

TEST(FormattedWrite, AGivenRecordLengthIsALimit) {
  EXPECT_EQ(
      file_after(
          {{FOR_KEY_RECL, 4}},
          [] {
            EXPECT_EQ(write_formatted(10, "(A)", "abcd"), 0);
            // The 9X fails although it would write nothing, while the trailing T99 below is
            // allowed. None of the failed statements leaves a record in the file.
            for (const char* format : {"(A5)", "(A,'1234')", "(A,9X)", "(T5,A)", "(T99999,A)"}) {
              EXPECT_EQ(write_formatted(10, format, "x"), 66) << format;
            }
            EXPECT_EQ(write_formatted(10, "(3X,A,T99)", "y"), 0);
          }),
      "abcd\n   y\n");
}

TEST(FormattedWrite, ItemsWithoutValuesTakeNoDescriptorAndMakeNoRecord) {
  const std::vector<int32_t> none, three = {1, 2, 3};
  EXPECT_EQ(written("(I2,I3)", none, 1, block(none), 2), " 1  2\n");
  EXPECT_EQ(written("(I2)", none), "\n");
  // Going back to the start of the format would begin a new record, so that has to wait for an
  // item that has a value.
  EXPECT_EQ(written("(I2)", 1, none), " 1\n");
  EXPECT_EQ(written("(2I2)", three, none), " 1 2\n 3\n");
  EXPECT_EQ(written("(I2,:,'x')", 1, none), " 1\n");
  EXPECT_EQ(written("()", none), "<105>");
  EXPECT_EQ(written_under(FOR_IO_STD_STYLE, "()", none), "\n");

  const Format format = "(I2)";
  EXPECT_EQ(written_by(iostat | FOR_IO_STD_STYLE,
                       [&](int32_t unit) {
                         FormattedStatement write = unit;
                         write.run(for_write_seq_fmt, Items(1, block(none)).more(), &format.desc);
                         return write.xmit(for_write_seq_fmt_xmit, Items());
                       }),
            " 1\n");
}

TEST(FormattedWrite, SectionsGoInArrayElementOrder) {
  const int32_t grid[] = {1, 2, 3, 4, 5, 6, 7, 8, 9};
  // The triples are lower bound, upper bound and stride, and the first dimension runs fastest.
  // From the 3, steps of -2 give 3 1, and steps of 3 in the second dimension give 6 4 and 9 7.
  EXPECT_EQ(written("(3I2)", section(grid + 2, {{1, 2, -2}, {0, 2, 3}})), " 3 1 6\n 4 9 7\n");
}

TEST(FormattedWrite, TheListMayBeSplitAtAnyItem) {
  const std::vector<int32_t> pair = {3, 4};
  int32_t five = 5, six = 6;
  const Item items[] = {1, 2, pair, five, six};
  for (const Format format :
       {"(I2)", "(3I2,'.')", "(*(I0,:,','))", "('a',2(I2,:,'b')/I1,T9,'c')"}) {
    const std::string expected = written(format, 1, 2, pair, five, six);
    // Bit i of splits ends a call before item i, and bit 5 ends one after the last item. With five
    // items that makes 64 ways, among them an empty first call and an empty last one.
    for (unsigned splits = 0; splits < 2 << std::size(items); ++splits) {
      std::vector<Items> calls(1);
      for (size_t i = 0; i <= std::size(items); ++i) {
        if (splits >> i & 1) calls.back().more(), calls.emplace_back();
        if (i < std::size(items)) calls.back().add(items[i]);
      }
      EXPECT_EQ(written_by(iostat,
                           [&](int32_t unit) {
                             FormattedStatement write = unit;
                             int32_t status = write.run(for_write_seq_fmt, calls[0], &format.desc);
                             for (size_t i = 1; i < calls.size(); ++i)
                               status |= write.xmit(for_write_seq_fmt_xmit, calls[i]);
                             return status;
                           }),
                expected)
          << format.desc.text << splits;
    }
  }
}

// The values under one repeated I descriptor are edited side by side. Each must come out as it
// would under a descriptor of its own, whatever ends the run: the last repeat, the end of a record
// or a file, a value of another kind or passed otherwise, an array, a field that overflows.
TEST(FormattedWrite, RepeatedIntegerFieldsAreEditedAsSingleOnes) {
  int32_t a = 7, b = -123456, c = INT32_MAX, low = INT32_MIN;
  int64_t wide = INT64_MIN;
  int16_t narrow = -5, narrow_end = INT16_MAX;
  int8_t tiny = INT8_MIN, tiny_end = INT8_MAX;
  int64_t wide_end = -98765432109;
  float real = 1.0f;
  const std::vector<int32_t> array = {1, -22, 333}, none;
  const int32_t grid[] = {1, 2, 3, 4, 5, 6};
  // Each format stands beside its repeats written out, and the two outputs are compared with each
  // other. An error or a row of asterisks is as good as a number here, as long as both have it.
  const std::pair<const char*, const char*> formats[] = {
      {"(4I12)", "(I12,I12,I12,I12)"},
      {"(SP,3I6.3)", "(SP,I6.3,I6.3,I6.3)"},
      {"(3I2)", "(I2,I2,I2)"},
      {"(T9,2I3,TL7,3I4)", "(T9,I3,I3,TL7,I4,I4,I4)"},
      {"(5X,2I3,3I0)", "(5X,I3,I3,I0,I0,I0)"},
  };
  const auto same_as_single = [&](auto&& write) {
    for (const auto& [repeated, single] : formats) {
      EXPECT_EQ(write(repeated), write(single)) << repeated;
    }
  };
  for (const for_io_stmt_flags flags : {for_io_stmt_flags{0}, FOR_IO_COERCE_TYPES}) {
    same_as_single([&](Format format) {
      // Ten values: (4I12) fills two records and stops after two fields of the third. The next
      // lists break a run with an int64_t, an int16_t, a real or an empty array.
      return written_under(flags, format, a, b, c, a, b, c, a, b, c, b) +
             written_under(flags, format, a, wide, narrow, b, real, c, 9, a) +
             written_under(flags, format, tiny, tiny_end, tiny, narrow_end, narrow, wide_end,
                           wide_end, wide, low, low) +
             written_under(flags, format, array, a, none, array, b, block(array), c) +
             written_under(flags, format, section(grid + 1, {{0, 2, 2}}), a, b);
    });
  }
  same_as_single([&](Format format) {
    // Two I12 fields take 24 of the 25 columns, so the third meets the limit in the middle of a
    // run.
    const Keys keys = {
        {FOR_KEY_FILE, "short.txt"}, {FOR_KEY_STATUS, "REPLACE"}, {FOR_KEY_RECL, 25}};
    EXPECT_EQ(open_unit(10, keys), 0);
    const int32_t status = write_formatted(Statement{10, iostat}, format, a, b, c, a);
    EXPECT_EQ(close_unit(10), 0);
    std::string file(30, '.');
    const int32_t internal =
        write_internal(Statement{.flags = iostat}, format, character_array(file, 15), b, c, a, b);
    return file_bytes("short.txt") + std::to_string(status) + file + std::to_string(internal);
  });
}

TEST(FormattedWrite, AsterisksAreReportedAtTheEndAndOtherErrorsAtOnce) {
  const Format format = "(I1)";
  FormattedStatement write = 10;
  // The 10 does not fit I1 and becomes an asterisk, but this call still returns 0; 63 comes from
  // the call that ends the list. In between, another statement on the unit is refused with 40 and
  // changes nothing.
  EXPECT_EQ(write.run(for_write_seq_fmt, Items(10).more(), &format.desc), 0);
  EXPECT_EQ(write_formatted(10, "(I1)", 1), 40);
  EXPECT_EQ(write.xmit(for_write_seq_fmt_xmit, Items(2)), 63);
  // 4.0 under I1 is an error that ends the statement at once. The 3 is already in its record, and
  // the call that follows returns 0 but writes nothing.
  EXPECT_EQ(write.run(for_write_seq_fmt, Items(3, 4.0).more(), &format.desc), 61);
  EXPECT_EQ(write.xmit(for_write_seq_fmt_xmit, Items(5)), 0);
  EXPECT_EQ(file_bytes("fort.10"), "*\n2\n3\n");
}

TEST(FormattedWrite, RefusedStatements) {
  support::make_file("old.txt", "");
  ASSERT_EQ(
      open_unit(11, {{FOR_KEY_FILE, "old.txt"}, {FOR_KEY_STATUS, "OLD"}, {FOR_KEY_ACTION, "READ"}}),
      0);
  ASSERT_EQ(open_unit(12, {{FOR_KEY_FORM, "UNFORMATTED"}}), 0);
  ASSERT_EQ(
      open_unit(13, {{FOR_KEY_ACCESS, "DIRECT"}, {FOR_KEY_FORM, "FORMATTED"}, {FOR_KEY_RECL, 4}}),
      0);
  // /dev/full can be opened, but a write to it fails for lack of space. Even the empty record of
  // () has a line end to write, hence 38.
  ASSERT_EQ(open_unit(14, {{FOR_KEY_FILE, "/dev/full"}, {FOR_KEY_STATUS, "OLD"}}), 0);
  EXPECT_EQ(write_formatted(11, "()"), 47);
  EXPECT_EQ(write_formatted(12, "()"), 31);
  EXPECT_EQ(write_formatted(13, "()"), 31);
  EXPECT_EQ(write_formatted(14, "()"), 38);
  EXPECT_EQ(read_formatted(12, "()"), 31);
  EXPECT_EQ(read_formatted(13, "()"), 31);
  EXPECT_EQ(write_formatted(Statement{15}.with({{FOR_KEY_POS, 1}}), "()"), 109);
  EXPECT_EQ(write_formatted(Statement{15, iostat | FOR_IO_ADVANCE}, "()", " NO"), 48);
  EXPECT_EQ(write_formatted(Statement{15}.with({{FOR_KEY_SIGN, "MINUS"}}), "()"), 116);
}

TEST(FormattedWrite, ModesOfAStatementEndWithIt) {
  EXPECT_EQ(
      file_after({{FOR_KEY_ROUND, "UP"}},
                 [] {
                   const Keys modes = {
                       {FOR_KEY_DECIMAL, "COMMA"}, {FOR_KEY_ROUND, "DOWN"}, {FOR_KEY_SIGN, "PLUS"}};
                   // 1.19 is cut down to +1,1 by the statement's modes and comes out as 1.2 under
                   // DP, SS and RN. The 1.11 of the next statement gives 1.2 just with the UP of
                   // the OPEN; to nearest it would be 1.1.
                   write_formatted(Statement{10}.with(modes), "(F5.1,DP,SS,RN,F5.1)", 1.19, 1.19);
                   write_formatted(10, "(F5.1)", 1.11);
                 }),
      " +1,1  1.2\n  1.2\n");
}

TEST(NonAdvancingWrite, TheNextStatementCountsColumnsFromWhereItBegins) {
  for (const char* buffered : {"YES", "NO"}) {
    EXPECT_EQ(file_after({{FOR_KEY_BUFFERED, buffered}},
                         [] {
                           EXPECT_EQ(write_partial(10, "(A/A,2X)", "a", "b"), 0);
                           // Columns count from the fourth of this record, where "b" and 2X left
                           // off. T2 places the asterisk, TL9 goes back no further than the start
                           // for the c, and T500 leaves 497 blanks after those two.
                           EXPECT_EQ(write_partial(10, "(T2,I1,TL9,A,T500)", 10, "c"), 63);
                           EXPECT_EQ(write_formatted(Statement{10, iostat | FOR_IO_ADVANCE}, "(A)",
                                                     "yes ", "d"),
                                     0);
                           EXPECT_EQ(write_partial(10, "(A)", "last"), 0);
                         }),
              "a\nb  c*" + std::string(497, ' ') + "d\nlast\n");
  }
}

TEST(NonAdvancingWrite, UnitsOnStandardOutputShareALine) {
  const auto child = support::run_child([] {
    write_partial(6, "(A)", "a");
    write_formatted(FOR_UNIT_PRINT, "(A,$)", "b");
    write_formatted(6, "(A)", "c");
  });
  EXPECT_EQ(child.out, "abc\n");
}

TEST(NonAdvancingWrite, UnderTheDosConventionsADollarKeepsTheRecord) {
  EXPECT_EQ(file_after(
                {{FOR_KEY_RECORDTYPE, "FIXED"}, {FOR_KEY_RECL, 4}},
                [] {
                  // Without the $ this would be two records, "a   " and "b   ".
                  write_formatted(10, "(A,$)", "a");
                  write_formatted(10, "(A)", "b");
                },
                FOR_IO_DOS_STYLE),
            "ab  ");
}

TEST(StreamWrite, GoesToThePositionAskedFor) {
  EXPECT_EQ(
      file_after(
          {{FOR_KEY_ACCESS, "STREAM"}, {FOR_KEY_FORM, "FORMATTED"}, {FOR_KEY_BUFFERED, "YES"}},
          [] {
            EXPECT_EQ(write_formatted(10, "(A)", "abc", "def"), 0);
            EXPECT_EQ(write_partial(10, "(A)", "gh"), 0);
            // The first two records take bytes 1 to 8 and "gh" 9 and 10, so X replaces the h.
            // Positions start at 1, and 0 is refused.
            EXPECT_EQ(write_formatted(Statement{10}.with({{FOR_KEY_POS, 10}}), "(A)", "X"), 0);
            EXPECT_EQ(write_formatted(Statement{10}.with({{FOR_KEY_POS, 0}}), "(A)", "Y"), 111);
          }),
      "abc\ndef\ngX\n");
}

TEST(FormattedRecords, EveryTypeIsWrittenAndReadBack) {
  struct Case {
    Keys keys;
    const char* bytes;
  };
  const Case cases[] = {
      {{}, "ab\ncd\n"},
      {{{FOR_KEY_RECORDTYPE, "STREAM_LF"}}, "ab\ncd\n"},
      {{{FOR_KEY_RECORDTYPE, "STREAM_CR"}}, "ab\rcd\r"},
      {{{FOR_KEY_RECORDTYPE, "STREAM_CRLF"}}, "ab\r\ncd\r\n"},
      {{{FOR_KEY_RECORDTYPE, "STREAM"}}, "abcd"},
      {{{FOR_KEY_CARRIAGECONTROL, "NONE"}}, "abcd"},
      {{{FOR_KEY_RECORDTYPE, "FIXED"}, {FOR_KEY_RECL, 4}}, "ab  cd  "},
      {{{FOR_KEY_RECORDTYPE, "FIXED"}, {FOR_KEY_RECL, 4}, {FOR_KEY_CARRIAGECONTROL, "LIST"}},
       "ab  \ncd  \n"},
  };
  // A copy, because the keys for reading are added to it. Each of the two array elements is two
  // characters long, so even "abcd" without record ends is read back in two parts.
  for (Case c : cases) {
    EXPECT_EQ(file_after(c.keys, [] { write_formatted(10, "(A)", "ab", "cd"); }), c.bytes);
    ASSERT_EQ(open_unit(10, c.keys.add({FOR_KEY_FILE, "out.txt"}).add({FOR_KEY_STATUS, "OLD"})), 0);
    std::string both = "????";
    EXPECT_EQ(read_formatted(10, "(A)", character_array(both, 2)), 0);
    EXPECT_EQ(both, "abcd") << c.bytes;
    EXPECT_EQ(read_formatted(10, "(A)", both), FOR_IOSTAT_END) << c.bytes;
    ASSERT_EQ(close_unit(10), 0);
  }
}

TEST(FormattedRecords, FortranCarriageControl) {
  struct Case {
    const char* format;
    const char* bytes;
    for_io_stmt_flags flags = 0;
  };
  // In the cases without flags the first character of a record gives the motion before it: a blank
  // a new line, 0 two, 1 a new page, + none. The carriage return comes at the end of the record,
  // and $ leaves it off. The very first record needs one line feed less, so '0K' gives a single
  // one.
  const Case cases[] = {
      {"(' K'/'0L'/'+M'/'$N')", "K\r\n\nL\rM\r\nN\n"},
      {"('0K'/'1L'//'xM')", "\nK\r\fL\r\n\r\nM\r\n"},
      {"(' K',$/'+L',$/'+M')", "KLM\r\n"},
      {"(T3,'K')", " K\r\n"},
      {"('0K'/'1L')", "\r\nK\r\n\f\r \rL\r\n", FOR_IO_DOS_STYLE},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(file_after(
                  {{FOR_KEY_CARRIAGECONTROL, "FORTRAN"}}, [&] { write_formatted(10, c.format); },
                  c.flags),
              c.bytes)
        << c.format;
  }
}

}  // namespace
