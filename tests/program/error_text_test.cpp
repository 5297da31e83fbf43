// GERROR, PERROR and for_errmsg.
#include "tavrun/error_text.h"

#include <gmock/gmock.h>

#include "support/child.h"
#include "support/formatted.h"
#include "tavrun/errsns.h"

namespace {

using namespace fortran;
using testing::MatchesRegex;

// The '?' filling shows up in the result wherever the routine leaves a character unwritten.
std::string gerror(int32_t length = 200) {
  std::string text(length, '?');
  for_gerror_(text.data(), length);
  return text;
}

TEST(Gerror, TellsOfTheLastCondition) {
  // Expects that nothing has failed in this process yet: without a condition to tell of, the text
  // is blank.
  EXPECT_EQ(gerror(3), "   ");

  ASSERT_EQ(open_unit(10, {{FOR_KEY_FILE, "data.txt"}, {FOR_KEY_STATUS, "OLD"}}), 29);
  EXPECT_THAT(gerror(), MatchesRegex("No such file or directory +"));

  ASSERT_EQ(open_unit(10, {{FOR_KEY_FILE, "data.txt"}}), 0);
  ASSERT_EQ(read_formatted(10, "()"), FOR_IOSTAT_END);
  EXPECT_THAT(gerror(), MatchesRegex("end-of-file during read, unit 10, file .*data.txt +"));
  EXPECT_EQ(gerror(6), "end-of");

  // The unit is still connected to data.txt, so the refused change of ACCESS is reported with that
  // file's name.
  ASSERT_EQ(open_unit(10, {{FOR_KEY_ACCESS, "STREAM"}}), 104);
  EXPECT_THAT(gerror(), MatchesRegex("incorrect ACCESS.* unit 10, file .*data.txt +"));
}

TEST(Gerror, TheInnerFormPadsWithNulBytes) {
  // The message has 27 characters, which leaves two NUL bytes in a variable of 29.
  for_errsns_load(41, 9999, 0, 77, 0);
  std::string text(29, '?');
  for_gerror_i(text.data(), 29);
  EXPECT_EQ(text, std::string("insufficient virtual memory\0\0", 29));
}

TEST(Perror, WritesOneRecordToStandardError) {
  const auto child = support::run_child([] {
    for_errsns_load(24, 0, 0, 77, 0);
    // The name ends at the NUL byte although the length says 11. An empty name drops the colon
    // too, but not the leading blank.
    for_perror_("myprog\0rest", 11);
    for_perror_("", 0);
  });
  const std::string text = "end-of-file during read, unit 77, file\n";
  EXPECT_EQ(child.err, " myprog: " + text + " " + text);
}

TEST(Errmsg, FormatsAnyMessageIntoAVariable) {
  std::string text(42, '?');
  for_errmsg(24, text.data(), text.size(), 7, "x");
  EXPECT_EQ(text, "end-of-file during read, unit 7, file x   ");
  for_errmsg(41, text.data(), 5);
  // Five bytes are written, "insuf"; the "f-" behind them is left from "end-of-file" of the call
  // before.
  EXPECT_EQ(text.substr(0, 7), "insuff-");
}

}  // namespace
