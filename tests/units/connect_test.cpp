// Connecting a unit without an OPEN: preconnection, the first transfer, DEFINE FILE, a descriptor.
#include <fcntl.h>
#include <gtest/gtest.h>

#include "support/child.h"
#include "support/scratch_folder.h"
#include "support/unit_io.h"
#include "tavrun/portability.h"
#include "tavrun/unformatted.h"

namespace {

using namespace fortran;
using namespace support;
using namespace std::string_literals;
using std::string;

// Reads one record from each of the three input units and echoes it to the matching output unit,
// then writes to unit 0. The reads run in the order READ, ACCEPT, 5, which decides who gets which
// line when they share a stream.
void use_every_preconnected_unit(for_io_stmt_flags flags) {
  write_line(FOR_UNIT_PRINT, "print " + read_line(FOR_UNIT_READ, flags), flags);
  write_line(FOR_UNIT_TYPE, "type " + read_line(FOR_UNIT_ACCEPT, flags), flags);
  write_line(6, "six " + read_line(5, flags), flags);
  write_line(0, "zero", flags);
}

TEST(Preconnection, UnitsShareTheStandardStreams) {
  // The three readers take consecutive lines of one input, so none of them may read ahead for
  // itself. The three writers likewise land on standard output in the order of the calls.
  const ChildResult run = run_child([] { use_every_preconnected_unit(0); }, {.input = "a\nb\nc\n"});
  EXPECT_EQ(run.out, "print a\ntype b\nsix c\n");
  EXPECT_EQ(run.err, "zero\n");
}

TEST(Preconnection, TheEnvironmentNamesFilesInTheirPlace) {
  // Each input file holds its own name, so the output shows which file a record came from. None
  // ends in a newline, so a last record without one must be readable too.
  for (const char* name : {"read", "accept", "five"}) make_file(name, name);
  const ChildSetup setup = {{{"FOR_READ", "read"},
                             {"FOR_ACCEPT", "accept"},
                             {"FORT5", "five"},
                             {"FOR_PRINT", "print"},
                             {"FOR_TYPE", "type"},
                             {"FORT6", "six"},
                             {"FORT0", "zero"}},
                            "a\nb\n"};
  // The two lines on standard input are left unread here, and both standard outputs stay empty
  // because all seven units go to their files.
  ChildResult run = run_child([] { use_every_preconnected_unit(0); }, setup);
  EXPECT_EQ(run.out + run.err, "");
  EXPECT_EQ(file_bytes("print") + file_bytes("type") + file_bytes("six") + file_bytes("zero"),
            "print read\ntype accept\nsix five\nzero\n");

  // With this flag the READ, ACCEPT, PRINT and TYPE units ignore their variables and use the
  // standard streams. Units 5 and 6 still follow FORT5 and FORT6, so two input lines are enough
  // and no "six" line appears.
  run = run_child([] { use_every_preconnected_unit(FOR_IO_CMDLINE_NAMES); }, setup);
  EXPECT_EQ(run.out, "print a\ntype b\n");
}

TEST(Preconnection, ComesBackAfterClose) {
  const ChildResult run = run_child([] {
    write_line(6, "before");
    // Opening a file on unit 6 moves that unit alone: PRINT stays on standard output in the
    // meantime. Closing unit 6 drops the file, and the next write finds standard output again.
    open_unit(6, {{FOR_KEY_FILE, "a"}});
    write_line(6, "in the file");
    write_line(FOR_UNIT_PRINT, "meanwhile");
    close_unit(6);
    write_line(6, "after");
  });
  EXPECT_EQ(run.out, "before\nmeanwhile\nafter\n");
  EXPECT_EQ(file_bytes("a"), "in the file\n");
}

TEST(Preconnection, WhatStandardOutputIsRedirectedToIsNeitherCutNorBuffered) {
  make_file("log", "0123456789");
  run_child([] {
    // The log is opened without O_TRUNC and at offset 0. The record "x" with its newline therefore
    // replaces the first two of ten bytes, and "23456789" must survive. It must also arrive
    // although the write asks for buffering.
    dup2(open("log", O_WRONLY), STDOUT_FILENO);
    write_line(6, "x", FOR_IO_HIGH_BITS | FOR_IO_BUFFERED);
  });
  EXPECT_EQ(file_bytes("log"), "x\n23456789");
}

TEST(Preconnection, ATerminalHasItsNameAndUnderTheOldDefaultsCarriageControl) {
  // O_NOCTTY keeps the pseudo-terminal from becoming the controlling terminal of the test process.
  const int terminal = posix_openpt(O_RDWR | O_NOCTTY);
  if (terminal < 0 || unlockpt(terminal) != 0) GTEST_SKIP() << "no pseudo-terminals";
  const string name = ptsname(terminal);
  const ChildResult run = run_child([&] {
    // Standard output is now the terminal and is not captured, so the answers go to unit 0. Unit 6
    // is asked with the old defaults and gives FORTRAN; PRINT, on the same terminal but without
    // the flag, gives LIST.
    dup2(open(name.c_str(), O_RDWR | O_NOCTTY), STDOUT_FILENO);
    write_line(0, asked(6, FOR_KEY_CARRIAGECONTROL, {}, FOR_IO_COMPAT_DEFAULTS));
    write_line(0, asked(FOR_UNIT_PRINT, FOR_KEY_CARRIAGECONTROL));
    write_line(0, asked(6, FOR_KEY_NAME));
    write_line(0, asked(0, FOR_KEY_NAME));
  });
  EXPECT_EQ(run.err, "FORTRAN\nLIST\n" + name + "\nstderr\n");
}

TEST(ImplicitOpen, AReadNeedsTheFileAndAWriteMakesItInItsOwnForm) {
  // The helper returns a failed read as its status in angle brackets. A direct WRITE then fails
  // with 37, since nothing has given the unit a record length.
  EXPECT_EQ(read_line(10), "<29>");
  EXPECT_FALSE(file_exists("fort.10"));
  EXPECT_EQ(Statement{10}.run(for_write_dir, Items(1), int64_t{1}), 37);
  // The first successful transfer makes the file and fixes its form as unformatted. With bytes
  // swapped, the record is a length of 4, the value 7 and the length again, 4 bytes apiece. The
  // formatted write that follows is refused with 31.
  EXPECT_EQ((Statement{10, iostat | FOR_IO_BYTE_SWAP}.run(for_write_seq, Items(7))), 0);
  EXPECT_EQ(file_bytes("fort.10"), "\0\0\0\4\0\0\0\7\0\0\0\4"s);
  EXPECT_EQ(write_line(10, "x"), 31);
}

TEST(ImplicitOpen, TheModesOfItsStatementLastForThatStatementOnly) {
  // This statement both connects the unit and asks for a decimal comma. The second one, without
  // the specifier, prints a point, so the mode was not stored as a property of the connection.
  EXPECT_EQ(with_format(for_write_seq_fmt, Statement{10}.with({{FOR_KEY_DECIMAL, "COMMA"}}),
                        "(F4.1)", Items(1.5)),
            0);
  EXPECT_EQ(with_format(for_write_seq_fmt, {10}, "(F4.1)", Items(1.5)), 0);
  EXPECT_EQ(file_bytes("fort.10"), " 1,5\n 1.5\n");
}

// The library keeps the address of next and updates it in later transfers, so the variable must
// outlive the definition. The statement block is needed just for this call.
int32_t define_file(int32_t unit, int32_t records, int32_t words, int32_t& next) {
  for_io_stmt_block block = {};
  return for_define_file(&block, unit, iostat, records, words, &next, FOR_TYPE_INTEGER4);
}

TEST(DefineFile, ShapesTheFileThatTheFirstTransferConnects) {
  int32_t next = 0;
  // Three records of three words are defined. A word is 2 bytes, so a record is 6 bytes long.
  ASSERT_EQ(define_file(10, 3, 3, next), 0);
  // The definition neither connects the unit nor makes the file, yet INQUIRE already answers from
  // it.
  EXPECT_FALSE(is_open(10) || file_exists("fort.10"));
  EXPECT_EQ(asked(10, FOR_KEY_DIRECT) + asked(10, FOR_KEY_FORMATTED) + asked(10, FOR_KEY_KEYED),
            "YESNONO");
  // Writing record 2 sets next to 3. Record 4 lies beyond the three defined and gets 25. The file
  // then has 12 bytes: six zeros for the unwritten record 1, then "ab" padded with four zeros.
  EXPECT_EQ(Statement{10}.run(for_write_dir, Items("ab"), int64_t{2}), 0);
  EXPECT_EQ(next, 3);
  EXPECT_EQ(Statement{10}.run(for_write_dir, Items("ab"), int64_t{4}), 25);
  EXPECT_EQ(file_bytes("fort.10"), "\0\0\0\0\0\0ab\0\0\0\0"s);
}

TEST(DefineFile, IsRefusedForABadShapeOrAUnitInUse) {
  int32_t next = 0;
  // A record count of 0 is refused with 25 and a record size of 0 with 37. INT32_MAX words also
  // get 37, as twice that many bytes do not fit in 32 bits.
  EXPECT_EQ(define_file(10, 0, 1, next), 25);
  EXPECT_EQ(define_file(10, 1, 0, next), 37);
  EXPECT_EQ(define_file(10, 1, INT32_MAX, next), 37);
  ASSERT_EQ(define_file(10, 1, 1, next), 0);
  // A defined unit is in use even before its file exists, so both a second definition and an OPEN
  // get 21. CLOSE removes the definition. Once the unit is really connected, DEFINE FILE gets 34
  // instead.
  EXPECT_EQ(define_file(10, 1, 1, next), 21);
  EXPECT_EQ(open_unit(10, {}), 21);
  EXPECT_EQ(close_unit(10), 0);
  EXPECT_EQ(open_unit(10, {}), 0);
  EXPECT_EQ(define_file(10, 1, 1, next), 34);
}

// The options are passed with their length. The result is 0 or an errno value such as EBADF, not
// an IOSTAT number.
int32_t fdopen_unit(int fd, int32_t unit, std::string_view options = "") {
  return for_fdopen(fd, unit, options.data(), options.size());
}

TEST(Fdopen, TakesItsOptionsInAnySpelling) {
  const struct {
    const char* options;
    int keyword;
    const char* answer;
  } cases[] = {
      {"", FOR_KEY_PAD, "YES"},
      {"newline=no", FOR_KEY_CARRIAGECONTROL, "NONE"},
      {"STATUS=SCRATCH,\tBlank = Zero", FOR_KEY_BLANK, "ZERO"},
      {"newline=yes, form = unformatted, status=old", FOR_KEY_RECORDTYPE, "VARIABLE"},
  };
  for (const auto& c : cases) {
    // A new descriptor is needed for every case, because closing the unit closes the one it was
    // given; fcntl answering -1 confirms that. O_CREAT covers a file that an earlier case did not
    // leave behind.
    const int fd = open("a", O_RDWR | O_CREAT, 0666);
    ASSERT_EQ(fdopen_unit(fd, 10, c.options), 0);
    EXPECT_EQ(asked(10, c.keyword), c.answer);
    EXPECT_EQ(close_unit(10), 0);
    EXPECT_EQ(fcntl(fd, F_GETFD), -1);
  }
}

TEST(Fdopen, ARefusalLeavesTheUnitAndTheDescriptorAsTheyWere) {
  const int fd = open("a", O_RDWR | O_CREAT, 0666);
  // Refused here are a keyword without a value, one with an empty value, a value that is not
  // accepted and a keyword that is not accepted. BINARY is refused even though OPEN takes it as a
  // FORM.
  for (const char* options : {"FORM", "FORM=", "FORM=BINARY", "RECL=1"}) {
    EXPECT_EQ(fdopen_unit(fd, 10, options), EINVAL);
  }
  EXPECT_EQ(fdopen_unit(-1, 10), EBADF);
  EXPECT_EQ(fdopen_unit(999, 10), EBADF);
  EXPECT_EQ(fdopen_unit(fd, -7), EBADF);
  // The first write connects unit 10 to fort.10. The refused fdopen must not disturb that
  // connection, so "two" follows "one" in the same file. The final close succeeds only if the
  // descriptor is still open.
  EXPECT_EQ(write_line(10, "one"), 0);
  EXPECT_EQ(fdopen_unit(fd, 10), EBADF);
  EXPECT_EQ(write_line(10, "two"), 0);
  EXPECT_EQ(file_bytes("fort.10"), "one\ntwo\n");
  EXPECT_EQ(close(fd), 0);
}

TEST(Fdopen, WritesWhereTheDescriptorWould) {
  make_file("placed", "one\ntwo\nthree\n");
  make_file("appended", "one\n");
  const int placed = open("placed", O_RDWR);
  // Offset 4 is the start of "two". The record is written there and becomes the last one: the rest
  // of the old file, including "three", is cut off.
  lseek(placed, 4, SEEK_SET);
  ASSERT_EQ(fdopen_unit(placed, 10), 0);
  // This descriptor also starts at offset 0, but O_APPEND sends the record behind "one" instead of
  // over it.
  ASSERT_EQ(fdopen_unit(open("appended", O_WRONLY | O_APPEND), 11), 0);
  EXPECT_EQ(write_line(10, "x"), 0);
  EXPECT_EQ(write_line(11, "x"), 0);
  EXPECT_EQ(file_bytes("placed"), "one\nx\n");
  EXPECT_EQ(file_bytes("appended"), "one\nx\n");
}

// Commands that the program runs inherit only the descriptors that it handed over itself.
TEST(Descriptors, ThoseThatTheLibraryOpensCloseOnExec) {
  // The descriptor is opened without O_CLOEXEC, and handing it to unit 14 must not change that.
  // Unit 6 uses the inherited standard output and stays open across an exec as well.
  const int given = open("given", O_RDWR | O_CREAT, 0666);
  ASSERT_EQ(fdopen_unit(given, 14), 0);
  ASSERT_EQ(open_unit(10, {{FOR_KEY_FILE, "a"}}), 0);
  ASSERT_EQ(open_unit(11, {{FOR_KEY_STATUS, "SCRATCH"}}), 0);
  ASSERT_EQ(write_line(12, "implicit"), 0);
  const struct {
    int32_t unit;
    bool closes_on_exec;
  } cases[] = {{10, true}, {11, true}, {12, true}, {14, false}, {6, false}};
  for (const auto& c : cases) {
    const int flags = fcntl(__qzportlib_d_gethandle(c.unit, nullptr, nullptr), F_GETFD);
    // The check has to come first: -1 has all its bits set, so a failed fcntl would otherwise pass
    // for a descriptor that closes on exec.
    ASSERT_NE(flags, -1) << c.unit;
    EXPECT_EQ((flags & FD_CLOEXEC) != 0, c.closes_on_exec) << c.unit;
  }
}

}  // namespace
