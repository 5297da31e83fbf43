// What sequential and stream statements do with their items, specifiers and units.
#include "records.h"
#include "support/child.h"

namespace {

using namespace records;

TEST(Items, ArraySectionsMoveInArrayElementOrder) {
  std::vector<int8_t> matrix = {'a', 'b', 'c', 'd', 'e', 'f', 'g', 'h', 'i'};
  const Item corners = section(matrix.data(), {{1, 2, 2}, {1, 2, 6}});
  const Item backwards = section(&matrix[8], {{1, 3, -1}});
  const Item columns = section(matrix.data(), {{0, 1, 1}, {5, 7, 3}});
  open_file();
  EXPECT_EQ(put(corners, backwards, columns), 0);
  EXPECT_EQ(closed_file(), variable("acgi"
                                    "ihg"
                                    "abdegh"));

  make_file("f", variable("1234"));
  open_file();
  EXPECT_EQ(get(corners), 0);
  EXPECT_EQ(std::string(matrix.begin(), matrix.end()), "1b2def3h4");
}

TEST(Items, ALongStridedArrayIsSwappedAndReadBack) {
  std::vector<int32_t> values(200000), back(values.size());
  std::string expected;
  for (size_t i = 0; i < values.size(); i += 2) expected += reversed(word(values[i] = int32_t(i)));
  const Keys keys = {{FOR_KEY_ACCESS, "STREAM"}, {FOR_KEY_CONVERT, "BIG_ENDIAN"}};
  open_file(keys);
  EXPECT_EQ(put(section(values.data(), {{1, 100000, 2}})), 0);
  EXPECT_EQ(Statement{unit}
                .with({{FOR_KEY_POS, 1}})
                .run(for_read_seq, Items(section(back.data(), {{1, 100000, 2}}))),
            0);
  EXPECT_TRUE(back == values);
  EXPECT_TRUE(same_bytes(closed_file(), expected));
}

TEST(Items, EmptyItemsStillMakeARecordUnderForeignConversion) {
  const std::vector<float> none;
  open_file({{FOR_KEY_CONVERT, "VAXD"}}, iostat | FOR_IO_STD_STYLE);
  EXPECT_EQ(put(block(none), none, ""), 0);
  EXPECT_EQ(closed_file(), variable(""));

  make_file("f", "oldbytes");
  open_file({{FOR_KEY_CONVERT, "VAXD"}, {FOR_KEY_ACCESS, "DIRECT"}, {FOR_KEY_RECL, 1}},
            iostat | FOR_IO_STD_STYLE);
  EXPECT_EQ(Statement{unit}.run(for_write_dir, Items(block(none)), 2), 0);
  EXPECT_EQ(closed_file(), "oldb\0\0\0\0"s);
}

TEST(Sequential, AWriteAfterAReadEndsTheFile) {
  for (size_t length : {size_t{1}, 2 * default_block}) {
    make_file("f", variable("one") + variable(pattern(4 * default_block)));
    open_file();
    EXPECT_EQ(get(), 0);
    EXPECT_EQ(put(pattern(length)), 0);
    EXPECT_EQ(get(), 24);
    EXPECT_TRUE(same_bytes(closed_file(), variable("one") + variable(pattern(length))));
  }
}

TEST(Sequential, ARecordLongerThanAGivenReclLeavesNoTrace) {
  int32_t one = 1, two = 2;
  open_file({{FOR_KEY_RECL, 1}, {FOR_KEY_BUFFERED, "YES"}});
  EXPECT_EQ(put("four"), 0);
  EXPECT_EQ(put("four", "+"), 66);
  EXPECT_EQ(put(one, two), 66);
  EXPECT_EQ(put("next"), 0);
  EXPECT_EQ(put(two), 0);
  EXPECT_EQ(closed_file(), variable("four") + variable("next") + variable(bytes_of(two)));

  const std::string full = pattern(400000);
  open_file({{FOR_KEY_RECORDTYPE, "FIXED"}, {FOR_KEY_RECL, 100000}});
  EXPECT_EQ(put(full), 0);
  Statement statement{unit};
  EXPECT_EQ(statement.run(for_write_seq, Items(full).more()), 0);
  EXPECT_EQ(statement.xmit(for_write_seq_xmit, Items("+").more()), 66);
  EXPECT_EQ(statement.xmit(for_write_seq_xmit, Items()), 0);
  EXPECT_TRUE(same_bytes(closed_file(), full));
}

TEST(Stream, PosMovesBothWaysAndAWriteKeepsWhatFollows) {
  for (const char* buffered : {"NO", "YES"}) {
    auto at = [](int position, auto entry, const std::string& text) {
      return Statement{unit}.with({{FOR_KEY_POS, int64_t{position}}}).run(entry, Items(text));
    };
    open_file(
        {{FOR_KEY_ACCESS, "STREAM"}, {FOR_KEY_STATUS, "REPLACE"}, {FOR_KEY_BUFFERED, buffered}});
    std::string pair = "??";
    EXPECT_EQ(put("abcdefgh"), 0);
    EXPECT_EQ(at(11, for_write_seq, "k"), 0);
    EXPECT_EQ(at(4, for_read_seq, pair), 0);
    EXPECT_EQ(pair, "de");
    EXPECT_EQ(at(2, for_read_seq, pair), 0);
    EXPECT_EQ(pair, "bc");
    EXPECT_EQ(put("D"), 0);
    EXPECT_EQ(got(2), "ef");
    EXPECT_EQ(at(11, for_read_seq, pair), FOR_IOSTAT_END);
    EXPECT_EQ(at(0, for_read_seq, pair), 111);
    EXPECT_EQ(closed_file(), "abcDefgh\0\0k"s);
  }
}

TEST(Statements, TheConnectionMustAllowThem) {
  const Keys direct = {{FOR_KEY_ACCESS, "DIRECT"}, {FOR_KEY_RECL, 2}};
  const struct {
    Keys keys;
    int32_t write, read, write_direct, read_direct, rewrite;
  } cases[] = {
      {{{FOR_KEY_ACTION, "READ"}}, 47, 0, 47, 554, 47},
      {{{FOR_KEY_FORM, "FORMATTED"}}, 31, 31, 31, 31, 31},
      {{}, 0, 0, 554, 554, 31},
      {direct, 31, 31, 0, 0, 0},
      {{{FOR_KEY_ACCESS, "KEYED"}, {FOR_KEY_RECL, 2}}, 0, 0, 31, 31, 0},
  };
  EXPECT_EQ(Statement{unit}.run(for_rewrite, Items()), 53);
  for (const auto& expected : cases) {
    SCOPED_TRACE(&expected - cases);
    make_file("f", variable(""));
    ASSERT_EQ(open_file(expected.keys), 0);
    EXPECT_EQ(get(), expected.read);
    EXPECT_EQ(put(), expected.write);
    EXPECT_EQ(Statement{unit}.run(for_read_dir, Items(), 1), expected.read_direct);
    EXPECT_EQ(Statement{unit}.run(for_write_dir, Items(), 1), expected.write_direct);
    EXPECT_EQ(Statement{unit}.run(for_rewrite, Items()), expected.rewrite);
    close_unit(unit);
  }
}

TEST(Statements, ModesOfFormattedTransfersAreRefused) {
  const struct {
    Key key;
    int32_t output, input;
  } cases[] = {{{FOR_KEY_BLANK, "NULL"}, 0, 114}, {{FOR_KEY_DECIMAL, "POINT"}, 114, 114},
               {{FOR_KEY_DELIM, "NONE"}, 114, 0}, {{FOR_KEY_PAD, "YES"}, 0, 114},
               {{FOR_KEY_ROUND, "UP"}, 114, 114}, {{FOR_KEY_SIGN, "PLUS"}, 114, 0}};
  for (const auto& [key, output, input] : cases) {
    SCOPED_TRACE(int{key.code});
    make_file("f", "0123456789abcdef");
    // The DOS conventions allow both kinds of access on one unit.
    open_file({{FOR_KEY_ACCESS, "DIRECT"}, {FOR_KEY_RECL, 1}}, iostat | FOR_IO_DOS_STYLE);
    Statement statement = Statement{unit}.with({key});
    EXPECT_EQ(statement.run(for_read_seq, Items()), input);
    EXPECT_EQ(statement.run(for_write_seq, Items()), output);
    EXPECT_EQ(statement.run(for_read_dir, Items(), 1), input);
    EXPECT_EQ(statement.run(for_write_dir, Items(), 1), output);
    EXPECT_EQ(statement.run(for_rewrite, Items()), output);
    close_unit(unit);
  }
}

TEST(Statements, AnUnconnectedUnitIsOpenedWithTheCompiledByteOrder) {
  setenv("FORT10", "f", 1);
  EXPECT_EQ(get(), 29);
  EXPECT_EQ((Statement{unit, iostat | FOR_IO_BYTE_SWAP}.run(for_write_seq, Items(258))), 0);
  EXPECT_EQ(closed_file(), "\0\0\0\4\0\0\1\2\0\0\0\4"s);
}

TEST(Statements, AnErrorThatIsNotTakenEndsTheProgram) {
  make_file("f", variable("a"));
  const support::ChildResult result = support::run_child([] {
    open_file();
    int32_t number = 0;
    Statement{unit, 0}.run(for_read_seq, Items(number));
  });
  EXPECT_EQ(result.status, 67);
  EXPECT_THAT(result.err, testing::HasSubstr("input statement requires too much data, unit 10"));
}

}  // namespace
