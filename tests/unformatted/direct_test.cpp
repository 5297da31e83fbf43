// Direct access and REWRITE.
#include "records.h"

namespace {

using namespace records;

int32_t put_at(int64_t record, const std::string& data) {
  return Statement{unit}.run(for_write_dir, Items(data), record);
}

// Gives either the data or the failing status as text, so one comparison covers both: "36" means
// that the read ended with status 36.
std::string got_at(int64_t record, size_t length) {
  std::string data(length, '?');
  const int32_t result = Statement{unit}.run(for_read_dir, Items(data), record);
  return result == 0 ? data : std::to_string(result);
}

// Takes no record number: the statement acts on the record that the unit dealt with last.
int32_t rewrite(const char* data) { return Statement{unit}.run(for_rewrite, Items(data)); }

class Direct : public testing::TestWithParam<const char*> {
 protected:
  // Adds the BUFFERED setting under test to each connection. The record length is given in bytes
  // here, so lengths such as 3 that are no multiple of four are possible.
  static void connect(int32_t bytes, Keys keys = {}, for_io_stmt_flags flags = iostat) {
    keys.add({FOR_KEY_ACCESS, "DIRECT"}).add({FOR_KEY_BUFFERED, GetParam()});
    ASSERT_EQ(open_file(keys.add({FOR_KEY_RECL_IN_BYTES, int32_t{bytes}}), flags), 0);
  }
};

TEST_P(Direct, AnyOrderOfReadsAndWritesSeesTheLatestRecord) {
  for (size_t recl : {size_t{12}, size_t{3000}, default_block + 100}) {
    // The model is what the file should hold: records at number * recl, with zeros where nothing
    // was written.
    std::string model;
    connect(int32_t(recl), {{FOR_KEY_STATUS, "REPLACE"}});
    size_t number = 0;
    for (uint8_t choice : pattern(recl > default_block ? 40 : 600)) {
      // Odd choices stay on the record or step to the next, even ones jump: 7 goes one further, 20
      // goes to 20 >> 2 = 5. The remainder keeps to seven records, so they are met again and
      // again.
      number = (choice & 1 ? number + (choice >> 1 & 1) : choice >> 2) % 7;
      // A transfer may be up to 10 bytes short of the record, which leaves at least 2 bytes even
      // of the smallest length, 12.
      const size_t length = choice % 3 == 0 ? recl : recl - choice % 11;
      if (choice % 5 < 3) {
        const std::string data = pattern(length, choice);
        ASSERT_EQ(put_at(number + 1, data), 0);
        // Only ever grows. Records skipped on the way become zeros, and so does the rest of a
        // record written short.
        model.resize(std::max(model.size(), (number + 1) * recl));
        model.replace(number * recl, recl, data + std::string(recl - length, '\0'));
      } else {
        // A record that starts at or behind the end does not exist: with records of 12 bytes and a
        // file of 24, number 2 starts at 24 and gives "36".
        ASSERT_TRUE(same_bytes(got_at(number + 1, length), number * recl < model.size()
                                                               ? model.substr(number * recl, length)
                                                               : "36"));
      }
    }
    EXPECT_TRUE(same_bytes(closed_file(), model));
  }
}

TEST_P(Direct, TooMuchDataFillsTheRecordAndFails) {
  for (int32_t recl : {16, 200000}) {
    const std::string data = pattern(recl + 4);
    connect(recl);
    // The record is filled before the statement fails, and the 4 bytes too many must not run on
    // into record 2.
    EXPECT_EQ(put_at(1, data), 66);
    EXPECT_EQ(got_at(1, data.size()), "67");
    EXPECT_TRUE(same_bytes(closed_file(), data.substr(0, recl)));
  }
}

TEST_P(Direct, BinaryItemsRunOnIntoTheNextRecords) {
  connect(3, {{FOR_KEY_FORM, "BINARY"}, {FOR_KEY_CONVERT, "BIG_ENDIAN"}});
  int64_t number = 0x3132333435363738, back = 0;
  // Eight bytes from record 2 on, at offset 3, cover records 2 and 3 and two bytes of record 4,
  // whose last byte becomes zero. The big-endian digits read "12345678" in the file.
  EXPECT_EQ(Statement{unit}.run(for_write_dir, Items(number), 2), 0);
  EXPECT_EQ(put_at(1, "abc"), 0);
  EXPECT_EQ(Statement{unit}.run(for_read_dir, Items(back), 2), 0);
  EXPECT_EQ(back, number);
  // Record 4 is the last and has 3 bytes, so a fourth lies behind the end of the file.
  EXPECT_EQ(got_at(4, 4), "36");
  EXPECT_EQ(closed_file(), "abc12345678\0"s);
}

TEST_P(Direct, ARecordThatIsThereInPartReadsWithZeros) {
  for (size_t recl : {8, 200000}) {
    make_file("f", std::string(recl, 'x') + "abc");
    connect(int32_t(recl));
    EXPECT_TRUE(same_bytes(got_at(1, recl), std::string(recl, 'x')));
    EXPECT_TRUE(same_bytes(got_at(2, recl), "abc" + std::string(recl - 3, '\0')));
    EXPECT_EQ(got_at(3, recl), "36");
    close_unit(unit);
  }
}

TEST_P(Direct, RecordNumbersHaveARange) {
  connect(4, {{FOR_KEY_MAXREC, 5}});
  EXPECT_EQ(put_at(0, ""), 25);
  EXPECT_EQ(put_at(6, ""), 25);
  EXPECT_EQ(put_at(5, ""), 0);
  EXPECT_EQ(got_at(6, 1), "25");
  close_unit(unit);
  connect(4);
  // The offset would be 2^62 * 4 = 2^64, which wraps to 0 in 64 bits: without a check, "wrap"
  // would land in record 1.
  EXPECT_EQ(put_at((int64_t{1} << 62) + 1, "wrap"), 25);
  EXPECT_EQ(got_at((int64_t{1} << 62) + 1, 1), "25");
}

TEST_P(Direct, RelativeFilesMarkTheRecordsThatExist) {
  connect(2, {{FOR_KEY_ORGANIZATION, "RELATIVE"}}, iostat | FOR_IO_COMPAT_DEFAULTS);
  EXPECT_EQ(put_at(2, "ab"), 0);
  EXPECT_EQ(got_at(1, 2), "36");
  EXPECT_EQ(got_at(2, 2), "ab");
  // Each record has a mark byte before its 2 bytes: zero where none was written, a blank where one
  // exists. This is why record 1 gives 36 though the file reaches beyond it.
  EXPECT_EQ(closed_file(), "\0\0\0 ab"s);
}

TEST_P(Direct, RewriteReplacesTheRecordLastReadOrWritten) {
  make_file("f", "aabbccdd");
  connect(2);
  // Nothing has been read or written yet, so the first record is the one replaced.
  EXPECT_EQ(rewrite("11"), 0);
  EXPECT_EQ(got_at(3, 1), "c");
  Statement statement{unit};
  EXPECT_EQ(statement.run(for_rewrite, Items("x").more()), 0);
  // The statement fails halfway, yet record 3 stays the current one, and the next rewrite replaces
  // it with "3" and a zero byte. The same holds for record 5 after the 66 below.
  EXPECT_EQ(statement.xmit(for_rewrite_xmit, Items(Item(FOR_TYPE_COUNT, 0, {}))), 48);
  EXPECT_EQ(rewrite("3"), 0);
  EXPECT_EQ(put_at(5, "ee"), 0);
  EXPECT_EQ(rewrite("xxx"), 66);
  EXPECT_EQ(rewrite("55"), 0);
  EXPECT_EQ(closed_file(), "11bb3\0dd55"s);
}

INSTANTIATE_TEST_SUITE_P(Buffered, Direct, testing::Values("NO", "YES"),
                         [](const auto& test) { return test.param; });

TEST(DefineFile, TheAssociatedVariableNamesTheNextRecord) {
  setenv("FORT10", "f", 1);
  for_io_stmt_block block = {};
  int16_t next[2] = {-1, -1};
  // The length 1 counts units of two bytes, so writing record 7 gives a file of 14 bytes. The
  // second element of next shows that only two bytes of the variable are stored.
  ASSERT_EQ(for_define_file(&block, unit, iostat, 9, 1, next, FOR_TYPE_INTEGER2), 0);
  EXPECT_EQ(put_at(7, "gg"), 0);
  EXPECT_THAT(next, testing::ElementsAre(8, -1));
  EXPECT_EQ(got_at(2, 2), "\0\0"s);
  EXPECT_THAT(next, testing::ElementsAre(3, -1));
  EXPECT_EQ(closed_file().size(), 14U);

  // The unsuitable type is accepted here and reported only by the first transfer, with 48.
  ASSERT_EQ(for_define_file(&block, unit, iostat, 9, 1, next, FOR_TYPE_REAL4), 0);
  EXPECT_EQ(got_at(7, 2), "48");
}

}  // namespace
