// What the model test cannot see: refusals, bytes on disk, damaged files, pipes and full disks.
#include "support/positioning.h"

#include <fcntl.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "support/formatted.h"
#include "support/reports.h"
#include "support/unit_io.h"
#include "tavrun/portability.h"
#include "tavrun/unformatted.h"

namespace {

using namespace fortran;
using namespace std::string_literals;
using support::file_bytes;
using support::make_file;
using testing::HasSubstr;
using testing::StartsWith;

const Key unformatted = {FOR_KEY_FORM, "UNFORMATTED"}, direct = {FOR_KEY_ACCESS, "DIRECT"};
const Key segmented = {FOR_KEY_RECORDTYPE, "SEGMENTED"}, fixed = {FOR_KEY_RECORDTYPE, "FIXED"};
const Key relative = {FOR_KEY_ORGANIZATION, "RELATIVE"}, append = {FOR_KEY_POSITION, "APPEND"};
const Key recl_1 = {FOR_KEY_RECL, 1};
constexpr for_io_stmt_flags compat = FOR_IO_COMPAT_DEFAULTS, blocked = FOR_IO_ALT_LAYOUTS;

// Connects unit 10 anew, to the file "f" with the given bytes.
void open_on(std::string_view bytes, Keys keys = {}, for_io_stmt_flags flags = 0) {
  close_unit(10);
  make_file("f", bytes);
  keys.add({FOR_KEY_FILE, "f"}).add({FOR_KEY_STATUS, "OLD"});
  ASSERT_EQ(open_unit(10, keys, iostat | flags), 0);
}

void open_pipe_with(std::string_view bytes) {
  int ends[2];
  ASSERT_EQ(pipe(ends), 0);
  ASSERT_EQ(write(ends[1], bytes.data(), bytes.size()), bytes.size());
  close(ends[1]);
  ASSERT_EQ(for_fdopen(ends[0], 10, "", 0), 0);
}

int64_t position() { return __qzportlib_d_curpos(10); }
int32_t write_record(std::string_view data) {
  return Statement{10}.run(for_write_seq, Items(data));
}

// The first `length` bytes of the next unformatted record, or the IOSTAT value in angle brackets.
std::string read_record(int32_t unit, size_t length) {
  std::string data(length, '?');
  const int32_t status = Statement{unit}.run(for_read_seq, Items(data));
  return status == 0 ? data : "<" + std::to_string(status) + ">";
}

TEST(Positioning, OnlyEndfileAndFindConnectAUnit) {
  EXPECT_EQ(rewind_unit(10) | backspace(10) | flush_unit(10) | for_unlock(nullptr, 10, iostat), 0);
  EXPECT_EQ(find_record(10, 1), 26);
  EXPECT_EQ(delete_record(10, 1), 55);
  EXPECT_EQ((Statement{10, iostat | FOR_IO_CURRENT_RECORD}.position(for_delete, int64_t{1})), 55);
  EXPECT_TRUE(std::filesystem::is_empty("."));

  make_file("fort.10", "old");
  EXPECT_EQ(endfile(10), 0);
  EXPECT_EQ(file_bytes("fort.10"), "");
  EXPECT_EQ(asked(10, FOR_KEY_FORM), "UNFORMATTED");

  int16_t next[2] = {0, -1};
  for_io_stmt_block block = {};
  ASSERT_EQ(for_define_file(&block, 11, iostat, 9, 2, next, FOR_TYPE_INTEGER2), 0);
  EXPECT_EQ(find_record(11, 7), 0);
  EXPECT_THAT(next, testing::ElementsAre(7, -1));
  EXPECT_EQ(__qzportlib_d_curpos(11), 24);
}

TEST(Positioning, RefusesConnectionsThatItDoesNotSuit) {
  const struct {
    Keys keys;
    int32_t rewind, backspace, endfile, find, remove;
  } cases[] = {
      {{}, 0, 0, 0, 26, 55},
      {{{FOR_KEY_ACCESS, "STREAM"}}, 0, 113, 0, 26, 55},
      {{unformatted, fixed, recl_1}, 0, 0, 33, 26, 55},
      {{unformatted, relative, recl_1}, 0, 265, 33, 26, 26},
      {{direct, recl_1}, 0, 265, 33, 0, 55},
      {{direct, recl_1, {FOR_KEY_FORM, "FORMATTED"}}, 0, 265, 0, 0, 55},
      {{direct, recl_1, relative, {FOR_KEY_MAXREC, 2}}, 0, 265, 33, 25, 25},
      {{direct, recl_1, relative, {FOR_KEY_ACTION, "READ"}}, 0, 265, 33, 0, 47},
      {{{FOR_KEY_ACCESS, "KEYED"}, recl_1}, 20, 265, 33, 26, 55},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(&c - cases);
    open_on("", c.keys);
    EXPECT_EQ(rewind_unit(10), c.rewind);
    EXPECT_EQ(backspace(10), c.backspace);
    EXPECT_EQ(endfile(10), c.endfile);
    EXPECT_EQ(find_record(10, 3), c.find);
    EXPECT_EQ(delete_record(10, 3), c.remove);
  }
}

TEST(Positioning, KeywordsComeInAnyOrderAndIomsgGetsTheTextOfTheIostat) {
  std::string message(100, '?');
  open_on("", {direct, recl_1});
  const Keys keys = {{FOR_KEY_SIGN, "PLUS"}, {FOR_KEY_IOMSG, message}};
  EXPECT_EQ(Statement{10}.with(keys).position(for_backspace), 265);
  EXPECT_THAT(message, StartsWith("operation requires sequential file organization and access"));
  EXPECT_EQ(Statement{10}.with(keys).position(for_find, int64_t{0}), 25);
  EXPECT_THAT(message, StartsWith("record number outside range, unit 10"));
  EXPECT_EQ(Statement{10}.with({{FOR_KEY_POS, 1}}).position(for_rewind), 31);
  EXPECT_EQ(Statement{-9}.with({{FOR_KEY_IOMSG, message}}).position(for_rewind), 32);
  EXPECT_THAT(message, StartsWith("invalid logical unit number, unit -9"));
}

TEST(Positioning, APipeCannotMoveAndLosesNoInputByTrying) {
  open_pipe_with("one\ntwo\n");
  EXPECT_EQ(eof(10), 0);
  EXPECT_EQ(read_line(10), "one");
  EXPECT_EQ(rewind_unit(10), 20);
  EXPECT_EQ(last_errno(), ESPIPE);
  EXPECT_EQ(backspace(10), 264);
  EXPECT_EQ(flush_unit(10), 0);
  EXPECT_EQ(__qzportlib_d_fseek(10, 0, FOR_SEEK_START), -1);
  EXPECT_EQ(position(), -1);
  EXPECT_EQ(read_line(10), "two");
  EXPECT_EQ(eof(10), -1);
  EXPECT_EQ(read_line(10), "<-1>");
  EXPECT_EQ(backspace(10), 0);
}

TEST(Positioning, HeldOutputThatCannotBeWrittenIsAnError) {
  const Keys keys = {
      {FOR_KEY_FILE, "/dev/full"}, {FOR_KEY_STATUS, "OLD"}, {FOR_KEY_BUFFERED, "YES"}};
  const int32_t unit = 10;
  ASSERT_EQ(open_unit(unit, keys), 0);
  ASSERT_EQ(write_line(unit, "held"), 0);
  for (auto statement : {flush_unit, rewind_unit, backspace, endfile}) {
    EXPECT_EQ(statement(unit), 38);
    EXPECT_EQ(last_errno(), ENOSPC);
  }
  EXPECT_EQ(flushqq_(&unit), 0);
  EXPECT_EQ(commitqq_(&unit), 0);
  EXPECT_EQ(__qzportlib_d_fseek(unit, 0, FOR_SEEK_START), -1);
  EXPECT_EQ(close_unit(unit), 28);
}

TEST(Backspace, FromTheEndOfAFileThatItDidNotWrite) {
  constexpr int64_t error = -23;
  const struct {
    const char* what;
    std::string bytes;
    Keys keys;
    int64_t reaches;
    for_io_stmt_flags flags = 0;
  } cases[] = {
      {"no line", "", {}, 0},
      {"an empty line", "\n", {}, 0},
      {"one line", "one\n", {}, 0},
      {"a line without its end", "one\ntwo", {}, 4},
      {"a line that just fits", "a\n" + std::string(8190, 'x') + "\n", {}, 2},
      {"a line beyond the buffer", "a\n" + std::string(8192, 'x') + "\n", {}, error},
      {"half a fixed record", "ab", {unformatted, fixed, recl_1}, 0},
      {"a torn fixed record", "abcdef", {unformatted, fixed, recl_1}, 4},
      {"binary", "abc", {{FOR_KEY_FORM, "BINARY"}}, 2},
      {"a stream without RECL", "abc", {unformatted, {FOR_KEY_RECORDTYPE, "STREAM"}}, error},
      {"a stream", "abcdefgh", {unformatted, {FOR_KEY_RECORDTYPE, "STREAM"}, recl_1}, 4},
      {"less than a length word", "ab", {unformatted}, 0},
      {"three subrecords",
       "\0\0\0\0\0\0\0\0"
       "\xFF\xFF\xFF\xFFx\1\0\0\0\xFF\xFF\xFF\xFFy\xFF\xFF\xFF\xFF\1\0\0\0z\xFF\xFF\xFF\xFF"s,
       {unformatted},
       8},
      {"a length beyond the file", "\1\0\0\0x\xFF\xFF\xFF\x7F"s, {unformatted}, error},
      {"the most negative length", "\1\0\0\0x\0\0\0\x80"s, {unformatted}, error},
      {"length words that differ", "\1\0\0\0xy\2\0\0\0"s, {unformatted}, error},
      {"no first subrecord", "\1\0\0\0x\xFF\xFF\xFF\xFF"s, {unformatted}, error},
      {"segments of no length", std::string(8, '\0'), {unformatted, segmented}, error},
      {"a negative segment", "\xFE\xFF\3\0"s, {unformatted, segmented}, error},
      {"a segment beyond the file", "\x40\0\3\0ab"s, {unformatted, segmented}, error},
      {"no last segment", "\4\0\1\0ab"s, {unformatted, segmented}, error},
      {"a block beyond the file", "K\1x\x70\x82", {unformatted}, error, blocked},
      {"block lengths that differ", "K\1xy\2\x82", {unformatted}, error, blocked},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    open_on(c.bytes, Keys(c.keys).add(append), c.flags);
    const int64_t before = position();
    EXPECT_EQ(backspace(10), c.reaches == error ? 23 : 0);
    EXPECT_EQ(position(), c.reaches == error ? before : c.reaches);
  }
}

// A line that outgrows the buffer cannot be stepped back over. A long record grows the buffer as
// far as it needs, and no further for a unit that holds records back, so both get the same answer.
TEST(Backspace, OverALongLineGetsTheSameAnswerBufferedOrNot) {
  const std::string piece(1000, 'x');
  for (const auto& [pieces, result] : {std::pair{5, 0}, std::pair{12, 23}}) {
    for (const char* buffered : {"NO", "YES"}) {
      SCOPED_TRACE(testing::Message() << pieces << " pieces, BUFFERED=" << buffered);
      open_on(
          std::string(2000, 'a'),
          {unformatted, {FOR_KEY_RECORDTYPE, "STREAM_LF"}, append, {FOR_KEY_BUFFERED, buffered}});
      Items items;
      for (int i = 0; i < pieces; ++i) items.add(piece);
      ASSERT_EQ(Statement{10}.run(for_write_seq, items), 0);
      const int64_t end = position();
      EXPECT_EQ(backspace(10), result);
      EXPECT_EQ(position(), result == 0 ? 0 : end);
      EXPECT_EQ(read_record(10, 1), result == 0 ? "a" : "<-1>");
    }
  }
}

TEST(Backspace, AfterAnEndFileRecordLetsNewRecordsReplaceIt) {
  for (const auto& [before, after] :
       {std::pair{"a\n\x1A\n", "a\nb\n"}, std::pair{"a\x1A\n", "a\x1A\nb\n"}}) {
    open_on(before, {}, compat);
    read_line(10);
    ASSERT_EQ(read_line(10), "<-1>");
    EXPECT_EQ(backspace(10), 0);
    write_line(10, "b");
    EXPECT_EQ(file_bytes("f"), after);
  }
}

TEST(Backspace, NeedsNoReadingToUndoTheFirstRecord) {
  open_on("", {{FOR_KEY_ACTION, "WRITE"}});
  write_line(10, "first try");
  EXPECT_EQ(backspace(10), 0);
  write_line(10, "second");
  EXPECT_EQ(file_bytes("f"), "second\n");
}

TEST(Backspace, MovesADirectUnitInTheDosStyleWithoutEndingItsFile) {
  open_on("aa\r\nbb\r\ncc\r\ndd\r\n", {direct, {FOR_KEY_FORM, "FORMATTED"}, {FOR_KEY_RECL, 2}},
          FOR_IO_DOS_STYLE);
  EXPECT_EQ(find_record(10, 3), 0);
  EXPECT_EQ(read_line(10), "cc");
  EXPECT_EQ(backspace(10) | backspace(10) | write_line(10, "B"), 0);
  EXPECT_EQ(read_line(10), "cc");
  EXPECT_EQ(file_bytes("f"), "aa\r\nB \r\ncc\r\ndd\r\n");
}

// After ENDFILE, or a READ that met the end of the file, BACKSPACE and WRITE add a record.
TEST(Backspace, AfterTheEndOfTheFileLetsTheNextRecordFollowTheLast) {
  for (const for_io_stmt_flags flags : {for_io_stmt_flags{0}, compat}) {
    for (const bool text : {true, false}) {
      for (const bool by_endfile : {true, false}) {
        SCOPED_TRACE(testing::Message() << flags << text << by_endfile);
        open_on("", text ? Keys{} : Keys{unformatted}, flags);
        for (const char* record : {"one", "two", "six"}) {
          text ? write_line(10, record) : write_record(record);
        }
        if (by_endfile) {
          EXPECT_EQ(endfile(10), 0);
        } else {
          EXPECT_EQ(rewind_unit(10), 0);
          for (int i = 0; i < 3; ++i) text ? read_line(10) : read_record(10, 3);
          EXPECT_EQ(text ? read_line(10) : read_record(10, 3), "<-1>");
        }
        EXPECT_EQ(backspace(10), 0);
        text ? write_line(10, "new") : write_record("new");
        EXPECT_EQ(rewind_unit(10), 0);
        std::string records;
        for (int i = 0; i < 5; ++i) records += (text ? read_line(10) : read_record(10, 3)) + " ";
        EXPECT_EQ(records, "one two six new <-1> ");
      }
    }
  }
}

// Only a unit that writes end-file records takes a record of their one byte for the end.
TEST(EndFileRecord, IsDataOnAUnitThatWritesNone) {
  const std::string variable = "\1\0\0\0\x1A\1\0\0\0"s, swapped = "\0\0\0\1\x1A\0\0\0\1"s;
  const struct {
    bool text;
    Keys keys;
    std::string bytes;
  } cases[] = {
      {false, {unformatted}, variable + variable},
      {false, {unformatted, {FOR_KEY_CONVERT, "BIG_ENDIAN"}}, swapped + swapped},
      {true, {}, "\x1A\n\x1A\n"},
      {true, {{FOR_KEY_RECORDTYPE, "STREAM_CRLF"}}, "\x1A\r\n\x1A\r\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(&c - cases);
    auto records = [&] {
      std::string all;
      for (int i = 0; i < 3; ++i) all += c.text ? read_line(10) : read_record(10, 1);
      return all;
    };
    open_on(c.bytes, c.keys);
    EXPECT_EQ(eof(10), 0);
    EXPECT_EQ(records(), "\x1A\x1A<-1>");
    open_on(c.bytes, c.keys, compat);
    EXPECT_EQ(eof(10), -1);
    EXPECT_EQ(records(), "<-1><-1><-1>");
  }
}

TEST(Endfile, WritesAnEndFileRecordUnderTheCompatibilityDefaults) {
  const struct {
    Keys keys;
    std::string bytes;
  } cases[] = {
      {{unformatted}, "\1\0\0\0\x1A\1\0\0\0"s},
      {{unformatted, {FOR_KEY_CONVERT, "BIG_ENDIAN"}}, "\0\0\0\1\x1A\0\0\0\1"s},
      {{unformatted, segmented}, "\1\0\x1A\0"s},
      {{}, "\x1A\n"},
      {{{FOR_KEY_RECORDTYPE, "STREAM_CR"}}, "\x1A\r"},
      {{{FOR_KEY_RECORDTYPE, "STREAM_CRLF"}}, "\x1A\r\n"},
      {{{FOR_KEY_CARRIAGECONTROL, "FORTRAN"}}, "\x1A\r"},
      {{fixed, {FOR_KEY_RECL, 3}}, "\x1A  "},
      {{{FOR_KEY_FORM, "BINARY"}}, ""},
      {{unformatted, {FOR_KEY_ACCESS, "STREAM"}}, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(&c - cases);
    open_on("what was there before", c.keys, compat);
    EXPECT_EQ(endfile(10), 0);
    EXPECT_EQ(position(), 0);
    EXPECT_EQ(eof(10), -1);
    close_unit(10);
    EXPECT_EQ(file_bytes("f"), c.bytes);
  }
}

// A file without records has no room for an end mark: what ENDFILE wrote would come back as data.
TEST(Endfile, LeavesNothingToReadBackInAFileWithoutRecords) {
  for (const Keys& keys :
       {Keys{{FOR_KEY_FORM, "BINARY"}}, Keys{unformatted, {FOR_KEY_ACCESS, "STREAM"}}}) {
    open_on("", keys, compat);
    ASSERT_EQ(Statement{10}.run(for_write_seq, Items("data")), 0);
    EXPECT_EQ(endfile(10), 0);
    EXPECT_EQ(rewind_unit(10), 0);
    EXPECT_EQ(read_record(10, 4), "data");
    EXPECT_EQ(read_record(10, 1), "<-1>");
  }
}

TEST(Endfile, LeavesABlockedFileWithOneEndByte) {
  for (const for_io_stmt_flags flags : {blocked, blocked | compat}) {
    for (int reads = 1; reads <= 3; ++reads) {
      open_on("K\1a\1\1b\1\x82", {unformatted}, flags);
      for (int i = 0; i < reads; ++i) Statement{10}.run(for_read_seq, Items());
      EXPECT_EQ(endfile(10), 0);
      close_unit(10);
      EXPECT_EQ(file_bytes("f"), reads == 1 ? "K\1a\1\x82" : "K\1a\1\1b\1\x82");
    }
  }
}

TEST(Endfile, CutsAFormattedDirectFileBehindTheLastRecordUsed) {
  open_on("aabbcc",
          {direct, {FOR_KEY_FORM, "FORMATTED"}, {FOR_KEY_RECL, 2}, {FOR_KEY_BUFFERED, "YES"}});
  EXPECT_EQ(read_formatted_at(10, 2, "()"), 0);
  EXPECT_EQ(endfile(10), 0);
  EXPECT_EQ(file_bytes("f"), "aabb");
}

TEST(Eof, EndsTheProgramOnAUnitThatCannotBeRead) {
  const support::ChildResult closed = support::run_child([] { eof(10); });
  EXPECT_THAT(closed.err, HasSubstr("(606): unknown unit number"));
  const support::ChildResult output = support::run_child([] {
    write_line(6, "");
    eof(6);
  });
  EXPECT_THAT(output.err, HasSubstr("(587): EOF illegal on terminal device"));
}

TEST(Flush, LeavesTheDescriptorAtTheUnitAndAPartialRecordPending) {
  open_on("one\ntwo\n", {{FOR_KEY_BUFFERED, "YES"}});
  const int32_t fd = __qzportlib_d_gethandle(10, nullptr, nullptr);
  read_line(10);
  EXPECT_EQ(flush_unit(10), 0);
  EXPECT_EQ(lseek(fd, 0, SEEK_CUR), 4);

  write_line(10, "whole");
  write_part(10, "par");
  EXPECT_EQ(flush_unit(10), 0);
  EXPECT_EQ(file_bytes("f"), "one\nwhole\n");
  write_line(10, "tial");
  EXPECT_EQ(rewind_unit(10), 0);
  EXPECT_EQ(file_bytes("f"), "one\nwhole\npartial\n");
}

TEST(Flush, GivesTheUnitTheConventionsOfItsStatement) {
  open_on("");
  write_formatted(10, "(F4.1)", -0.0);
  Statement{10, iostat | FOR_IO_HIGH_BITS | FOR_IO_KEEP_MINUS_ZERO}.position(for_flush);
  write_formatted(10, "(F4.1)", -0.0);
  EXPECT_EQ(file_bytes("f"), " 0.0\n-0.0\n");
}

TEST(Rewind, ShowsWhatAnotherWriterHasPutInTheFile) {
  open_on("old\n");
  EXPECT_EQ(read_line(10), "old");
  make_file("f", "new\n");
  EXPECT_EQ(rewind_unit(10), 0);
  EXPECT_EQ(asked(10, FOR_KEY_POSITION), "REWIND");
  EXPECT_EQ(read_line(10), "new");
}

// ---- The portability routines

// All that the character read delivers, then its last answer.
std::string read_characters(int32_t unit) {
  std::string text;
  int64_t result = 0;
  while ((result = __qzportlib_d_readchar(unit)) >= 0) text += char(result);
  return text + "<" + std::to_string(result) + ">";
}

void write_characters(int32_t unit, std::string_view text) {
  for (char c : text) EXPECT_EQ(__qzportlib_d_writechar(unit, c), 0);
}

TEST(CharacterRead, JoinsCrAndLfInTextAndOnPipes) {
  const std::string input = "A\r\nB\rC\xFF\r";
  open_pipe_with(input);
  EXPECT_EQ(read_characters(10), "A\nB\rC\xFF\r<-2>");
  open_on(std::string(8191, 'x') + "\r\n\r");
  EXPECT_EQ(read_characters(10), std::string(8191, 'x') + "\n\r<-2>");
  open_on(input, {unformatted});
  EXPECT_EQ(read_characters(10), input + "<-2>");
  open_on(input, {direct, recl_1});
  EXPECT_EQ(read_characters(10), input + "<-2>");
  open_on(input, {{FOR_KEY_ACTION, "WRITE"}});
  EXPECT_EQ(read_characters(10), "<-1>");
}

TEST(CharacterRead, TakesTurnsWithReadStatements) {
  open_on("one\ntwo\nthree\n");
  std::string part = "??";
  EXPECT_EQ(read_line(10), "one");
  EXPECT_EQ(__qzportlib_d_readchar(10), 't');
  EXPECT_EQ(position(), 5);
  EXPECT_EQ(read_line(10), "wo");
  EXPECT_EQ(read_partial(10, "(A)", part), 0);
  EXPECT_EQ(read_characters(10), "ree\n<-2>");
}

TEST(CharacterWrite, LosesNothingOnAFile) {
  const struct {
    Keys keys;
    std::string bytes;
  } cases[] = {
      {{}, "abcde\n\nf\n"},
      {{{FOR_KEY_BUFFERED, "YES"}, {FOR_KEY_RECORDTYPE, "STREAM_CRLF"}}, "abcde\r\n\r\nf\r\n"},
      {{{FOR_KEY_RECL, 5}}, "abcde\n\nf\n"},
      {{{FOR_KEY_RECL, 2}}, "ab\ncd\ne\n\nf\n"},
      {{{FOR_KEY_CARRIAGECONTROL, "NONE"}}, "abcde\n\nf"},
      {{unformatted}, "abcde\n\nf"},
      {{direct, recl_1, {FOR_KEY_FORM, "FORMATTED"}}, "abcde\n\nf"},
  };
  for (const auto& c : cases) {
    open_on("", c.keys);
    write_characters(10, "abcde\n\nf");
    close_unit(10);
    EXPECT_EQ(file_bytes("f"), c.bytes) << &c - cases;
  }
}

TEST(CharacterWrite, SharesALineWithWriteStatements) {
  open_on("");
  write_part(10, "one ");
  write_characters(10, "two ");
  write_line(10, "three");
  EXPECT_EQ(file_bytes("f"), "one two three\n");
  open_on("", {{FOR_KEY_ACTION, "READ"}});
  EXPECT_EQ(__qzportlib_d_writechar(10, 'x'), -1);
}

TEST(CharacterIo, ConnectsTheStandardUnitsAndWritesToThemAtOnce) {
  const support::ChildResult child = support::run_child(
      [] {
        write_characters(6, read_characters(5));
        write_characters(6, "\nopen");
        write_characters(0, "error");
        _exit(0);
      },
      {.input = "in\r\n"});
  EXPECT_EQ(child.out, "in\n<-2>\nopen");
  EXPECT_EQ(child.err, "error");
}

TEST(CharacterWrite, TakesOnlyTheFirstOfALineAsCarriageControl) {
  const support::ChildResult child = support::run_child([] {
    const for_io_stmt_flags fortran_control = FOR_IO_BIT(FOR_IO_CARRIAGE_CONTROL_SHIFT);
    write_line(6, " one", FOR_IO_HIGH_BITS | fortran_control);
    write_characters(6, "0two\n");
  });
  EXPECT_THAT(child.out, StartsWith("one\r\n\ntwo\r"));
}

TEST(CharacterIo, LeavesItsFailuresForErrsns) {
  const auto last_condition = [] {
    int32_t io_err = 0;
    for_errsns(&io_err, nullptr, nullptr, nullptr, nullptr);
    return io_err;
  };
  EXPECT_EQ(__qzportlib_d_readchar(-9), -1);
  EXPECT_EQ(last_condition(), 32);
  EXPECT_EQ(__qzportlib_d_writechar(10, 'x'), -1);
  EXPECT_EQ(last_condition(), 0);
  EXPECT_TRUE(std::filesystem::is_empty("."));

  open_on("");
  Statement running{10};
  const Format format("(A)");
  running.flags |= FOR_IO_FORMAT_IS_TEXT;
  ASSERT_EQ(running.run(for_write_seq_fmt, Items("a").more(), &format.desc), 0);
  EXPECT_EQ(__qzportlib_d_writechar(10, 'x'), -1);
  EXPECT_EQ(last_condition(), 40);
  EXPECT_EQ(for_unlock(nullptr, 10, iostat), 40);
  EXPECT_EQ(running.xmit(for_write_seq_fmt_xmit, Items()), 0);
}

TEST(Seek, WritesHeldOutputFirstAndEndsTheFileAtTheNextRecord) {
  open_on("", {{FOR_KEY_BUFFERED, "YES"}});
  for (const char* line : {"one", "two", "three"}) write_line(10, line);
  EXPECT_EQ(position(), 14);
  EXPECT_EQ(__qzportlib_d_fseek(10, 0, 3), -1);
  EXPECT_EQ(__qzportlib_d_fseek(10, -6, FOR_SEEK_END), 0);
  EXPECT_EQ(read_line(10), "three");
  EXPECT_EQ(read_line(10), "<-1>");
  EXPECT_EQ(__qzportlib_d_fseek(10, -15, FOR_SEEK_CURRENT), -1);
  EXPECT_EQ(__qzportlib_d_fseek(10, -6, FOR_SEEK_CURRENT), 0);
  EXPECT_EQ(eof(10), 0);
  EXPECT_EQ(backspace(10), 0);
  write_line(10, "2");
  const int32_t unit = 10, closed = 11;
  EXPECT_EQ(commitqq_(&unit), 1);
  EXPECT_EQ(flushqq_(&closed), 0);
  EXPECT_EQ(file_bytes("f"), "one\n2\n");

  EXPECT_EQ(__qzportlib_d_fseek_i8(10, int64_t{1} << 31, FOR_SEEK_START), 0);
  EXPECT_EQ(__qzportlib_d_curpos_i8(10), int64_t{1} << 31);
  EXPECT_EQ(position(), -1);
}

TEST(Seek, KnowsWhereADirectOrBlockedUnitStands) {
  open_on("aaaabbbbcccc", {direct, recl_1, {FOR_KEY_BUFFERED, "YES"}});
  Statement{10}.run(for_read_dir, Items(), int64_t{2});
  EXPECT_EQ(__qzportlib_d_fseek(10, -1, FOR_SEEK_CURRENT), 0);
  EXPECT_EQ(asked_number(10, FOR_KEY_NEXTREC), 2);
  EXPECT_EQ(__qzportlib_d_fseek(10, 8, FOR_SEEK_START), 0);
  EXPECT_EQ(asked_number(10, FOR_KEY_NEXTREC), 3);
  EXPECT_EQ(__qzportlib_d_fseek(10, -1, FOR_SEEK_CURRENT), 0);
  EXPECT_EQ(read_characters(10), "bcccc<-2>");

  open_on("K\1a\1\x82", {unformatted}, blocked);
  EXPECT_EQ(__qzportlib_d_fseek(10, -1, FOR_SEEK_END), 0);
  write_record("b");
  EXPECT_EQ(__qzportlib_d_fseek(10, 0, FOR_SEEK_START), 0);
  EXPECT_EQ(file_bytes("f"), "K\1a\1\1b\1\x82");
  write_record("c");
  close_unit(10);
  EXPECT_EQ(file_bytes("f"), "K\1c\1\x82");

  // The end byte that a seek owes the file moves the descriptor, but not the unit.
  open_on("K\1a\1\x82", {unformatted, {FOR_KEY_ACCESS, "APPEND"}}, blocked);
  write_record("b");
  EXPECT_EQ(position(), 7);
  EXPECT_EQ(__qzportlib_d_fseek(10, -3, FOR_SEEK_CURRENT), 0);
  EXPECT_EQ(read_record(10, 1), "b");
}

// As with POS=, nothing beyond the bytes written is lost, whether the seek moved or not.
TEST(Seek, ThenWriteKeepsTheRestOfAStream) {
  const struct {
    int64_t offset;
    int origin;
    std::string bytes;
  } cases[] = {
      {0, FOR_SEEK_CURRENT, "abXYefgh"},
      {2, FOR_SEEK_START, "abXYefgh"},
      {-3, FOR_SEEK_END, "abcdeXYh"},
      {10, FOR_SEEK_START, "abcdefgh\0\0XY"s},
  };
  for (const auto& c : cases) {
    open_on("abcdefgh", {{FOR_KEY_ACCESS, "STREAM"}});
    EXPECT_EQ(read_record(10, 2), "ab");
    EXPECT_EQ(__qzportlib_d_fseek(10, c.offset, c.origin), 0);
    write_record("XY");
    close_unit(10);
    EXPECT_EQ(file_bytes("f"), c.bytes) << &c - cases;
  }
}

TEST(Handle, ComesWithTheNameIfThatFits) {
  open_on("");
  const std::string name = absolute("f");
  std::string room(name.size() + 1, '?');
  auto length = int64_t(name.size());
  EXPECT_NE(fcntl(__qzportlib_d_gethandle(10, room.data(), &length), F_GETFD), -1);
  EXPECT_EQ(room[0], '?');
  ++length;
  __qzportlib_d_gethandle(10, room.data(), &length);
  EXPECT_EQ(room, name + '\0');
  EXPECT_EQ(length, name.size());
  EXPECT_EQ(__qzportlib_d_gethandle(6, nullptr, nullptr), STDOUT_FILENO);
  EXPECT_EQ(__qzportlib_d_gethandle(11, nullptr, nullptr), -1);
}

}  // namespace
