// Damaged files, full disks and pipes.
#include <sys/ioctl.h>
#include <sys/resource.h>

#include <csignal>
#include <thread>

#include "records.h"

namespace {

using namespace records;

const Keys segments = {{FOR_KEY_RECORDTYPE, "SEGMENTED"}};

TEST(BadInput, EachKindOfDamageHasItsMessage) {
  const std::string long_data = pattern(20000);
  // The message is text because got() returns either data or a status. Many rows want a single
  // byte that is there, since damage further on in the record must still be found: a wrong length
  // behind 20000 bytes gives "39" even then. In segments, 1 marks the first, 2 the last and 3 a
  // record in one piece, so a start with 2, or a 3 after an open 1, is "35".
  const struct {
    std::string bytes;
    size_t wanted;
    const char* message;
    Keys keys = {};
    for_io_stmt_flags flags = iostat;
  } cases[] = {
      {"", 0, "24"},
      {"\4\0"s, 1, "24"},
      {variable("\x1A"), 1, "24", {}, iostat | FOR_IO_COMPAT_DEFAULTS},
      {word(4) + "abcd" + word(5), 1, "39"},
      {word(8) + "abc", 1, "39"},  // cut off, though one read brought all that there is of it
      {word(20000) + long_data + word(19999), 1, "39"},
      {word(20000) + long_data, 20000, "39"},
      {word(30000) + long_data, 30000, "39"},
      {word(INT32_MIN) + long_data, 1, "39"},
      {word(-1) + "a" + word(1), 1, "39"},
      {variable(long_data), 1, "39", {{FOR_KEY_CONVERT, "BIG_ENDIAN"}}},
      {"abc", 1, "39", {{FOR_KEY_RECORDTYPE, "FIXED"}, {FOR_KEY_RECL, 1}}},
      {long_data, 400000, "39", {{FOR_KEY_RECORDTYPE, "FIXED"}, {FOR_KEY_RECL, 100000}}},
      {"\1\0\x1A\0"s, 1, "24", segments},
      {"\0\0\0\0"s, 1, "35", segments},
      {segment(2, "ab"), 1, "35", segments},
      {segment(1, "ab") + segment(3, "cd"), 4, "35", segments},
      {segment(1, "ab"), 1, "24", segments},
      {segment(3, long_data), 1, "22", segments},
      {"\xFF\xFF\3\0"s, 1, "22", segments},
      {"J" + blocked("a"), 1, "605", {}, blocked_layout},
      {"K\1a\2", 1, "605", {}, blocked_layout},
      {"K\x83" + pattern(131) + "\x83", 1, "605", {}, blocked_layout},
      {"K\x81" + pattern(128) + "\x81\x82", 129, "605", {}, blocked_layout},
  };
  for (const auto& damaged : cases) {
    make_file("f", damaged.bytes);
    open_file(damaged.keys, damaged.flags);
    // The pointer difference is the index of the row, which names the case in a failure.
    EXPECT_EQ(got(damaged.wanted), damaged.message) << &damaged - cases;
    close_unit(unit);
  }
}

// The record that a READ has read before its own, and its buffer, change nothing.
TEST(BadInput, DamageBehindAGoodRecordHasItsMessageToo) {
  int32_t value = 0;
  // A length below zero in front says that another subrecord follows, so word(-4) with nothing
  // behind it is damage. The same sign at the end refers to a subrecord before and is accepted
  // here. The byte 0x1A alone in a record is an end of file under the compatibility flag, and
  // otherwise data of one byte, too short for four.
  const struct {
    std::string bytes;
    int32_t message;
    for_io_stmt_flags flags = iostat;
  } cases[] = {
      {word(4) + "abcd" + word(5), 39},
      {word(4) + "abcd" + word(-4), 0},
      {word(8) + "abcd", 39},
      {word(-4) + "abcd" + word(4), 39},
      {variable("\x1A"), 24, iostat | FOR_IO_COMPAT_DEFAULTS},
      {variable("\x1A"), 67},  // data, and too short for the variable
  };
  for (const auto& damaged : cases) {
    // Each damaged record comes once at the start of the file and once behind a good record, whose
    // read may already have brought the damaged bytes into the buffer.
    for (const std::string& before : {""s, variable(bytes_of(int32_t{7}))}) {
      make_file("f", before + damaged.bytes);
      open_file({}, damaged.flags);
      if (!before.empty()) {
        EXPECT_EQ(get(value), 0);
      }
      EXPECT_EQ(get(value), damaged.message) << &damaged - cases << before.size();
      close_unit(unit);
    }
  }
}

TEST(BadInput, AFileCutAnywhereNeverYieldsARecordThatIsNotWhole) {
  const std::string data = pattern(300);
  // The first file splits 300 bytes into subrecords of 200 and 100: the leading -200 says that
  // more follows, the trailing -100 that something came before. The other two split the data in
  // their own ways, so that cuts also fall between the pieces.
  const std::tuple<std::string, Keys, for_io_stmt_flags> files[] = {
      {word(-200) + data.substr(0, 200) + word(200) + word(100) + data.substr(200) + word(-100),
       {},
       iostat},
      {segmented(data, 100, 100), segments, iostat},
      {"K" + blocked(data), {}, blocked_layout}};
  for (const auto& [bytes, keys, flags] : files) {
    for (size_t length = 0; length < bytes.size(); ++length) {
      make_file("f", bytes.substr(0, length));
      open_file(keys, flags);
      // Odd lengths ask for one byte, which is often there: the read must fail all the same,
      // because the record is not whole.
      ASSERT_THAT(got(length % 2 ? 1 : data.size()), testing::AnyOf("24", "39")) << length;
      // After the failure the unit may not stand inside the broken record and take its data for
      // the start of another.
      ASSERT_THAT(got(1), testing::AnyOf("24", "39")) << length;
      close_unit(unit);
    }
  }
}

// Only the soft limit moves, so it can be raised again afterwards, up to the hard one. SIGXFSZ
// must be ignored, or a write beyond the limit would kill the process instead of failing.
void limit_file_size(rlim_t bytes) {
  rlimit limit = {};
  getrlimit(RLIMIT_FSIZE, &limit);
  limit.rlim_cur = std::min(bytes, limit.rlim_max);
  std::signal(SIGXFSZ, SIG_IGN);
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limit), 0);
}

