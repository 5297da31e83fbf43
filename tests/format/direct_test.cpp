// Formatted direct access, and REWRITE.
#include <gtest/gtest.h>

#include "support/formatted.h"

namespace {

using namespace fortran;

// Opens d.txt on unit 10 with records of four characters. The caller's keys come first and the
// fixed ones after them. REPLACE makes each case start from an empty file.
void open_direct(Keys keys = {}, for_io_stmt_flags flags = 0) {
  keys.add({FOR_KEY_FILE, "d.txt"})
      .add({FOR_KEY_STATUS, "REPLACE"})
      .add({FOR_KEY_ACCESS, "DIRECT"});
  keys.add({FOR_KEY_FORM, "FORMATTED"}).add({FOR_KEY_RECL, 4});
  ASSERT_EQ(open_unit(10, keys, iostat | flags), 0);
}

// Closes the unit before looking at the bytes, so that records still held in a buffer are in the
// file.
std::string closed_file() {
  EXPECT_EQ(close_unit(10), 0);
  return support::file_bytes("d.txt");
}

int32_t rewrite(int32_t unit, Format format, const Items& items) {
  return FormattedStatement(unit).run(for_rewrite_fmt, items, &format.desc);
}

TEST(FormattedDirect, SlashesAndReversionGoOnToTheNextRecords) {
  for (const char* buffered : {"YES", "NO"}) {
    int32_t next = 0, a = 0, b = 0, c = 0;
    open_direct({{FOR_KEY_BUFFERED, buffered}, {FOR_KEY_ASSOCIATEVARIABLE, next}});
    // Record 2 gets 1111, the slash leads to record 3 for " 2", and reversion puts 3333 into
    // record 4. The format then runs on to the next I1 and so passes the slash again, which begins
    // record 5. That is why `next` is 6.
    EXPECT_EQ(write_formatted_at(10, 2, "(I4/1X,I1)", 1111, 2, 3333), 0);
    EXPECT_EQ(next, 6);
    EXPECT_EQ(write_formatted_at(10, 5, "(I1)", 4), 0);
    EXPECT_EQ(write_formatted_at(10, 1, "(T4,I1)", 5), 0);

    const Format format = "(I9:/I2)";
    FormattedStatement read = 10;
    // I9 is wider than the record and still gives 5 from "   5". The second part goes on with
    // record 2, where I2 takes 11 of 1111, then reverts to record 3 for 2. With no items left, the
    // colon stops the format before its slash, so `next` is 4 and not 5.
    EXPECT_EQ(read.run(for_read_dir_fmt, Items(a).more(), int64_t{1}, &format.desc), 0);
    EXPECT_EQ(read.xmit(for_read_dir_fmt_xmit, Items(b, c)), 0);
    EXPECT_EQ(std::tuple(a, b, c, next), std::tuple(5, 11, 2, 4));
    EXPECT_EQ(closed_file(), "   51111 2  33334   ");
  }
}

TEST(FormattedDirect, Errors) {
  int32_t n = 0;
  open_direct({{FOR_KEY_MAXREC, 10}, {FOR_KEY_PAD, "NO"}}, FOR_IO_STD_STYLE);
  // One digit and 3X fill the four columns exactly. Each format in the loop below needs a fifth.
  EXPECT_EQ(write_formatted_at(10, 1, "(I1,3X)", 1), 0);
  for (const char* format : {"(I5)", "(I1,4X)", "(T5,I1)", "(I1,'1234')"}) {
    EXPECT_EQ(write_formatted_at(10, 1, format, 2), 66) << format;
  }
  // Record 0 and record 11, one past MAXREC, are out of range. Record 10 is within it but was
  // never written, which is a different status.
  EXPECT_EQ(write_formatted_at(10, 0, "()"), 25);
  EXPECT_EQ(read_formatted_at(10, 11, "()"), 25);
  EXPECT_EQ(read_formatted_at(10, 10, "()"), 36);
  EXPECT_EQ(read_formatted_at(10, 1, "(I5)", n), 67);
  // The four failed writes of 2 to record 1 have left the 1 in place.
  EXPECT_EQ(closed_file(), "1   ");

  ASSERT_EQ(open_unit(11, {}), 0);
  EXPECT_EQ(write_formatted_at(11, 1, "()"), 554);
  EXPECT_EQ(read_formatted_at(11, 1, "()"), 554);
}

// The bytes that two records, "abcd" and " e", take in the file. Under LIST a newline replaces the
// last byte of the second, while the full first record has none. Under FORTRAN the `$` takes the
// place of the leading blank. DOS style adds two bytes after each record, and RELATIVE one before
// each.
TEST(FormattedDirect, RecordLayouts) {
  struct Case {
    Keys keys;
    for_io_stmt_flags flags;
    const char* bytes;
  };
  const Case cases[] = {
      {{{FOR_KEY_CARRIAGECONTROL, "LIST"}}, 0, "abcd e \n"},
      {{{FOR_KEY_CARRIAGECONTROL, "FORTRAN"}}, 0, "abcd$e  "},
      {{}, FOR_IO_DOS_STYLE, "abcd\r\n e  \r\n"},
      {{{FOR_KEY_ORGANIZATION, "RELATIVE"}}, FOR_IO_COMPAT_DEFAULTS, " abcd  e  "},
  };
  for (const Case& c : cases) {
    open_direct(c.keys, c.flags);
    EXPECT_EQ(write_formatted_at(10, 1, "(A/A,$)", "abcd", " e"), 0);
    // One character longer than the record: the fifth must be a blank and not the byte that
    // follows in the file.
    std::string text = "?????";
    EXPECT_EQ(read_formatted_at(10, 1, "(A)", text), 0);
    EXPECT_EQ(text, "abcd ");
    EXPECT_EQ(closed_file(), c.bytes);
  }
}

TEST(FormattedRewrite, ReplacesTheRecordLastReadOrWritten) {
  for (const char* buffered : {"YES", "NO"}) {
    open_direct({{FOR_KEY_BUFFERED, buffered}});
    EXPECT_EQ(write_formatted_at(10, 1, "(I4)", 1, 2, 3), 0);
    // The write before it ended on record 3, so that is the one replaced.
    EXPECT_EQ(rewrite(10, "(A)", Items("c")), 0);
    EXPECT_EQ(read_formatted_at(10, 2, "()"), 0);
    // The unfinished format fails, yet record 2, which was just read, stays the one that the next
    // REWRITE replaces with "ab".
    EXPECT_EQ(rewrite(10, "(A", Items("x")), 62);

    const Format format = "(2A)";
    FormattedStatement statement = 10;
    EXPECT_EQ(statement.run(for_rewrite_fmt, Items("a").more(), &format.desc), 0);
    EXPECT_EQ(statement.xmit(for_rewrite_fmt_xmit, Items("b")), 0);
    EXPECT_EQ(closed_file(), "   1ab  c   ");
  }
  EXPECT_EQ(rewrite(11, "()", Items()), 53);
  ASSERT_EQ(open_unit(11, {}), 0);
  EXPECT_EQ(rewrite(11, "()", Items()), 31);
}

}  // namespace
