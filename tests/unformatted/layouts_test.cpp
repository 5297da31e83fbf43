// The bytes of each sequential layout on disk, and reading them back.
#include <fcntl.h>

#include <functional>

#include "records.h"
#include "support/positioning.h"

namespace {

using namespace records;

struct Layout {
  const char* name;
  Keys keys;
  std::function<std::string(const std::string&)> framed;
  bool has_records = true;
  for_io_stmt_flags flags = iostat;
  std::string before = {}, after = {};
};

std::string as_it_is(const std::string& data) { return data; }

const Layout layouts[] = {
    {"Variable", {}, variable},
    {"SmallBlocks", {{FOR_KEY_BLOCKSIZE, 512}}, variable},
    {"LongRecl", {{FOR_KEY_RECL, 1 << 20}}, variable},
    {"BinaryVariable", {{FOR_KEY_FORM, "BINARY"}, {FOR_KEY_RECORDTYPE, "VARIABLE"}}, variable},
    {"BigEndian",
     {{FOR_KEY_CONVERT, "BIG_ENDIAN"}},
     [](const std::string& data) {
       const std::string length = reversed(word(int32_t(data.size())));
       return length + data + length;
     }},
    {"Segmented",
     {{FOR_KEY_RECORDTYPE, "SEGMENTED"}},
     [](const std::string& data) { return segmented(data, 2048, 2044); }},
    {"Fixed",
     {{FOR_KEY_RECORDTYPE, "FIXED"}, {FOR_KEY_RECL, 100000}},
     [](const std::string& data) { return data + std::string(400000 - data.size(), '\0'); }},
    {"Stream", {{FOR_KEY_ACCESS, "STREAM"}}, as_it_is, false},
    {"Binary", {{FOR_KEY_FORM, "BINARY"}}, as_it_is, false},
    {"Blocked", {}, blocked, true, blocked_layout, "K", "\x82"},
};

// On either side of a 128-byte block, the default record length, the buffer and the block size.
constexpr size_t lengths[] = {3,    0,    127,  128,    129,    256,    2040,   2041, 2048, 2049,
                              8184, 8185, 8192, 131068, 131072, 131073, 400000, 5,    9000, 2};

class EveryLayout : public testing::TestWithParam<std::tuple<Layout, const char*>> {
 protected:
  const Layout& layout = std::get<0>(GetParam());

  void connect() {
    ASSERT_EQ(
        open_file(Keys(layout.keys).add({FOR_KEY_BUFFERED, std::get<1>(GetParam())}), layout.flags),
        0);
  }

  std::string expected_file() const {
    std::string bytes = layout.before;
    for (size_t length : lengths) bytes += layout.framed(pattern(length, length));
    return bytes + layout.after;
  }

