// INQUIRE.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <climits>

#include "support/reports.h"
#include "support/scratch_folder.h"
#include "support/unit_io.h"
#include "tavrun/list_io.h"
#include "tavrun/unformatted.h"

namespace {

using namespace fortran;
using namespace support;
using std::string;

// Four situations are compared: a file that no unit has, unit 10 without a file, unit 11 connected
// for formatted sequential access, and unit 12 for unformatted direct access.
TEST(Inquire, AnswersForAFileWithoutUnitAnIdleUnitAndAConnectedOne) {
  const string file = absolute("file"), text = absolute("text"), data = absolute("data");
  make_file(file, "12345");
  ASSERT_EQ(open_unit(11, {{FOR_KEY_FILE, "text"}}), 0);
  ASSERT_EQ(open_unit(12, {{FOR_KEY_FILE, "data"}, {FOR_KEY_ACCESS, "DIRECT"}, {FOR_KEY_RECL, 3}}),
            0);

  // The first and last columns are asked by file name, the middle two by unit number. A question
  // about "data" must therefore find unit 12 and answer as that unit would, even with blanks
  // around the name.
  const struct {
    int keyword;
    string no_unit, idle, formatted, direct;
  } words[] = {
      {FOR_KEY_ACCESS, "UNKNOWN", "UNKNOWN", "SEQUENTIAL", "DIRECT"},
      {FOR_KEY_ACTION, "UNDEFINED", "UNDEFINED", "READWRITE", "READWRITE"},
      {FOR_KEY_ASYNCHRONOUS, "UNDEFINED", "UNDEFINED", "NO", "NO"},
      {FOR_KEY_BINARY, "UNKNOWN", "UNKNOWN", "NO", "NO"},
      {FOR_KEY_BLANK, "UNKNOWN", "UNKNOWN", "NULL", "UNKNOWN"},
      {FOR_KEY_BUFFERED, "NO", "UNKNOWN", "NO", "NO"},
      {FOR_KEY_CARRIAGECONTROL, "UNKNOWN", "UNKNOWN", "LIST", "NONE"},
      {FOR_KEY_CONVERT, "UNKNOWN", "UNKNOWN", "NATIVE", "NATIVE"},
      {FOR_KEY_DECIMAL, "UNDEFINED", "UNDEFINED", "POINT", "UNDEFINED"},
      {FOR_KEY_DELIM, "UNDEFINED", "UNDEFINED", "NONE", "UNDEFINED"},
      {FOR_KEY_DIRECT, "UNKNOWN", "UNKNOWN", "NO", "YES"},
      {FOR_KEY_ENCODING, "UNKNOWN", "UNKNOWN", "UNKNOWN", "UNDEFINED"},
      {FOR_KEY_FORM, "UNKNOWN", "UNKNOWN", "FORMATTED", "UNFORMATTED"},
      {FOR_KEY_FORMATTED, "UNKNOWN", "UNKNOWN", "YES", "NO"},
      {FOR_KEY_KEYED, "UNKNOWN", "UNKNOWN", "NO", "NO"},
      {FOR_KEY_MODE, "UNKNOWN", "UNKNOWN", "READWRITE", "READWRITE"},
      {FOR_KEY_NAME, file, "", text, data},
      {FOR_KEY_ORGANIZATION, "UNKNOWN", "UNKNOWN", "SEQUENTIAL", "SEQUENTIAL"},
      {FOR_KEY_PAD, "YES", "YES", "NO", "NO"},
      {FOR_KEY_POSITION, "UNDEFINED", "UNDEFINED", "ASIS", "UNDEFINED"},
      {FOR_KEY_READ, "UNKNOWN", "UNKNOWN", "YES", "YES"},
      {FOR_KEY_READWRITE, "UNKNOWN", "UNKNOWN", "YES", "YES"},
      {FOR_KEY_RECORDTYPE, "UNKNOWN", "UNKNOWN", "STREAM_LF", "FIXED"},
      {FOR_KEY_ROUND, "UNDEFINED", "UNDEFINED", "NEAREST", "UNDEFINED"},
      {FOR_KEY_SEQUENTIAL, "UNKNOWN", "UNKNOWN", "YES", "NO"},
      {FOR_KEY_SHARE, "UNKNOWN", "UNKNOWN", "NODENY", "NODENY"},
      {FOR_KEY_SIGN, "UNDEFINED", "UNDEFINED", "PROCESSOR_DEFINED", "UNDEFINED"},
      {FOR_KEY_STREAM, "UNKNOWN", "UNKNOWN", "NO", "NO"},
      {FOR_KEY_UNFORMATTED, "UNKNOWN", "UNKNOWN", "NO", "YES"},
      {FOR_KEY_WRITE, "UNKNOWN", "UNKNOWN", "YES", "YES"},
  };
  for (const auto& row : words) {
    SCOPED_TRACE(row.keyword);
    EXPECT_EQ(asked(0, row.keyword, {{FOR_KEY_FILE, "file"}}), row.no_unit);
    EXPECT_EQ(asked(10, row.keyword), row.idle);
    EXPECT_EQ(asked(11, row.keyword), row.formatted);
    EXPECT_EQ(asked(0, row.keyword, {{FOR_KEY_FILE, " data  "}}), row.direct);
  }

  // Logical answers are 0 and -1. An idle unit exists but is not opened, and has a SIZE of -1,
  // whereas the file without a unit gives its real 5 bytes. NEXTREC is 1 for a direct unit that
  // has had no transfer, and POS is 0 because none of these is a stream.
  const struct {
    int keyword;
    int64_t no_unit, idle, formatted, direct;
  } numbers[] = {
      {FOR_KEY_ALWAYS_ZERO, 0, 0, 0, 0}, {FOR_KEY_EXIST, -1, -1, -1, -1},
      {FOR_KEY_NAMED, -1, 0, -1, -1},    {FOR_KEY_NEXTREC, 0, 0, 0, 1},
      {FOR_KEY_NUMBER, 0, 10, 11, 12},   {FOR_KEY_OPENED, 0, 0, -1, -1},
      {FOR_KEY_PENDING, 0, 0, 0, 0},     {FOR_KEY_POS, 0, 0, 0, 0},
      {FOR_KEY_RECL, 0, 0, 132, 3},      {FOR_KEY_SIZE, 5, -1, 0, 0},
  };
  for (const auto& row : numbers) {
    SCOPED_TRACE(row.keyword);
    EXPECT_EQ(asked_number(0, row.keyword, {{FOR_KEY_FILE, "file"}}), row.no_unit);
    EXPECT_EQ(asked_number(10, row.keyword), row.idle);
    EXPECT_EQ(asked_number(11, row.keyword), row.formatted);
    EXPECT_EQ(asked_number(0, row.keyword, {{FOR_KEY_FILE, "data"}}), row.direct);
  }
}

TEST(Inquire, GivesBackTheWordsOfTheOpen) {
  // The form is part of each case because many of these keywords apply to one form only. The last
  // case gives FORM twice, with the same word.
  const struct {
    int keyword;
    const char* form;
    std::vector<const char*> words;
  } cases[] = {
      {FOR_KEY_ACTION, "FORMATTED", {"READ", "WRITE"}},
      {FOR_KEY_MODE, "FORMATTED", {"READ", "WRITE"}},
      {FOR_KEY_BLANK, "FORMATTED", {"ZERO"}},
      {FOR_KEY_BUFFERED, "FORMATTED", {"YES"}},
      {FOR_KEY_CARRIAGECONTROL, "FORMATTED", {"FORTRAN", "NONE"}},
      {FOR_KEY_DECIMAL, "FORMATTED", {"COMMA"}},
      {FOR_KEY_DELIM, "FORMATTED", {"APOSTROPHE", "QUOTE"}},
      {FOR_KEY_ENCODING, "FORMATTED", {"UTF-8"}},
      {FOR_KEY_POSITION, "FORMATTED", {"REWIND", "APPEND"}},
      {FOR_KEY_ROUND, "FORMATTED", {"UP", "DOWN", "ZERO", "COMPATIBLE", "PROCESSOR_DEFINED"}},
      {FOR_KEY_SIGN, "FORMATTED", {"PLUS", "SUPPRESS"}},
      {FOR_KEY_SHARE, "FORMATTED", {"DENYNONE", "DENYRW"}},
      {FOR_KEY_ACCESS, "UNFORMATTED", {"STREAM"}},
      {FOR_KEY_RECORDTYPE, "UNFORMATTED", {"VARIABLE", "SEGMENTED", "STREAM_CR", "STREAM_CRLF"}},
      {FOR_KEY_CONVERT, "UNFORMATTED", {"BIG_ENDIAN", "VAXD", "VAXG", "IBM", "CRAY", "FDX", "FGX"}},
      {FOR_KEY_FORM, "BINARY", {"BINARY"}},
  };
  // The file must exist beforehand: every OPEN below says STATUS="OLD", and one of them may only
  // read.
  make_file("fort.10", "");
  for (const auto& c : cases) {
    for (const char* word : c.words) {
      ASSERT_EQ(open_unit(10, {{FOR_KEY_STATUS, "OLD"}, {FOR_KEY_FORM, c.form}, {c.keyword, word}}),
                0);
      EXPECT_EQ(asked(10, c.keyword), word);
      // Closing lets the next word start from a new connection, not from a change to the present
      // one.
      ASSERT_EQ(close_unit(10), 0);
    }
  }
}

// The same questions get other answers by flag: UNDEFINED in place of UNKNOWN, -1 in place of the
// number of an idle unit, UNKNOWN in place of an empty name, and 1 in place of -1 for true.
TEST(Inquire, TheConventionsChooseWhatStandsForNoAnswer) {
  const Keys missing = {{FOR_KEY_FILE, "missing"}};
  for (int keyword : {FOR_KEY_ACCESS, FOR_KEY_BLANK, FOR_KEY_FORM}) {
    EXPECT_EQ(asked(10, keyword, {}, FOR_IO_STD_STYLE), "UNDEFINED");
  }
  EXPECT_EQ(asked_number(10, FOR_KEY_NUMBER, {}, FOR_IO_STD_STYLE), -1);
  EXPECT_EQ(asked(0, FOR_KEY_NAME, missing, FOR_IO_DOS_STYLE), "UNKNOWN");
  EXPECT_EQ(asked(10, FOR_KEY_NAME, {}, FOR_IO_DOS_STYLE), "UNKNOWN");
  EXPECT_EQ(asked(0, FOR_KEY_CARRIAGECONTROL, missing, FOR_IO_DOS_STYLE), "UNDEFINED");
  EXPECT_EQ(asked_number(0, FOR_KEY_NAMED, missing, FOR_IO_TRUE_IS_ONE), 1);
}

TEST(Inquire, ExistTellsFilesFromDirectoriesAndUnitsFromBadNumbers) {
  mkdir("folder", 0777);
  make_file("folder/file", "");
  // A directory is not found as a FILE, nor a file as a DIRECTORY. The name found through
  // DEFAULTFILE stays relative, as that specifier was, while a FILE alone is made absolute.
  const struct {
    Keys keys;
    string full_name;  // empty if there is no such thing
  } cases[] = {
      {{{FOR_KEY_FILE, "folder/file"}}, absolute("folder/file")},
      {{{FOR_KEY_FILE, "file"}, {FOR_KEY_DEFAULTFILE, "folder"}}, "folder/file"},
      {{{FOR_KEY_DIRECTORY, "folder"}}, absolute("folder")},
      {{{FOR_KEY_FILE, "folder"}}, ""},
      {{{FOR_KEY_DIRECTORY, "folder/file"}}, ""},
      {{{FOR_KEY_FILE, "file"}}, ""},
      {{{FOR_KEY_FILE, ""}}, ""},
  };
  for (const auto& c : cases) {
    // Unit 6 is passed along, but the file in the list decides the answer. Where nothing exists,
    // the name variable keeps all its 300 question marks.
    EXPECT_EQ(asked_number(6, FOR_KEY_EXIST, c.keys) != 0, !c.full_name.empty());
    EXPECT_EQ(asked(6, FOR_KEY_FULL_NAME, c.keys),
              c.full_name.empty() ? string(300, '?') : c.full_name);
  }
  // EXIST for a unit asks whether the number is allowed: -200 is not, while the largest 32-bit
  // number is, though nothing is connected to it.
  EXPECT_EQ(asked_number(-200, FOR_KEY_EXIST), 0);
  EXPECT_EQ(asked_number(INT32_MAX, FOR_KEY_EXIST), -1);

  // Only a question that needs the unit finds a file that has lost its name.
  ASSERT_EQ(open_unit(10, {{FOR_KEY_FILE, "gone"}}), 0);
  unlink("gone");
  int32_t number = 0;
  // EXIST alone looks for the path on disk, and that is gone. Asking for NUMBER as well makes the
  // library search its units, which finds unit 10 under the old name and turns EXIST true.
  EXPECT_EQ(asked_number(0, FOR_KEY_EXIST, {{FOR_KEY_FILE, "gone"}}), 0);
  EXPECT_EQ(asked_number(0, FOR_KEY_EXIST, {{FOR_KEY_FILE, "gone"}, {FOR_KEY_NUMBER, number}}), -1);
}

TEST(Inquire, AnswersFitTheirVariables) {
  ASSERT_EQ(open_unit(300, {{FOR_KEY_ACCESS, "STREAM"}}), 0);
  // The outer bytes are guards against a write wider than the variable. The unit 300 is 0x12C, and
  // its low byte 0x2C is 44, or 54 in octal.
  int8_t bytes[3] = {7, 7, 7};
  // A stream unit's RECL is INT64_MAX, whose low 32 bits are all ones and read as -1.
  int32_t recl = 0;
  string form = "######";
  ASSERT_EQ(inquire(300, {{FOR_KEY_NUMBER, bytes[1]},
                          {FOR_KEY_RECL, recl},
                          {FOR_KEY_FORM, std::string_view(form.data(), 3)}}),
            0);
  EXPECT_EQ(string(bytes, bytes + 3), "\7\54\7");
  EXPECT_EQ(recl, -1);
  EXPECT_EQ(form, "UNF###");
  EXPECT_EQ(asked_number(300, FOR_KEY_RECL), INT64_MAX);
}

TEST(Inquire, FollowsTheUnitThroughItsFile) {
  ASSERT_EQ(open_unit(10, {{FOR_KEY_ACCESS, "STREAM"}, {FOR_KEY_BUFFERED, "YES"}}), 0);
  ASSERT_EQ(Statement{10}.run(for_write_seq, Items("0123456789")), 0);
  // Ten bytes have been written, so the next position is 11, counting from 1. This is known
  // without the file, which is still empty; SIZE is what forces the held bytes out.
  EXPECT_EQ(asked_number(10, FOR_KEY_POS), 11);
  EXPECT_EQ(asked(10, FOR_KEY_POSITION), "UNDEFINED");
  EXPECT_EQ(file_bytes("fort.10"), "");
  EXPECT_EQ(asked_number(10, FOR_KEY_SIZE), 10);
  EXPECT_EQ(file_bytes("fort.10"), "0123456789");
  // Two characters are read from position 3, which leaves the unit at 5.
  ASSERT_EQ(Statement{10}.with({{FOR_KEY_POS, 3}}).run(for_read_seq, Items(string(2, ' '))), 0);
  EXPECT_EQ(asked_number(10, FOR_KEY_POS), 5);

  // The record number does not fit in 32 bits, so it has to be kept in 64 from the WRITE to the
  // answer.
  constexpr int64_t far = 5'000'000'000;
  ASSERT_EQ(open_unit(11, {{FOR_KEY_ACCESS, "DIRECT"}, {FOR_KEY_RECL, 1}}), 0);
  ASSERT_EQ(Statement{11}.run(for_write_dir, Items(1), far), 0);
  EXPECT_EQ(asked_number(11, FOR_KEY_NEXTREC), far + 1);
}

TEST(Inquire, ConnectsAPreconnectedUnitUnlessItWasClosedOrNamed) {
  // The variable must be set before the unit is first used. The inquiries connect the other
  // standard units as a side effect, but PRINT now belongs to a named file, and asking about it
  // neither connects it nor makes the file.
  setenv("FOR_PRINT", "printed", 1);
  EXPECT_EQ(asked(6, FOR_KEY_ACTION), "WRITE");
  EXPECT_EQ(asked(5, FOR_KEY_ACTION), "READ");
  EXPECT_EQ(asked(0, FOR_KEY_ACTION), "READWRITE");
  EXPECT_TRUE(is_open(FOR_UNIT_TYPE));
  EXPECT_EQ(asked_number(FOR_UNIT_TYPE, FOR_KEY_NAMED), 0);

  EXPECT_FALSE(is_open(FOR_UNIT_PRINT));
  EXPECT_FALSE(file_exists("printed"));
  ASSERT_EQ(write_line(FOR_UNIT_PRINT, "x"), 0);
  EXPECT_EQ(asked(FOR_UNIT_PRINT, FOR_KEY_NAME), absolute("printed"));

  // Once unit 6 has been closed, a question no longer brings it back.
  ASSERT_EQ(close_unit(6), 0);
  EXPECT_FALSE(is_open(6));
}

TEST(Inquire, AUnitFromNewunitHasItsName) {
  int32_t named = 0, scratch = 0;
  // The library chooses the number and stores it in the NEWUNIT variable, so the 0 passed as the
  // unit is not the one connected.
  ASSERT_EQ(open_unit(0, {{FOR_KEY_NEWUNIT, named}, {FOR_KEY_FILE, "x.dat"}}), 0);
  ASSERT_EQ(open_unit(0, {{FOR_KEY_NEWUNIT, scratch}, {FOR_KEY_STATUS, "SCRATCH"}}), 0);
  EXPECT_EQ(asked(named, FOR_KEY_NAME), absolute("x.dat"));
  EXPECT_EQ(asked_number(named, FOR_KEY_NAMED), -1);
  EXPECT_EQ(asked_number(scratch, FOR_KEY_NAMED), 0);
  EXPECT_EQ(asked_number(0, FOR_KEY_NUMBER, {{FOR_KEY_FILE, "x.dat"}}), named);
}

TEST(Inquire, ByFileLeavesAStatementInProgressItsUnit) {
  ASSERT_EQ(open_unit(10, {{FOR_KEY_FILE, "a"}, {FOR_KEY_BUFFERED, "YES"}}, FOR_IO_STD_STYLE), 0);
  ASSERT_EQ(open_unit(20, {{FOR_KEY_FILE, "b"}}), 0);
  ASSERT_EQ(write_line(10, "held"), 0);
  Statement write = {10};
  // The delimiter belongs to this statement, which stays unfinished on unit 10 while the inquiries
  // below run.
  ASSERT_EQ(write.with({{FOR_KEY_DELIM, "QUOTE"}}).run(for_write_seq_lis, Items("x").more()), 0);

  // Searching by file has to look past the busy unit without disturbing it. For file "a" it even
  // writes out the held record, whose 5 bytes are the SIZE; the unfinished record is not counted.
  // Asking by unit number is refused with 40.
  EXPECT_EQ(asked_number(0, FOR_KEY_NUMBER, {{FOR_KEY_FILE, "b"}}), 20);
  EXPECT_EQ(asked_number(0, FOR_KEY_SIZE, {{FOR_KEY_FILE, "a"}}), 5);
  EXPECT_EQ(asked(10, FOR_KEY_NAME), "<40>");

  // The second item is still quoted and separated by a blank, so the inquiries changed neither the
  // modes of the statement nor its partial record.
  EXPECT_EQ(write.xmit(for_write_seq_lis_xmit, Items("y")), 0);
  EXPECT_EQ(close_unit(10), 0);
  EXPECT_EQ(file_bytes("a"), "held\n \"x\" \"y\"\n");
}

TEST(Inquire, FailuresReachIomsgOrEndTheProgram) {
  string message(60, '?');
  const string too_long(PATH_MAX, 'x');
  int32_t number = 0;
  // NEWUNIT is not accepted by INQUIRE, and the message for 48 names no unit.
  EXPECT_EQ(inquire(7, {{FOR_KEY_IOMSG, message}, {FOR_KEY_NEWUNIT, number}}), 48);
  EXPECT_EQ(trimmed(message), "invalid argument to FORTRAN Run-Time Library");
  EXPECT_EQ(inquire(7, {{FOR_KEY_ID, "abc"}}), 48);
  // IOMSG comes after the faulty FILE in the list and still receives the text. The name was too
  // long to be accepted, so the message has the unit but "Unknown" for the file.
  EXPECT_EQ(inquire(7, {{FOR_KEY_FILE, too_long}, {FOR_KEY_IOMSG, message}}), 43);
  EXPECT_EQ(trimmed(message), "file name specification error, unit 7, file \"Unknown\"");

  // With flags of 0 the same condition ends the program, and its number is the exit status.
  EXPECT_EQ(run_child([&] { inquire(7, {{FOR_KEY_FILE, too_long}}, 0); }).status, 43);
  // A real variable cannot receive NUMBER. This counts as an internal error, which ends the
  // program with 8 even though the call takes ordinary errors.
  float real = 0;
  EXPECT_EQ(run_child([&] { inquire(7, {{FOR_KEY_NUMBER, real}}); }).status, 8);
}

}  // namespace
