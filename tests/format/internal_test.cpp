// Formatted READ and WRITE on internal files, ENCODE and DECODE.
#include <gmock/gmock.h>
#include <sys/mman.h>
#include <unistd.h>

#include "support/formatted.h"
#include "tavrun/list_io.h"

namespace {

using namespace fortran;

// `plain` keeps the default flags of a Statement; `errors_only` replaces them with the single one
// for errors.
const Statement plain, errors_only = {.flags = FOR_IO_TAKES_ERRORS};

// A WRITE of 1 and 2 by `format`, the file that it leaves and its IOSTAT.
struct WriteCase {
  const char* format;
  // Starts as dots, so a dot that is left marks a place the statement did not touch.
  const char* file;
  int32_t status;
};

// The file is three records of four characters. A record that is reached is filled with blanks,
// even if the field meant for it fails, as with I6. Moving past the end with 9X or T99 is no error
// as long as nothing is written there. The last slash of "(I1//I1/)" asks for a fourth record and
// gives 27.
TEST(InternalWrite, FillsTheRecordsThatItReachesEvenIfItFails) {
  const WriteCase cases[] = {
      {"(2I1,$)", "12  ........", 0},           {"(I2)", " 1   2  ....", 0},
      {"(I1,9X/T99,T4,I1)", "1      2....", 0}, {"(I1//I1/)", "1       2   ", 27},
      {"(I1/I6)", "1       ....", 66},          {"(I1,T2000000000,I1)", "1   ........", 66},
      {"(I2,I3)", " 1  ........", 66},
  };
  for (const WriteCase& c : cases) {
    std::string file(12, '.');
    EXPECT_EQ(write_internal(errors_only, c.format, character_array(file, 4), 1, 2), c.status)
        << c.format;
    EXPECT_EQ(file, c.file) << c.format;
  }
}

// A scalar file is opened and given back on a shorter road than an array; an error must still
// leave it as far as the statement reached, and leave the block fit for the next statement.
TEST(InternalWrite, AScalarFileKeepsWhatAFailingStatementWrote) {
  // The file is one record of six characters. I2 alone needs a second record for the 2 and gives
  // 27. I3 and I4 need seven columns, so the 1 stays and the status is 66. Under SP the 2 is "+2",
  // too wide for I1, and leaves a star.
  const WriteCase cases[] = {
      {"(I2)", " 1    ", 27},       {"(I2,I3)", " 1  2 ", 0},   {"(I3,I4)", "  1   ", 66},
      {"(I1,T9,I1)", "1     ", 66}, {"(I1,I1,A)", "12    ", 0}, {"(I1,SP,I1)", "1*    ", 63},
      {"(2I3,$)", "  1  2", 0},
  };
  for (const WriteCase& c : cases) {
    std::string file(6, '.');
    EXPECT_EQ(write_internal(errors_only, c.format, file, 1, 2), c.status) << c.format;
    EXPECT_EQ(file, c.file) << c.format;
    // A further statement right after each outcome, failures included, must work and blank out all
    // that the one before it left.
    EXPECT_EQ(write_internal(plain, "(I0)", file, -7), 0);
    EXPECT_EQ(file, "-7    ") << "after " << c.format;
  }
}

TEST(InternalWrite, ASubstringOfNegativeLengthIsEmpty) {
  std::string file = "abcde";
  // The length is -3 kept in an unsigned slot, which would be enormous if it were not taken as
  // signed.
  const Item empty(FOR_TYPE_CHARACTER, FOR_PASS_STRING, {uint64_t(-3), slot(file.data())});
  EXPECT_EQ(write_internal(plain, "('<',A,'>')", file, empty), 0);
  EXPECT_EQ(file, "<>   ");
}

TEST(InternalWrite, AnItemMayOverlapTheFile) {
  std::string file = "abcde";
  // The item is the first three characters of the file itself. The "<" goes where its "a" stands,
  // so writing straight into the file would spoil the item before it is read.
  EXPECT_EQ(write_internal(plain, "('<',A,'>')", file, std::string_view(file).substr(0, 3)), 0);
  EXPECT_EQ(file, "<abc>");
}

// A short record is moved without a call, in pieces that overlap; every length must still come
// and go whole, and a record from an array as well as a scalar.
TEST(InternalFiles, RecordsOfEveryLengthAreCopiedWhole) {
  for (size_t length = 0; length <= 70; ++length) {
    std::string text(length, ' ');
    // The letters shift by six after every 26, so characters 26 apart differ as well and a piece
    // copied from the wrong place shows.
    for (size_t i = 0; i < length; ++i) text[i] = char('A' + i % 26 + (i / 26) * 6);
    std::string file(length, '.'), records(2 * length, '.');
    EXPECT_EQ(write_internal(plain, "(A)", file, text), 0);
    EXPECT_EQ(file, text) << length;
    if (length != 0) {
      // The second record must start right after the first and be blank after its "z". Length 0 is
      // left out, since "z" would not fit.
      EXPECT_EQ(write_internal(plain, "(A/A)", character_array(records, length), text, "z"), 0);
      EXPECT_EQ(records, text + "z" + std::string(length - 1, ' ')) << length;
    }
    // A file of no characters has no room for the "z", hence 66.
    EXPECT_EQ(write_internal(plain, "(A)", file, "z"), length == 0 ? 66 : 0);
    EXPECT_EQ(file, length == 0 ? "" : "z" + std::string(length - 1, ' ')) << length;

    std::string back(length, '.');
    EXPECT_EQ(read_internal(plain, "(A)", text, back), 0);
    EXPECT_EQ(back, text) << length;
  }
}

TEST(InternalFiles, StatementsNest) {
  std::string outer = "......", inner = "..";
  const Format format = "(I2,A,I2)";
  FormattedStatement write = plain;
  // `more()` leaves the statement open, so the next one starts and ends in the middle of it. Its
  // result, "FF", then becomes an item of the outer statement.
  EXPECT_EQ(write.run_internal(for_write_int_fmt, Items(outer, 1).more(), &format.desc), 0);
  EXPECT_EQ(write_internal(plain, "(Z2)", inner, 255), 0);
  EXPECT_EQ(write.xmit(for_write_int_fmt_xmit, Items(inner, 2)), 0);
  EXPECT_EQ(outer, " 1FF 2");

  int32_t a = 0, b = 0;
  FormattedStatement read = plain;
  EXPECT_EQ(read.run_internal(for_read_int_fmt, Items(outer, a).more(), &format.desc), 0);
  EXPECT_EQ(read.xmit(for_read_int_fmt_xmit, Items(inner, b)), 0);
  EXPECT_EQ(std::pair(a, b), std::pair(1, 2));
}

// The file is two records of two characters, so the third value finds none and keeps its 0. An
// array of no records ends a read at once, even with a format that has no descriptors, while the
// write to it returns 0.
TEST(InternalFiles, EndWithTheirLastRecord) {
  const std::string file = "1 2 ", none;
  std::vector<int32_t> values(3);
  EXPECT_EQ(read_internal(plain, "(I3)", character_array(file, 2), values), FOR_IOSTAT_END);
  EXPECT_THAT(values, testing::ElementsAre(1, 2, 0));
  EXPECT_EQ(read_internal(plain, "()", character_array(none, 2)), FOR_IOSTAT_END);
  EXPECT_EQ(write_internal(plain, "(I1)", character_array(none, 2), 1), 0);
}

TEST(InternalRead, TakesBlankAndPadFromItsStatement) {
  int32_t n = 0;
  EXPECT_EQ(read_internal(Statement{}.with({{FOR_KEY_BLANK, "ZERO"}}), "(I3)", "1 2", n), 0);
  EXPECT_EQ(n, 102);
  Statement standard = {.flags = iostat | FOR_IO_STD_STYLE};
  EXPECT_EQ(read_internal(standard, "(I3)", "1", n), 0);
  // With PAD=NO the one character is not filled up to the three of the field, and the read fails.
  EXPECT_EQ(read_internal(standard.with({{FOR_KEY_PAD, "NO"}}), "(I3)", "1", n), 67);
}

TEST(InternalRead, TakesTheRecordsOfASectionInArrayElementOrder) {
  // CHARACTER(2) :: A(3,2), read as A(3:1:-2,:).
  const std::string storage = " 1 2 3 4 5 6";
  // The values are the rank, the address of the first element, the length of an element, then
  // lower bound, upper bound and stride in bytes for each dimension. From offset 4 the strides -4
  // and 6 lead to offsets 4, 0, 10 and 6, which hold 3, 1, 6 and 4.
  const Item file(FOR_TYPE_CHARACTER, FOR_PASS_SIZED_ARRAY,
                  {2, slot(&storage[4]), 2, 1, 2, uint64_t(-4), 1, 2, 6});
  std::vector<int32_t> values(4);
  EXPECT_EQ(read_internal(plain, "(I2)", file, values), 0);
  EXPECT_THAT(values, testing::ElementsAre(3, 1, 6, 4));
}

// The records after the first lie on a page that may not be read.
TEST(InternalRead, LeavesTheRecordsThatItDoesNotReachAlone) {
  const size_t page = sysconf(_SC_PAGESIZE), length = 16;
  void* pages = mmap(nullptr, 2 * page, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  ASSERT_NE(pages, MAP_FAILED);
  const std::string_view two_pages(static_cast<char*>(pages), 2 * page);
  // Two records end exactly where the first page does.
  const size_t first = page - 2 * length;
  std::memcpy(static_cast<char*>(pages) + first, "   12           3,              ", 2 * length);
  // The text has to be in place before this. From here on, touching a third record stops the
  // program.
  ASSERT_EQ(mprotect(static_cast<char*>(pages) + page, page, PROT_NONE), 0);
  // Claims a whole page of records, though just two can be read.
  const Item file(FOR_TYPE_CHARACTER, FOR_PASS_SIZED_ARRAY,
                  {1, slot(&two_pages[first]), length, 1, page / length, length});
  int32_t i = 0, j = 0;
  EXPECT_EQ(read_internal(plain, "(I5/I2)", file, i, j), 0);
  EXPECT_EQ(std::pair(i, j), std::pair(12, 3));
  // The list-directed read takes its second value from the second record and must go no further
  // either.
  EXPECT_EQ(Statement{}.run_internal(for_read_int_lis, Items(file, i, j)), 0);
  EXPECT_EQ(std::pair(i, j), std::pair(12, 3));
  munmap(pages, 2 * page);
}

// BLANK=ZERO makes the padding of a short record zeros, however wide the field.
TEST(InternalRead, PaddingOfAWideFieldCountsAsZeros) {
  struct Case {
    const char* format;
    const char* text;
    double value;
    int32_t status;
  };
  // "1" under F6.2 becomes 100000, with two decimals 1000. In "2E-0" the zeros lengthen the
  // exponent, which remains 0, and the nine decimals make it 2e-9. "1E-1" gets an exponent so far
  // below zero that the result is 0, without an error, whereas "1E1" overflows with 64.
  const Case cases[] = {
      {"(BZ,F6.2)", "1", 1000, 0},
      {"(BZ,F1000000.0)", "-1.5", -1.5, 0},
      {"(BZ,E1000000.9)", "2E-0", 2e-9, 0},
      {"(BZ,F1000000.0)", "0", 0, 0},
      {"(BZ,F1000000.0)", "1E-1", 0, 0},
      {"(BZ,127P,F1000000.255)", "1", HUGE_VAL, 64},
      {"(BZ,F1000000.0)", "1E1", HUGE_VAL, 64},
  };
  // FOR_IO_STD_STYLE makes the columns missing from a short record count as blanks, which BZ then
  // turns into zeros.
  const Statement padded = {.flags = iostat | FOR_IO_STD_STYLE};
  for (const Case& c : cases) {
    double x = -1;
    EXPECT_EQ(read_internal(padded, c.format, c.text, x), c.status) << c.format << c.text;
    if (c.status == 0) {
      EXPECT_EQ(x, c.value) << c.format << c.text;
    }
  }
  int32_t n = -1;
  EXPECT_EQ(read_internal(padded, "(BZ,I1000000)", "0", n), 0);
  EXPECT_EQ(n, 0);
  // The 7 is followed by 999,999 zeros and overflows, while a 0 with as many stays 0.
  EXPECT_EQ(read_internal(padded, "(BZ,I1000000)", "7", n), 64);
  EXPECT_EQ(read_internal(padded, "(BZ,Z1000000)", "0", n), 0);
  EXPECT_EQ(n, 0);
}

TEST(InternalFiles, EncodeAndDecodeTakeBytesAsOneRecordAndMessagesNameThem) {
  std::vector<int8_t> bytes(3);
  int32_t n = 0;
  EXPECT_EQ(write_internal(plain, "(I3)", block(bytes), 42), 0);
  EXPECT_EQ(read_internal(plain, "(I3)", block(bytes), n), 0);
  EXPECT_EQ(n, 42);

  std::string message(80, ' '), text = "x";
  // Every statement made with `told` puts its message into the same string.
  const Statement told = Statement{}.with({{FOR_KEY_IOMSG, message}});
  auto expect_name = [&](int32_t status, const std::string& name) {
    EXPECT_GT(status, 0);
    // The message is filled up with blanks, so the two after the name show that the name ends
    // there. The status is an argument, so its statement has already run when this looks at the
    // message.
    EXPECT_THAT(message, testing::HasSubstr("unit -5, file " + name + "  "));
  };
  // Each statement fails for a simple reason, such as four columns in three bytes. The name
  // depends on whether the file is a block of bytes or a character variable, and on the direction.
  expect_name(write_internal(told, "(I4)", block(bytes), n), "ENCODE");
  expect_name(read_internal(told, "(F3.0)", block(bytes), n), "DECODE");
  expect_name(read_internal(told, "(I1)", text, n), "Internal Formatted Read");
  expect_name(write_internal(told, "(I4)", text, n), "Internal Formatted Write");
}

}  // namespace
