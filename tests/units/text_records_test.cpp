// Lines and formatted records, between the buffer and files, pipes and standard input.
#include <gtest/gtest.h>
#include <sys/ioctl.h>

#include <thread>

#include "support/child.h"
#include "support/scratch_folder.h"
#include "support/unit_io.h"
#include "tavrun/program.h"

namespace {

using namespace fortran;
using namespace support;
using std::string;

// The count stays 0 if the ioctl fails, so a loop that waits for an empty pipe still ends.
int unread_bytes(int fd) {
  int count = 0;
  ioctl(fd, FIONREAD, &count);
  return count;
}

// The ASSERT returns from this helper alone, so a caller carries on after a short write. The texts
// passed here fit in a pipe's buffer, so a send can finish before anyone reads.
void send(int fd, std::string_view bytes) {
  ASSERT_EQ(write(fd, bytes.data(), bytes.size()), ssize_t(bytes.size()));
}

TEST(TextRecords, EachRecordTypeHasItsOwnEnd) {
  auto type = [](const char* word) { return Key(FOR_KEY_RECORDTYPE, word); };
  const Key recl = {FOR_KEY_RECL, 3}, list = {FOR_KEY_CARRIAGECONTROL, "LIST"};
  const struct {
    Keys keys;
    string bytes, read_back;
  } cases[] = {
      {{}, "ab\n\nc\n", "ab||c|<-1>"},
      {{type("STREAM_CR")}, "ab\r\rc\r", "ab||c|<-1>"},
      {{type("STREAM_CRLF")}, "ab\r\n\r\nc\r\n", "ab||c|<-1>"},
      {{type("FIXED"), recl}, "ab    c  ", "ab |   |c  |<-1>"},
      {{type("FIXED"), recl, list}, "ab \n   \nc  \n", "ab |   |c  |<-1>"},
  };
  // In the FIXED rows each text is padded to RECL, and the blanks come back with it: "c" returns
  // as "c  ". With LIST the newline is an extra byte beyond the three.
  for (const auto& c : cases) {
    ASSERT_EQ(open_unit(10, Keys(c.keys).add({FOR_KEY_STATUS, "REPLACE"})), 0);
    for (const char* line : {"ab", "", "c"}) EXPECT_EQ(write_line(10, line), 0);
    ASSERT_EQ(close_unit(10), 0);
    EXPECT_EQ(file_bytes("fort.10"), c.bytes);

    ASSERT_EQ(open_unit(10, Keys(c.keys).add({FOR_KEY_STATUS, "OLD"})), 0);
    string lines = read_line(10);
    // Three records take three reads; the fourth must report the end of the file.
    for (int i = 0; i < 3; ++i) lines += "|" + read_line(10);
    EXPECT_EQ(lines, c.read_back);
    ASSERT_EQ(close_unit(10), 0);
  }
}

TEST(TextRecords, ALineLosesItsCarriageReturnAndAnEndFileRecordIsPassed) {
  make_file("fort.10", "dos\r\n\x1A\n\x1A!\n");
  // A line holding nothing but \x1A reads as an end-file record, yet the next read goes on behind
  // it. With "!" after it, the same byte is plain text.
  for (const char* line : {"dos", "<-1>", "\x1A!", "<-1>"}) {
    EXPECT_EQ(read_line(10, iostat | FOR_IO_COMPAT_DEFAULTS), line);
  }
}

TEST(TextRecords, TheLastLineNeedsNoEndWhereverTheBufferEnds) {
  for (size_t size : {511, 512, 513, 8191, 8192, 8193, 16384, 300'000}) {
    for (int32_t block_size : {0, 512}) {
      // "a\n" takes two bytes, so the file is exactly size bytes long and its unended last line
      // stops just before, on or just after a multiple of 512 or 8192.
      const string last(size - 2, 'x');
      make_file("fort.10", "a\n" + last);
      ASSERT_EQ(open_unit(10, {{FOR_KEY_STATUS, "OLD"}, {FOR_KEY_BLOCKSIZE, block_size}}), 0);
      EXPECT_EQ(read_line(10), "a");
      // Comparing inside EXPECT_TRUE keeps a failure from printing up to 300,000 characters.
      EXPECT_TRUE(read_line(10, iostat, size) == last) << size;
      EXPECT_EQ(read_line(10), "<-1>");
      ASSERT_EQ(close_unit(10), 0);
    }
  }
}

TEST(TextRecords, AWriteAfterAReadEndsTheFileThere) {
  make_file("fort.10", "one\ntwo\nthree\n");
  EXPECT_EQ(read_line(10), "one");
  // The write lands right behind "one", and both "two" and "three" are cut off, so the read that
  // follows finds the end.
  EXPECT_EQ(write_line(10, "2"), 0);
  EXPECT_EQ(read_line(10), "<-1>");
  EXPECT_EQ(file_bytes("fort.10"), "one\n2\n");
}

TEST(TextRecords, ALineThatComesThroughAPipeInPiecesIsReadWhole) {
  int ends[2];
  ASSERT_EQ(pipe(ends), 0);
  ASSERT_EQ(for_fdopen(ends[0], 10, "", 0), 0);
  alarm(60);  // a READ that waits for more than its line would hang

  std::thread writer([&] {
    for (const char* piece : {"fi", "rst\r", "\nsec", "ond\n"}) {
      // Waiting until the pipe is empty keeps the pieces from merging, so one line needs several
      // reads. The \r and its \n arrive apart, and the \r must still be dropped.
      send(ends[1], piece);
      while (unread_bytes(ends[0]) != 0) usleep(100);
    }
  });
  EXPECT_EQ(read_line(10), "first");
  EXPECT_EQ(read_line(10), "second");
  writer.join();
  send(ends[1], "last");
  // With the write end closed, "last" can end without a newline; while it stayed open, the reader
  // would have to wait for more.
  close(ends[1]);
  EXPECT_EQ(read_line(10), "last");
  EXPECT_EQ(read_line(10), "<-1>");
}

TEST(TextRecords, StandardInputIsNotReadBeyondItsLine) {
  const string long_line(1000, 'x'), input = "a\n" + long_line + "\nfor the next reader\n";
  for (bool through_pipe : {false, true}) {
    auto program = [&] {
      if (int ends[2]; through_pipe && pipe(ends) == 0) {
        send(ends[1], input);
        // The write end stays open in the child, so a read that waited for the end of the input
        // would never return.
        dup2(ends[0], STDIN_FILENO);
      }
      std::puts(read_line(5).c_str());
      std::puts(read_line(FOR_UNIT_READ, iostat, 2000).c_str());
      char rest[100];
      // This read bypasses the units and gets just what they left in the descriptor. Bytes they
      // had taken too many would be missing from the output.
      std::fwrite(rest, 1, read(STDIN_FILENO, rest, sizeof rest), stdout);
    };
    // puts gives back the newline that each read removed, so the output equals the input.
    EXPECT_EQ(run_child(program, {.input = input}).out, input);
  }
}

TEST(TextRecords, ADirectRecordKeepsTheTextToTheRightOfATab) {
  ASSERT_EQ(
      open_unit(10, {{FOR_KEY_ACCESS, "DIRECT"}, {FOR_KEY_FORM, "FORMATTED"}, {FOR_KEY_RECL, 8}}),
      0);
  // T2 goes back to column 2, where X replaces only the "b"; "cdef" survives, and two blanks fill
  // the record to 8.
  EXPECT_EQ(with_format(for_write_dir_fmt, {10}, "(A,T2,A)", Items("abcdef", "X"), 1), 0);
  EXPECT_EQ(file_bytes("fort.10"), "aXcdef  ");
}

TEST(TextRecords, WhatTheFileLacksOfADirectRecordIsBlank) {
  make_file("fort.10", "firstse");
  for (const char* buffering : {"NO", "YES"}) {
    ASSERT_EQ(open_unit(10, {{FOR_KEY_ACCESS, "DIRECT"},
                             {FOR_KEY_FORM, "FORMATTED"},
                             {FOR_KEY_RECL, 5},
                             {FOR_KEY_STATUS, "OLD"},
                             {FOR_KEY_BUFFERED, buffering}}),
              0);
    string text(5, '?');
    auto read = [&](int64_t record) {
      return with_format(for_read_dir_fmt, {10}, "(A)", Items(text), record);
    };
    EXPECT_EQ(read(1), 0);
    EXPECT_EQ(read(2), 0);
    // The variable still held "first" from record 1, so the blanks had to overwrite its "rst".
    EXPECT_EQ(text, "se   ");
    // Record 3 would start at offset 10, beyond the 7 bytes of the file.
    EXPECT_EQ(read(3), 36);
    // Five times this record number does not fit in 64 signed bits, so the offset must not be
    // computed unchecked.
    EXPECT_EQ(read(INT64_MAX / 4), 25);
    ASSERT_EQ(close_unit(10), 0);
  }
}

TEST(SharedFile, APartialRecordGoesOutBeforeAnotherUnitUsesTheFile) {
  ASSERT_EQ(open_unit(10, {{FOR_KEY_FILE, "a"}}), 0);
  ASSERT_EQ(open_unit(11, {{FOR_KEY_FILE, "a"}, {FOR_KEY_STATUS, "OLD"}}), 0);
  EXPECT_EQ(write_part(10, "one "), 0);
  // Asking about the units in mid-record must not split it: the two parts still form one line.
  EXPECT_TRUE(is_open(10) && is_open(11));
  EXPECT_EQ(write_part(10, "line"), 0);
  EXPECT_EQ(read_line(11), "one line");
}

TEST(SharedFile, APartialRecordWrittenOutForAnotherUnitStaysOpenForItsOwner) {
  ASSERT_EQ(open_unit(10, {{FOR_KEY_FILE, "a"}}), 0);
  ASSERT_EQ(open_unit(11, {{FOR_KEY_FILE, "a"}, {FOR_KEY_STATUS, "OLD"}}), 0);
  EXPECT_EQ(write_part(10, "AB"), 0);
  // Unit 11 sees "AB" although unit 10 has not ended its record; the later parts must join the
  // same line, with one newline at the very end.
  EXPECT_EQ(read_line(11), "AB");
  EXPECT_EQ(write_part(10, "CD"), 0);
  EXPECT_EQ(write_line(10, "EF"), 0);
  EXPECT_EQ(close_unit(10), 0);
  EXPECT_EQ(file_bytes("a"), "ABCDEF\n");
}

TEST(SharedFile, AListRecordStartsALineOfItsOwnBehindALineThatFortranControlLeftOpen) {
  ASSERT_EQ(open_unit(10, {{FOR_KEY_FILE, "a"}, {FOR_KEY_CARRIAGECONTROL, "FORTRAN"}}), 0);
  // The leading blank is the control character and does not reach the file. The line is left
  // without an end, so one has to come before "two", but none before "three".
  EXPECT_EQ(write_line(10, " one"), 0);
  ASSERT_EQ(
      open_unit(11, {{FOR_KEY_FILE, "a"}, {FOR_KEY_STATUS, "OLD"}, {FOR_KEY_POSITION, "APPEND"}}),
      0);
  EXPECT_EQ(write_line(11, "two"), 0);
  EXPECT_EQ(write_line(11, "three"), 0);
  // Unlike ||, | runs both closes even if one of them fails.
  EXPECT_EQ(close_unit(10) | close_unit(11), 0);
  EXPECT_EQ(file_bytes("a"), "one\r\ntwo\nthree\n");
}

TEST(SharedFile, APartialRecordIsEndedWhenTheProgramEnds) {
  run_child([] {
    open_unit(9, {{FOR_KEY_FILE, "a"}});
    open_unit(10, {{FOR_KEY_FILE, "a"}, {FOR_KEY_STATUS, "OLD"}});
    // Neither unit is closed here, so the newline has to come from the finishing call.
    write_part(10, "AB");
    for_rtl_finish_();
  });
  EXPECT_EQ(file_bytes("a"), "AB\n");
}

TEST(SharedFile, AClosedUnitLeavesNoClaimOnIt) {
  const Keys keys = {{FOR_KEY_FILE, "/dev/full"},
                     {FOR_KEY_STATUS, "OLD"},
                     {FOR_KEY_BUFFERED, "YES"},
                     {FOR_KEY_CARRIAGECONTROL, "FORTRAN"}};
  // Under FORTRAN control even write_line leaves its line open, so both functions set up the same
  // state.
  for (auto leave_line_open : {write_line, write_part}) {
    ASSERT_EQ(open_unit(10, keys), 0);
    ASSERT_EQ(open_unit(11, keys), 0);
    // A function pointer carries no default arguments, so iostat is passed explicitly. Buffering
    // lets the write succeed; the full device shows up at the close as 28, ENOSPC.
    EXPECT_EQ(leave_line_open(10, " text", iostat), 0);
    EXPECT_EQ(close_unit(10), 28);  // so the line has not been ended
    // The failed close has still released the unit, so closing it again finds nothing to write.
    EXPECT_EQ(close_unit(10), 0);
    EXPECT_EQ(open_unit(11, {{FOR_KEY_CARRIAGECONTROL, "NONE"}}), 0);
    EXPECT_EQ(with_format(for_read_seq_fmt, {11}, "(A1)", Items(string(1, ' '))), 0);
    EXPECT_EQ(close_unit(11), 0);
  }
}

}  // namespace
