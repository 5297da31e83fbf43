// Formatted READ and WRITE on internal files, ENCODE and DECODE.
#include <gmock/gmock.h>

#include "support/formatted.h"

namespace {

using namespace fortran;

const Statement plain, errors_only = {.flags = FOR_IO_TAKES_ERRORS};

TEST(InternalWrite, FillsTheRecordsThatItReachesEvenIfItFails) {
  struct Case {
    const char* format;
    const char* file;
    int32_t status;
  };
  const Case cases[] = {
      {"(2I1,$)", "12  ........", 0},           {"(I2)", " 1   2  ....", 0},
      {"(I1,9X/T99,T4,I1)", "1      2....", 0}, {"(I1//I1/)", "1       2   ", 27},
      {"(I1/I6)", "1       ....", 66},          {"(I1,T2000000000,I1)", "1   ........", 66},
  };
  for (const Case& c : cases) {
    std::string file(12, '.');
    EXPECT_EQ(write_internal(errors_only, c.format, character_array(file, 4), 1, 2), c.status)
        << c.format;
    EXPECT_EQ(file, c.file) << c.format;
  }
}

TEST(InternalWrite, AnItemMayOverlapTheFile) {
  std::string file = "abcde";
  EXPECT_EQ(write_internal(plain, "('<',A,'>')", file, std::string_view(file).substr(0, 3)), 0);
  EXPECT_EQ(file, "<abc>");
}

TEST(InternalFiles, StatementsNest) {
  std::string outer = "......", inner = "..";
  const Format format = "(I2,A,I2)";
  FormattedStatement write = plain;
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
  EXPECT_EQ(read_internal(standard.with({{FOR_KEY_PAD, "NO"}}), "(I3)", "1", n), 67);
}

TEST(InternalFiles, EncodeAndDecodeTakeBytesAsOneRecordAndMessagesNameThem) {
  std::vector<int8_t> bytes(3);
  int32_t n = 0;
  EXPECT_EQ(write_internal(plain, "(I3)", block(bytes), 42), 0);
  EXPECT_EQ(read_internal(plain, "(I3)", block(bytes), n), 0);
  EXPECT_EQ(n, 42);

  std::string message(80, ' '), text = "x";
  const Statement told = Statement{}.with({{FOR_KEY_IOMSG, message}});
  auto expect_name = [&](int32_t status, const std::string& name) {
    EXPECT_GT(status, 0);
    EXPECT_THAT(message, testing::HasSubstr("unit -5, file " + name + "  "));
  };
  expect_name(write_internal(told, "(I4)", block(bytes), n), "ENCODE");
  expect_name(read_internal(told, "(F3.0)", block(bytes), n), "DECODE");
  expect_name(read_internal(told, "(I1)", text, n), "Internal Formatted Read");
  expect_name(write_internal(told, "(I4)", text, n), "Internal Formatted Write");
}

}  // namespace
