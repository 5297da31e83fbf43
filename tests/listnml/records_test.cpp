// List-directed and namelist statements where a record is not theirs from start to end: behind
// non-advancing I/O, and in a file without records.
#include <gtest/gtest.h>

#include <cstdio>
#include <numeric>
#include <string>

#include "support/child.h"
#include "support/formatted.h"
#include "support/namelist.h"
#include "tavrun/list_io.h"

namespace {

using namespace fortran;
using std::string;
using std::vector;

constexpr int32_t unit = 10;
const Keys stream_access = {{FOR_KEY_ACCESS, "STREAM"}, {FOR_KEY_FORM, "FORMATTED"}};
const Keys no_records = {{FOR_KEY_RECORDTYPE, "STREAM"}};
// List-directed output of the integer 1 as these tests expect it: eleven blanks and the digit,
// twelve columns in all.
const string one = "           1";

// The file is made first because STATUS OLD needs one that exists. A failing ASSERT returns from
// this helper alone, and the calling test runs on.
void open_with(const string& text, Keys keys, for_io_stmt_flags flags = FOR_IO_STD_STYLE) {
  support::make_file("file", text);
  ASSERT_EQ(open_unit(unit, keys.add({FOR_KEY_FILE, "file"}).add({FOR_KEY_STATUS, "OLD"}),
                      iostat | flags),
            0);
}

string closed_file() {
  EXPECT_EQ(close_unit(unit), 0);
  return support::file_bytes("file");
}

int32_t write_list(const Items& items) { return Statement{unit}.run(for_write_seq_lis, items); }
int32_t read_list(const Items& items) { return Statement{unit}.run(for_read_seq_lis, items); }

int32_t read_group(const Members& variables) {
  return Statement{unit}.run(for_read_seq_nml, group("g", variables));
}

// Each list goes on behind the three columns of "x" and 2X, and the empty list merely ends the
// record, blanks kept. A group cannot share a line, so "y" is ended before " &G" is written.
TEST(AfterNonAdvancingWrite, AListContinuesTheRecordAndAGroupEndsIt) {
  for (const Keys& keys : {Keys(), stream_access, Keys{{FOR_KEY_RECL, 30}}}) {
    open_with("", keys);
    for (const Items& items : {Items(1), Items("text"), Items()}) {
      EXPECT_EQ(write_partial(unit, "(A,2X)", "x"), 0);
      EXPECT_EQ(write_list(items), 0);
    }
    EXPECT_EQ(write_partial(unit, "(A)", "y"), 0);
    EXPECT_EQ(Statement{unit}.run(for_write_seq_nml, group("g", Members())), 0);
    EXPECT_EQ(closed_file(), "x  " + one + "\nx   text\nx  \ny\n &G\n /\n");
  }
}

// The 25 columns already written plus the 12 of the integer make 37, more than RECL 30, so the
// value moves to a new line. The empty write in between must not make the unit forget those 25
// columns.
TEST(AfterNonAdvancingWrite, TheEarlierTextCountsTowardsTheLine) {
  const string text(25, 'x');
  open_with("", {{FOR_KEY_RECL, 30}});
  EXPECT_EQ(write_partial(unit, "(A)", text), 0);
  EXPECT_EQ(write_partial(unit, "(A)", ""), 0);
  EXPECT_EQ(write_list(Items(1)), 0);
  EXPECT_EQ(closed_file(), text + "\n" + one + "\n");
}

TEST(AfterNonAdvancingWrite, PrintGoesOnWithTheLineOfAnotherUnit) {
  const support::ChildResult child = support::run_child([] {
    write_partial(FOR_UNIT_STDOUT, "(A)", "n =");
    Statement{FOR_UNIT_PRINT}.run(for_write_seq_lis, Items(1));
  });
  EXPECT_EQ(child.out, "n =" + one + "\n");
}

// The comma behind the 1 only separates, so the list takes 2 and 3 and fetches 4 from the next
// record, whose " unread" is dropped. In "5,,6" the null value leaves n[5] at 0.
TEST(AfterNonAdvancingRead, AListOrAGroupTakesTheRestOfTheRecord) {
  for (const Keys& keys : {Keys(), stream_access}) {
    open_with("1,2 3\n4 unread\n5,,6\n! &g n=8 /\n9\n", keys);
    vector<int32_t> n(9);
    string mark = " ";
    EXPECT_EQ(read_partial(unit, "(I1)", n[0]), 0);
    EXPECT_EQ(read_list(Items(n[1], n[2], n[3])), 0);
    EXPECT_EQ(read_partial(unit, "(I2)", n[4]), 0);
    EXPECT_EQ(read_list(Items(n[5], n[6])), 0);
    // Reading the "!" away matters: a group read that went back to the start of the record would
    // take the whole line for a comment and miss n=8.
    EXPECT_EQ(read_partial(unit, "(A)", mark), 0);
    EXPECT_EQ(read_group(Members().add("n", n[7])), 0);
    EXPECT_EQ(read_formatted(unit, "(I1)", n[8]), 0);
    EXPECT_EQ(n, (vector{1, 2, 3, 4, 5, 0, 6, 8, 9}));
    EXPECT_EQ(close_unit(unit), 0);
  }
}

// With records the write goes behind "1234\n", although only two digits were read; on a stream it
// follows "12" directly. Either way the rest of the old file is gone.
TEST(AfterNonAdvancingRead, AWriteStartsBehindTheRecordOrOnAStreamAtTheCursor) {
  for (const auto& [keys, kept] : {std::pair{Keys(), "1234\n"}, {stream_access, "12"}}) {
    open_with("1234\n56\n", keys);
    int32_t n = 0;
    EXPECT_EQ(read_partial(unit, "(I2)", n), 0);
    EXPECT_EQ(write_list(Items(1)), 0);
    EXPECT_EQ(closed_file(), kept + one + "\n");
  }
}

TEST(FileWithoutRecords, TheEndOfTheBufferSplitsNoValueNameOrComment) {
  vector<int32_t> expected(50'000);
  std::iota(expected.begin(), expected.end(), 100'000'000);
  auto joined = [&](const char* pattern) {
    // The second argument is the one-based subscript of the next element, used by the pattern with
    // x(%d). Patterns with a single %d ignore it, as printf does with surplus arguments.
    string text;
    for (size_t i = 0; i < expected.size(); ++i) {
      char piece[64];
      std::snprintf(piece, sizeof piece, pattern, expected[i], int(i + 2));
      text += piece;
    }
    return text;
  };

  for (const char* pattern : {"%d ", "%d,", " 1*%d , "}) {
    vector<int32_t> numbers(expected.size());
    string title = "  ";
    open_with("ab" + joined(pattern), no_records);
    EXPECT_EQ(read_partial(unit, "(A)", title), 0);
    EXPECT_EQ(read_list(Items(numbers)), 0);
    EXPECT_TRUE(numbers == expected) << pattern;
    EXPECT_EQ(close_unit(unit), 0);
  }

  // Digits within the comment must not become values. The last pattern changes names after each
  // number, so the end of a buffer can also meet a name, a quoted text or a subscript.
  for (const char* pattern : {"%d,", "%d ! not 1 2 3\n", "%d s = 'a b' s   = c x(%d) = "}) {
    // One element more than expected takes the closing 0, which the last pattern sends to
    // x(50001); it is dropped before the comparison.
    vector<int32_t> numbers(expected.size() + 1);
    string text = "   ";
    open_with(" $g x = " + joined(pattern) + "0 $end", no_records, 0);
    EXPECT_EQ(read_group(Members().add("x", numbers).add("s", text)), 0);
    numbers.pop_back();
    EXPECT_TRUE(numbers == expected) << pattern;
    EXPECT_EQ(close_unit(unit), 0);
  }
}

}  // namespace