  // Transfers `data` in one statement, as an item of at most `piece` bytes in each call.
  template <typename Entry, typename Xmit>
  static int32_t in_pieces(Entry entry, Xmit xmit, std::string_view data, size_t piece) {
    Statement statement{unit};
    if (piece >= data.size()) return statement.run(entry, Items(data));
    int32_t result = statement.run(entry, Items().more());
    for (size_t at = 0; at < data.size(); at += piece) {
      result |= statement.xmit(xmit, Items(data.substr(at, piece)).more());
    }
    return result | statement.xmit(xmit, Items());
  }
};

TEST_P(EveryLayout, WritesItsBytesHoweverTheDataIsCutIntoItems) {
  for (size_t piece : {SIZE_MAX, size_t{150001}, size_t{777}}) {
    make_file("f", pattern(9000000 / piece));
    connect();
    for (size_t length : lengths) {
      ASSERT_EQ(in_pieces(for_write_seq, for_write_seq_xmit, pattern(length, length), piece), 0);
    }
    EXPECT_TRUE(same_bytes(closed_file(), expected_file())) << piece;
  }
}

TEST_P(EveryLayout, ReadsItsBytesHoweverTheDataIsCutIntoItems) {
  make_file("f", expected_file());
  for (size_t piece : {SIZE_MAX, size_t{150001}, size_t{777}}) {
    connect();
    for (size_t length : lengths) {
      std::string data(length, '?');
      ASSERT_EQ(in_pieces(for_read_seq, for_read_seq_xmit, data, piece), 0) << length;
      ASSERT_TRUE(same_bytes(data, pattern(length, length))) << piece;
    }
    EXPECT_EQ(got(1), layout.after.empty() ? "24" : "613");
    close_unit(unit);
  }
}

TEST_P(EveryLayout, AReadOfTheFirstBytesPassesTheWholeRecord) {
  make_file("f", expected_file());
  connect();
  size_t offset = 0;
  for (size_t length : lengths) {
    const size_t wanted = length % 3;
    const std::string start =
        layout.has_records ? pattern(wanted, length) : file_bytes("f").substr(offset, wanted);
    ASSERT_EQ(got(wanted), start) << length;
    offset += wanted;
  }
}

INSTANTIATE_TEST_SUITE_P(Unformatted, EveryLayout,
                         testing::Combine(testing::ValuesIn(layouts), testing::Values("NO", "YES")),
                         [](const auto& test) {
                           return std::get<0>(test.param).name + "_buffered_"s +
                                  std::get<1>(test.param);
                         });

TEST(Layouts, ShortRecordsByteForByte) {
  const struct {
    Keys keys;
    std::string bytes;
    const char* reading_too_much;
  } cases[] = {
      {{}, "\3\0\0\0abc\3\0\0\0"s, "67"},
      {{{FOR_KEY_RECORDTYPE, "SEGMENTED"}, {FOR_KEY_CONVERT, "BIG_ENDIAN"}},
       "\5\0\3\0abc\0"s,
       "67"},
      {{{FOR_KEY_RECORDTYPE, "FIXED"}, {FOR_KEY_RECL, 1}}, "abc\0"s, "67"},
      {{{FOR_KEY_RECORDTYPE, "STREAM"}}, "abc", "24"},
      {{{FOR_KEY_RECORDTYPE, "STREAM_LF"}}, "abc\n", "67"},
      {{{FOR_KEY_RECORDTYPE, "STREAM_CR"}}, "abc\r", "67"},
      {{{FOR_KEY_RECORDTYPE, "STREAM_CRLF"}}, "abc\r\n", "67"},
  };
  for (const auto& [keys, bytes, reading_too_much] : cases) {
    ASSERT_EQ(open_file(keys), 0);
    EXPECT_EQ(put("a", "bc"), 0);
    EXPECT_EQ(closed_file(), bytes);
    for (size_t length : {3, 5}) {
      ASSERT_EQ(open_file(keys), 0);
      EXPECT_EQ(got(length), length == 3 ? "abc" : reading_too_much) << bytes;
      close_unit(unit);
    }
  }
}

TEST(Layouts, ALongStreamRecordGetsItsTerminator) {
  const std::string line(3 * default_block, 'x');
  open_file({{FOR_KEY_RECORDTYPE, "STREAM_CRLF"}});
  EXPECT_EQ(put("<", line, ">"), 0);
  EXPECT_TRUE(same_bytes(closed_file(), "<" + line + ">\r\n"));
}

TEST(Layouts, SubrecordsOfAnySizeReadAsOneRecord) {
  const std::string middle = pattern(20000);
  const std::string chain =
      word(-2) + "ab" + word(2) + word(-20000) + middle + word(-20000) + word(1) + "z" + word(-1);
  make_file("f", chain + chain + chain + variable("next"));
  open_file();
  EXPECT_TRUE(same_bytes(got(20003), "ab" + middle + "z"));
  EXPECT_EQ(got(20004), "67");
  EXPECT_EQ(got(1), "a");
  EXPECT_EQ(got(4), "next");
}

TEST(Segmented, LaterSegmentsAreShorterAndReversedValuesStayWhole) {
  open_file(
      {{FOR_KEY_RECORDTYPE, "SEGMENTED"}, {FOR_KEY_RECL, 1}, {FOR_KEY_CONVERT, "BIG_ENDIAN"}});
  EXPECT_EQ(put("aaaaaaaabbbbccccdddd"), 0);
  EXPECT_EQ(put("abcde", std::vector<int16_t>{0x3132, 0x3334}), 0);
  EXPECT_EQ(put("a", int64_t{0x3132333435363738}), 0);  // longer than a later segment
  EXPECT_EQ(closed_file(), segment(1, "aaaaaaaa") + segment(0, "bbbb") + segment(0, "cccc") +
                               segment(2, "dddd") + segment(1, "abcde12") + segment(2, "34") +
                               segment(1, "a1234567") + segment(2, "8"));
}

TEST(Segmented, ALongReclStillGivesSegmentsThatCanBeRead) {
  const Keys keys = {{FOR_KEY_RECORDTYPE, "SEGMENTED"}, {FOR_KEY_RECL, 20000}};
  const std::string data = pattern(100000);
  open_file(keys);
  EXPECT_EQ(put(data), 0);
  EXPECT_TRUE(same_bytes(closed_file(), segmented(data, 32765, 32765)));
  open_file(keys);
  EXPECT_TRUE(same_bytes(got(data.size()), data));
}

// Records of many lengths, some in several segments, each telling its number.
std::string numbered_record(size_t number) {
  return std::to_string(number) + pattern(number * 37 % 300, uint32_t(number));
}

std::string numbered_segments(size_t count) {
  std::string bytes;
  for (size_t number = 1; number <= count; ++number) {
    const std::string data = numbered_record(number);
    bytes += number % 5 == 0 ? segmented(data, 40, 60) : segment(3, data);
  }
  return bytes;
}

// Walks back through far more records than the unit remembers one by one.
TEST(Segmented, BackspaceStepsBackOverAnyRecordOfALongFile) {
  constexpr size_t count = 3000;
  make_file("f", numbered_segments(count));
  open_file({{FOR_KEY_RECORDTYPE, "SEGMENTED"}, {FOR_KEY_BUFFERED, "YES"}});
  for (size_t number = 1; number <= count; ++number) ASSERT_EQ(get(), 0);
  for (size_t number = count; number >= 1; --number) {
    ASSERT_EQ(backspace(unit), 0);
    ASSERT_TRUE(same_bytes(got(numbered_record(number).size()), numbered_record(number))) << number;
    ASSERT_EQ(backspace(unit), 0);
  }
  EXPECT_EQ(backspace(unit), 0);
  EXPECT_TRUE(same_bytes(got(numbered_record(1).size()), numbered_record(1)));
}

// So a step back costs the same wherever the unit stands.
TEST(Segmented, BackspaceNeedsNoBytesBeforeTheRecordsThatTheUnitHasPassed) {
  constexpr size_t count = 2000;
  make_file("f", numbered_segments(count));
  open_file({{FOR_KEY_RECORDTYPE, "SEGMENTED"}});
  for (size_t number = 1; number <= count; ++number) ASSERT_EQ(get(), 0);
  const int other = open("f", O_WRONLY);
  ASSERT_EQ(pwrite(other, "\0\0\0\0", 4, 0), 4);
  close(other);
  EXPECT_EQ(backspace(unit), 0);
  EXPECT_TRUE(same_bytes(got(numbered_record(count).size()), numbered_record(count)));
  EXPECT_EQ(backspace(unit) | backspace(unit), 0);
  EXPECT_TRUE(same_bytes(got(numbered_record(count - 1).size()), numbered_record(count - 1)));
}

// Writing over records makes the unit forget those that were there.
TEST(Segmented, BackspaceFindsRecordsThatReplacedOthers) {
  open_file({{FOR_KEY_RECORDTYPE, "SEGMENTED"}, {FOR_KEY_RECL, 10}});
  for (const char* data : {"one", "two", "three", "four"}) EXPECT_EQ(put(data), 0);
  EXPECT_EQ(backspace(unit) | backspace(unit) | backspace(unit), 0);
  EXPECT_EQ(put(pattern(50)), 0);
  EXPECT_EQ(put("x"), 0);
  EXPECT_EQ(backspace(unit) | backspace(unit), 0);
  EXPECT_TRUE(same_bytes(got(50), pattern(50)));
  EXPECT_EQ(backspace(unit) | backspace(unit), 0);
  EXPECT_EQ(got(3), "one");
  EXPECT_EQ(closed_file(), segment(3, "one") + segmented(pattern(50), 44, 44) + segment(3, "x"));
}

TEST(Blocked, OnlyAFileThatWasWrittenHasStartAndEndBytes) {
  open_file({}, blocked_layout);
  EXPECT_EQ(closed_file(), "");
  open_file({}, blocked_layout);
  EXPECT_EQ(put(), 0);
  EXPECT_EQ(closed_file(), "K\0\0\x82"s);
}

TEST(Blocked, ARecordReplacesTheEndByte) {
  for (const char* buffered : {"NO", "YES"}) {
    make_file("f", "K" + blocked("one") + "\x82");
    open_file({{FOR_KEY_BUFFERED, buffered}}, blocked_layout);
    EXPECT_EQ(got(4), "620");
    EXPECT_EQ(got(1), "613");
    EXPECT_EQ(put("two"), 0);
    EXPECT_EQ(got(1), "24");
    EXPECT_EQ(put("three"), 0);
    close_unit(unit);
    open_file({{FOR_KEY_POSITION, "APPEND"}}, blocked_layout);
    EXPECT_EQ(put("four"), 0);
    EXPECT_EQ(closed_file(),
              "K" + blocked("one") + blocked("two") + blocked("three") + blocked("four") + "\x82");

    open_file({{FOR_KEY_BUFFERED, buffered}}, blocked_layout);
    EXPECT_EQ(got(1), "o");
    EXPECT_EQ(put("last"), 0);
    EXPECT_EQ(closed_file(), "K" + blocked("one") + blocked("last") + "\x82");
  }
}

}  // namespace
