// The command line and the environment.
#include "tavrun/command_line.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "tavrun/program.h"

namespace {

// The value, the length and the status.
using Answer = std::tuple<std::string, int32_t, int32_t>;

// The text starts as '?' and both numbers as 99, so whatever the routine leaves unwritten shows up
// in the comparison with the expected Answer.
template <typename Call>
Answer answer_of(size_t size, Call call) {
  std::vector<char> value(size, '?');
  int32_t length = 99, status = 99;
  call(value.data(), &length, &status);
  // Every result is absent here while the size is still passed on by the lambda; the call passes
  // by returning at all.
  call(nullptr, nullptr, nullptr);
  return {{value.begin(), value.end()}, length, status};
}

// A size of 0 stands for an absent variable.
Answer command_argument(int32_t number, size_t size) {
  return answer_of(size, [=](auto... results) { for_getcmd_arg(&number, results..., size); });
}

Answer command(size_t size) {
  return answer_of(size, [=](auto... results) { for_get_command(results..., size); });
}

// The name goes over as a pointer and a length, so a view need not end where its characters do. A
// null `trim` stands for an absent argument.
Answer variable(std::string_view name, size_t size, const int32_t* trim = nullptr) {
  return answer_of(
      size, [=](auto... results) { for_getenv(name.data(), results..., trim, name.size(), size); });
}

void start_with(std::vector<const char*> arguments) {
  // for__a_argv keeps pointing into this vector after the return, so the vector has to be static.
  // A later call replaces it and both globals together.
  static std::vector<const char*> kept;
  kept = std::move(arguments);
  for__l_argc = int32_t(kept.size());
  for__a_argv = const_cast<char**>(kept.data());
}

// start_with leaves its globals set, so this test needs a process in which it has not run yet. The
// count of -1 is zero arguments less one for the program name.
TEST(CommandLine, IsEmptyBeforeStartUp) {
  EXPECT_EQ(for_iargc(), -1);
  EXPECT_EQ(command(3), Answer("   ", 0, 1));
  EXPECT_EQ(command_argument(0, 3), Answer("   ", 0, 1));
}

TEST(CommandLine, ArgumentsAreCountedCutAndPadded) {
  start_with({"prog", "", "abcdef"});
  for (auto count : {for_nargs, nargs_}) EXPECT_EQ(count(), 3);
  // These four leave out the program name, so three entries count as 2.
  for (auto count : {for_iargc, iargc_, iarg_, numarg_}) EXPECT_EQ(count(), 2);
  EXPECT_EQ(command_argument(0, 4), Answer("prog", 4, 0));
  // An empty argument that exists has status 0; a number past the last one, or below 0, gives the
  // same blanks but status 1.
  EXPECT_EQ(command_argument(1, 2), Answer("  ", 0, 0));
  EXPECT_EQ(command_argument(2, 3), Answer("abc", 6, -1));
  // With no room at all the value counts as not asked for: the length is still 6, but the status
  // is 0 and not the -1 of a cut value.
  EXPECT_EQ(command_argument(2, 0), Answer("", 6, 0));
  EXPECT_EQ(command_argument(3, 2), Answer("  ", 0, 1));
  EXPECT_EQ(command_argument(-1, 2), Answer("  ", 0, 1));
}

TEST(CommandLine, GetargGivesTheWholeLengthAsItsStatus) {
  start_with({"prog", "abcdef"});
  const std::tuple<int32_t, const char*, int> cases[] = {
      {0, "prog ", 4}, {1, "abcde", 6}, {2, "     ", -1}, {-1, "     ", -1}};
  for (auto [n, text, expected_status] : cases) {
    std::string wide = "?????", narrow = wide, plain = wide;
    int32_t status = 99;
    // The third element is a guard: a 32-bit store through the status pointer would spill into it
    // and change its 99.
    int16_t n_and_status[] = {int16_t(n), 99, 99};
    for_getarg(&n, wide.data(), &status, 5);
    for_getarg_i2(&n_and_status[0], narrow.data(), &n_and_status[1], 5);
    getarg_(&n, plain.data(), 5);
    EXPECT_EQ(std::tie(wide, narrow, plain), std::tuple(text, text, text));
    EXPECT_EQ(status, expected_status);
    EXPECT_EQ(n_and_status[1], expected_status);
    EXPECT_EQ(n_and_status[2], 99);
  }
}

TEST(CommandLine, TheCommandIsItsArgumentsJoinedByBlanks) {
  start_with({"prog", "a", "bc"});
  for (size_t size = 1; size <= 11; ++size) {
    // "prog a bc" has 9 characters, and the literal adds two blanks. Its first `size` characters
    // are thus the cut text up to size 8, the exact text at 9 and the padded text at 10 and 11.
    EXPECT_EQ(command(size), Answer(std::string("prog a bc  ", size), 9, size < 9 ? -1 : 0));
  }
  EXPECT_EQ(command(0), Answer("", 9, 0));
  // One null argument makes the whole command unavailable; even "prog" is not given.
  start_with({"prog", nullptr});
  EXPECT_EQ(command(3), Answer("   ", 0, 1));
}

TEST(EnvironmentVariable, TheNameIsTrimmedUnlessTheCallerSaysNot) {
  setenv("COLOUR", "green", 1);
  setenv("NOTHING", "", 1);
  const int32_t yes = 1, no = 2;
  EXPECT_EQ(variable("COLOUR  ", 7), Answer("green  ", 5, 0));
  EXPECT_EQ(variable("COLOUR  ", 3, &yes), Answer("gre", 5, -1));
  // A `trim` of 2 counts as false although it is not zero, so the two blanks stay in the name and
  // nothing matches.
  EXPECT_EQ(variable("COLOUR  ", 3, &no), Answer("   ", 0, 1));
  // The view covers the first six letters of "COLOURS", so the variable is found only if the
  // length is obeyed.
  EXPECT_EQ(variable({"COLOURS", 6}, 0, &no), Answer("", 5, 0));
  EXPECT_EQ(variable("NOTHING", 2), Answer("  ", 0, 0));
  EXPECT_EQ(variable("  ", 2), Answer("  ", 0, 1));
}

}  // namespace