TEST(FullDisk, ARecordThatFailsMidwayIsTakenBack) {
  const std::tuple<Keys, for_io_stmt_flags, std::string> files[] = {
      {{}, iostat, variable("one") + variable("two")},
      {segments, iostat, segment(3, "one") + segment(3, "two")},
      {{}, blocked_layout, "K" + blocked("one") + blocked("two") + "\x82"}};
  // Long enough that the record cannot wait in a buffer of one block, and part of it may be in the
  // file when the write fails.
  const std::string data = pattern(3 * default_block);
  for (const auto& [keys, flags, expected] : files) {
    for (const char* buffered : {"NO", "YES"}) {
      for (rlim_t limit : {5, 100, 200000}) {
        open_file(Keys(keys).add({FOR_KEY_BUFFERED, buffered}), flags);
        EXPECT_EQ(put("one"), 0);
        limit_file_size(limit);
        const int32_t result = put(data);
        // The limit is lifted before "two" is written, which must then follow "one" directly, with
        // no trace of the failed record between them.
        limit_file_size(RLIM_INFINITY);
        EXPECT_EQ(result, 38);
        EXPECT_EQ(put("two"), 0);
        EXPECT_TRUE(same_bytes(closed_file(), expected)) << buffered << limit;
      }
    }
  }
}

class Pipe : public testing::Test {
 protected:
  // The values are the indexes that pipe() uses: 0 for the end to read from, 1 for the end to
  // write to.
  enum End { reading, writing };

  void connect(End end, Keys keys = {}, for_io_stmt_flags flags = iostat) {
    ASSERT_EQ(pipe(ends), 0);
    // Opening this path gives the unit a descriptor of its own, while ends[end] stays open in the
    // test. Both descriptors of a writing end have to be closed before the reader sees the end.
    const std::string name = "/proc/self/fd/" + std::to_string(ends[end]);
    keys.add({FOR_KEY_FILE, name}).add({FOR_KEY_ACTION, end == reading ? "READ" : "WRITE"});
    ASSERT_EQ(open_file(keys, flags), 0);
  }

