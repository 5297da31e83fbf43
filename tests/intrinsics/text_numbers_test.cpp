// INUM to QNUM.
#include "tavrun/text_numbers.h"

#include <gtest/gtest.h>

#include "support/reports.h"

namespace {

TEST(TextNumbers, ReadOneFieldWithoutItsTrailingBlanks) {
  EXPECT_EQ(for_inum("  42  ", 6), 42);
  EXPECT_EQ(for_inum("   ", 3), 0);
  EXPECT_EQ(for_jnum("", 0), 0);
  // The length of 7 leaves out the x, and the blank inside the number is skipped.
  EXPECT_EQ(for_jnum("-70 000x", 7), -70000);
  EXPECT_EQ(for_knum("9000000000", 10), 9'000'000'000);
  EXPECT_EQ(for_rnum(" 15  ", 5), 15.0f);
  EXPECT_EQ(for_dnum("1D-1", 4), 0.1);
  // This holds only if the text is converted in quad precision, as 0.1 read as a double differs
  // from it.
  EXPECT_TRUE(for_qnum("0.1", 3) == __float128(1) / 10);
}

TEST(TextNumbers, BadTextEndsTheProgram) {
  // The call ends its process, so it runs in a child, whose error output is compared whole and
  // must therefore contain no traceback.
  auto report = [](auto call) {
    return support::run_child(call, support::without_tracebacks()).err;
  };
  EXPECT_EQ(report([] { for_jnum("4X", 2); }), "vostra: severe (545): invalid INTEGER\n");
  EXPECT_EQ(report([] { for_inum("32768", 5); }), "vostra: severe (545): invalid INTEGER\n");
  EXPECT_EQ(report([] { for_rnum("1.2.3", 5); }), "vostra: severe (547): invalid REAL\n");
}

}  // namespace