  // Sends each piece only when the one before has been taken.
  void trickle(const std::string& bytes, size_t piece) const {
    for (size_t at = 0; at < bytes.size(); at += piece) {
      ASSERT_GT(write(ends[writing], &bytes[at], std::min(piece, bytes.size() - at)), 0);
      // FIONREAD tells how many bytes still wait in the pipe. The last piece is waited for too, so
      // this returns only when everything has been read.
      for (int unread = 1; unread != 0; usleep(20)) ioctl(ends[reading], FIONREAD, &unread);
    }
  }

  template <typename Statements>
  std::string output_of(Statements statements) {
    // With this descriptor open the reader would wait for ever, even after the unit is closed.
    close(ends[writing]);
    std::string bytes;
    // A pipe holds only so much, so a long record would block the statements if nobody read at the
    // same time.
    std::thread reader([&] {
      char block[4096];
      for (ssize_t count; (count = read(ends[reading], block, sizeof block)) > 0;)
        bytes.append(block, count);
    });
    statements();
    // Closes the last writing end, which lets read() return 0 and the reader finish. It has to
    // come before the join.
    EXPECT_EQ(close_unit(unit), 0);
    reader.join();
    return bytes;
  }

  int ends[2] = {};
};

TEST_F(Pipe, ARecordThatArrivesInPiecesIsReadWholeAndWithoutWaitingForMore) {
  const std::string data = pattern(140), long_data = pattern(20000);
  const struct {
    std::string bytes, record;
    Keys keys = {};
    for_io_stmt_flags flags = iostat;
  } cases[] = {
      {variable(data), data},
      {variable(long_data), long_data},
      {variable(long_data), long_data.substr(0, 5)},
      {segmented(data, 100, 100), data, segments},
      {data, data, {{FOR_KEY_RECORDTYPE, "FIXED"}, {FOR_KEY_RECL, 35}}},
      {data, data, {{FOR_KEY_ACCESS, "STREAM"}}},
      {"K" + blocked(data), data, {}, blocked_layout},
  };
  for (const auto& sent : cases) {
    connect(reading, sent.keys, sent.flags);
    // About fifty pieces: 140 bytes go in threes, as 140 / 50 + 1 = 3, so record lengths of four
    // bytes arrive split as well.
    std::thread writer([&] { trickle(sent.bytes, sent.bytes.size() / 50 + 1); });
    // The writing end is still open, so a read that asked for more than the record would hang
    // here.
    ASSERT_TRUE(same_bytes(got(sent.record.size()), sent.record)) << &sent - cases;
    // Returns only if the pipe is empty, so a READ that wants 5 bytes of 20000 must have taken the
    // rest of its record too.
    writer.join();
    close(ends[writing]);
    EXPECT_EQ(got(1), "24");
    close_unit(unit);
  }
}

TEST_F(Pipe, ALongRecordIsWrittenIfItsLengthIsKnownInTime) {
  const std::string data = pattern(2 * default_block);
  connect(writing);
  const std::string bytes = output_of([&] {
    EXPECT_EQ(put("<", data, ">"), 0);
    // More items may follow, so the length is not known when the data has to leave the buffer, and
    // a pipe cannot be sought back to fill it in. The statement fails before any byte is sent: the
    // output goes straight on with "next".
    EXPECT_EQ(Statement{unit}.run(for_write_seq, Items(data).more()), 38);
    EXPECT_EQ(put("next"), 0);
  });
  EXPECT_TRUE(same_bytes(bytes, variable("<" + data + ">") + variable("next")));
}

TEST_F(Pipe, ARecordWithinReclNeedsNoLengthInAdvance) {
  const std::string data = pattern(2 * default_block);
  // RECL bounds the record, so it can be held back until its last item has come and its length is
  // known. Two calls thus give one record of twice the data.
  connect(writing, {{FOR_KEY_RECL, 1 << 20}});
  const std::string bytes = output_of([&] {
    Statement statement{unit};
    EXPECT_EQ(statement.run(for_write_seq, Items(data).more()), 0);
    EXPECT_EQ(statement.xmit(for_write_seq_xmit, Items(data)), 0);
  });
  EXPECT_TRUE(same_bytes(bytes, variable(data + data)));
}

}  // namespace
