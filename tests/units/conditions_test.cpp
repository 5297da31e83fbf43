// How a statement's condition reaches IOSTAT, IOMSG and ERRSNS, or ends the program.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <array>
#include <functional>

#include "support/formatted.h"
#include "support/reports.h"
#include "support/scratch_folder.h"
#include "support/unit_io.h"
#include "tavrun/async.h"
#include "tavrun/formatted_io.h"
#include "tavrun/list_io.h"
#include "tavrun/namelist.h"
#include "tavrun/positioning.h"
#include "tavrun/unformatted.h"

namespace {

using namespace fortran;
using namespace support;
using std::string;
using ::testing::HasSubstr;

using Errsns = std::array<int32_t, 5>;

// Gives status, errno, a zero, unit and a zero in the places these tests look at. Reading also
// empties the record, so a second call in a row returns five zeros; keep the result if it is
// needed twice.
Errsns errsns() {
  Errsns r = {};
  for_errsns(&r[0], &r[1], &r[2], &r[3], &r[4]);
  return r;
}

// All the statements share one IOMSG variable, so each check of the text must come before the next
// statement that fails.
TEST(Conditions, OneThatIsTakenFillsIomsgAndErrsns) {
  const string where = ", unit 10, file " + absolute("fort.10");
  string message(200, '?');
  const Key iomsg = {FOR_KEY_IOMSG, message};
  int32_t n = 0;

  // The bad ACTION word is refused before a file is settled on, so the message says "Unknown"
  // although the unit is known. The OPEN after it fails later, on the file itself, and can name
  // the full path.
  EXPECT_EQ(open_unit(10, {{FOR_KEY_ACTION, "GUESS"}, iomsg}), 45);
  EXPECT_EQ(trimmed(message), "keyword value error in OPEN statement, unit 10, file \"Unknown\"");
  EXPECT_EQ(open_unit(10, {{FOR_KEY_STATUS, "OLD"}, iomsg}), 29);
  EXPECT_EQ(trimmed(message), "file not found" + where);
  // ENOENT shows that the system's error number is kept beside the library's own 29. The second
  // read of ERRSNS checks that the first one cleared it.
  EXPECT_EQ(errsns(), (Errsns{29, ENOENT, 0, 10, 0}));
  EXPECT_EQ(errsns(), Errsns{});

  ASSERT_EQ(open_unit(10, {}), 0);
  // The new file is empty, so the first read meets its end. The same condition has two numbers:
  // IOSTAT gets FOR_IOSTAT_END, while ERRSNS reports 24, here with an errno of 0.
  EXPECT_EQ(Statement{10}.with({iomsg}).run(for_read_seq_lis, Items(n)), FOR_IOSTAT_END);
  EXPECT_EQ(trimmed(message), "end-of-file during read" + where);
  EXPECT_EQ(errsns(), (Errsns{24, 0, 0, 10, 0}));

  // POS is refused with 31 because unit 10 was opened without ACCESS="STREAM".
  EXPECT_EQ(Statement{10}.with({iomsg, {FOR_KEY_POS, 1}}).run(for_read_seq_lis, Items(n)), 31);
  EXPECT_EQ(trimmed(message), "mixed file access modes" + where);
  EXPECT_EQ(close_unit(10, {{FOR_KEY_DISPOSE, "LOSE"}, iomsg}), 115);
  EXPECT_EQ(trimmed(message), "keyword value error in a CLOSE statement" + where);
  EXPECT_EQ(Statement{-7}.with({iomsg}).run(for_read_seq_lis, Items(n)), 32);
  EXPECT_EQ(trimmed(message), "invalid logical unit number, unit -7, file \"Unknown\"");

  // Refilling with question marks makes any later change visible. The first CLOSE is given 7
  // characters, so its message is cut to "invalid" and the other 193 stay. A failure without IOMSG
  // and a success with it must then leave the variable alone.
  message.assign(message.size(), '?');
  EXPECT_EQ(close_unit(-7, {{FOR_KEY_IOMSG, std::string_view(message.data(), 7)}}), 32);
  EXPECT_EQ(write_line(10, "no IOMSG", iostat | FOR_IO_ADVANCE), 48);
  EXPECT_EQ(close_unit(10, {iomsg}), 0);
  EXPECT_EQ(message, "invalid" + string(193, '?'));
}

// Each case runs in a child process, because the condition ends it. The exit status is the
// condition's number, and an errno line comes first where the system reported an error, as for the
// missing file but not for the end of an empty one.
TEST(Conditions, OneThatIsNotTakenIsReportedAfterItsErrnoAndEndsTheProgram) {
  make_file("fort.11", "");
  // The flags are chosen to miss: taking an end-of-file does not cover the error 29, taking errors
  // does not cover the end-of-file 24, and the last statement takes nothing.
  const struct {
    void (*statement)();
    int status;
    string report;
  } cases[] = {
      {[] { read_line(10, FOR_IO_TAKES_END); }, 29,
       "vostra: No such file or directory\nvostra: severe (29): file not found, unit 10, file " +
           absolute("fort.10")},
      {[] { read_line(11, FOR_IO_TAKES_ERRORS); }, 24,
       "vostra: severe (24): end-of-file during read, unit 11, file " + absolute("fort.11")},
      {[] { write_line(-7, "x", 0); }, 32,
       "vostra: severe (32): invalid logical unit number, unit -7, file unknown"},
  };
  for (const auto& c : cases) {
    auto program = [&] {
      // REPLACE is needed because the cases share a folder, and fort.20 is left over from the case
      // before. Buffering keeps the record in memory, so finding it in the file afterwards shows
      // that ending on a condition still writes out other units.
      open_unit(20, {{FOR_KEY_STATUS, "REPLACE"}, {FOR_KEY_BUFFERED, "YES"}});
      write_line(20, "held");
      c.statement();
    };
    const ChildResult run = run_child(program, without_tracebacks());
    EXPECT_EQ(run.status, c.status);
    EXPECT_EQ(run.err, c.report + "\n");
    EXPECT_EQ(file_bytes("fort.20"), "held\n");
  }
}

TEST(Conditions, AReportStartsOnALineOfItsOwn) {
  auto program = [] {
    // Error output is joined to standard output so that both arrive in one captured stream and
    // their order can be checked.
    dup2(STDOUT_FILENO, STDERR_FILENO);
    // Under FORTRAN carriage control the first character of a record directs the printer, so the
    // blank of " text" is not printed. The report must still begin after a line break, not behind
    // the text.
    open_unit(6, {{FOR_KEY_CARRIAGECONTROL, "FORTRAN"}});
    write_line(6, " text");
    // EXIST is not accepted by OPEN, and flags of 0 take no condition, so this statement produces
    // the report and ends the child.
    open_unit(10, {{FOR_KEY_EXIST, 1}}, 0);
  };
  EXPECT_EQ(run_child(program, without_tracebacks()).out,
            "text\r\nvostra: severe (48): invalid argument to FORTRAN Run-Time Library\n");
}

// Items marked with more() leave the outer WRITE unfinished, which keeps unit 10 busy until its
// last _xmit call. Other statements on that unit get 40, while unit 11 works as usual.
TEST(Conditions, AUnitInMidStatementRefusesAnotherAndGoesOn) {
  Statement outer = {10};
  ASSERT_EQ(outer.run(for_write_seq_lis, Items("a").more()), 0);
  EXPECT_EQ(write_line(10, "inner"), 40);
  EXPECT_EQ(close_unit(10), 40);
  EXPECT_EQ(write_line(11, "another unit"), 0);
  EXPECT_EQ(outer.xmit(for_write_seq_lis_xmit, Items("b")), 0);
  // The refused statements left no trace: "inner" is absent, and the outer record has its leading
  // blank and both items. Undelimited character items are written without a separator between
  // them.
  EXPECT_EQ(file_bytes("fort.10"), " ab\n");
}

TEST(Conditions, BadKeywordsAndDescriptorsAreRefused) {
  ASSERT_EQ(open_unit(10, {{FOR_KEY_ACCESS, "STREAM"}}), 0);
  // Positions count from 1, so 0 is out of range on the stream unit. On unit 11, which is not a
  // stream, even a valid POS is refused, with a different number.
  EXPECT_EQ(Statement{10}.with({{FOR_KEY_POS, 0}}).run(for_write_seq, Items(1)), 111);
  EXPECT_EQ(Statement{11}.with({{FOR_KEY_POS, 1}}).run(for_write_seq, Items(1)), 109);
  EXPECT_EQ(Statement{11}.with({{FOR_KEY_SIGN, "MINUS"}}).run(for_write_seq_lis, Items(1)), 116);
  // A bad type code and a bad passing mode come back as 48 through IOSTAT. Type 3 is different: it
  // ends the program with status 8 though the statement is made in the same way, hence the child.
  EXPECT_EQ(Statement{10}.run(for_write_seq, Items(Item(FOR_TYPE_COUNT, FOR_PASS_VALUE, {0}))), 48);
  EXPECT_EQ(Statement{10}.run(for_write_seq, Items(Item(FOR_TYPE_INTEGER4, 11, {0}))), 48);
  EXPECT_EQ(run_child([] {
              Statement{10}.run(for_write_seq, Items(Item(3, FOR_PASS_VALUE, {0})));
            }).status,
            8);
}

// A statement's state is read back only by the _xmit calls of its own family.
TEST(Conditions, AnXmitOfAnotherFamilyIsAnInternalError) {
  // The place belongs to the continuing call, not to the one that began the statement. In the
  // first case a formatted WRITE is continued by a list-directed _xmit, and the report names
  // for_wseq_lis.
  const struct {
    std::function<int32_t(Statement&)> begin;
    std::function<int32_t(Statement&)> xmit;
    string place;
  } cases[] = {
      {[](Statement& s) {
         const Format format("(2I2)");
         // The flag is added to those already in the statement, since replacing them would drop
         // the ones that it was built with.
         s.flags |= FOR_IO_FORMAT_IS_TEXT;
         return s.run(for_write_seq_fmt, Items(1).more(), &format.desc);
       },
       [](Statement& s) { return s.xmit(for_write_seq_lis_xmit, Items(2)); },
       "for_wseq_lis, line 18"},
      {[](Statement& s) { return s.run(for_write_seq_lis, Items(1).more()); },
       [](Statement& s) { return s.xmit(for_write_seq_fmt_xmit, Items(2)); },
       "for_wseq_fmt, line 13"},
      {[](Statement& s) { return s.run(for_write_seq_lis, Items(1).more()); },
       [](Statement& s) { return s.xmit(for_write_seq_xmit, Items(2)); }, "for_wseq, line 191"},
      {[](Statement& s) { return s.run(for_write_seq, Items(1).more()); },
       [](Statement& s) { return s.xmit(for_write_dir_xmit, Items(2)); }, "for_wdir, line 194"},
  };
  for (const auto& c : cases) {
    const auto child = run_child([&] {
      Statement statement = {10};
      // The _xmit call runs only after a successful start. If the start fails, no internal error
      // is raised, and the checks on status and report fail for that case.
      if (c.begin(statement) == 0) c.xmit(statement);
    });
    EXPECT_EQ(child.status, 8) << c.place;
    EXPECT_THAT(child.err, HasSubstr("internal consistency check failure, file " + c.place));
  }
}

// Each statement names its own place, whatever the code around it becomes.
TEST(Conditions, AKeywordListThatCannotBeReadIsAnInternalErrorAtAFixedPlace) {
  using Run = std::function<int32_t(Statement&)>;
  const string text = "    ";
  const Items internal(text);
  // Entry i here goes with entry i of places, so a new statement must be inserted at the same
  // index in both. The static_assert compares lengths and cannot notice a swapped pair.
  const Run statements[] = {
      [](Statement& s) { return s.run(for_write_seq_fmt, Items(), nullptr); },
      [](Statement& s) { return s.run(for_read_seq_fmt, Items(), nullptr); },
      [](Statement& s) { return s.run(for_write_dir_fmt, Items(), int64_t{1}, nullptr); },
      [](Statement& s) { return s.run(for_read_dir_fmt, Items(), int64_t{1}, nullptr); },
      [](Statement& s) { return s.run(for_rewrite_fmt, Items(), nullptr); },
      [&](Statement& s) { return s.run_internal(for_write_int_fmt, internal, nullptr); },
      [&](Statement& s) { return s.run_internal(for_read_int_fmt, internal, nullptr); },
      [](Statement& s) { return s.run(for_write_seq_lis, Items()); },
      [](Statement& s) { return s.run(for_read_seq_lis, Items()); },
      [&](Statement& s) { return s.run_internal(for_write_int_lis, internal); },
      [&](Statement& s) { return s.run_internal(for_read_int_lis, internal); },
      [](Statement& s) { return s.run(for_write_seq_nml, Items()); },
      [](Statement& s) { return s.run(for_read_seq_nml, Items()); },
      [&](Statement& s) { return s.run_internal(for_write_int_nml, internal); },
      [&](Statement& s) { return s.run_internal(for_read_int_nml, internal); },
      [](Statement& s) { return s.run(for_write_seq, Items()); },
      [](Statement& s) { return s.run(for_read_seq, Items()); },
      [](Statement& s) { return s.run(for_write_dir, Items(), int64_t{1}); },
      [](Statement& s) { return s.run(for_read_dir, Items(), int64_t{1}); },
      [](Statement& s) { return s.run(for_rewrite, Items()); },
      [](Statement& s) { return s.position(for_wait); },
      [](Statement& s) { return s.position(for_backspace); },
      [](Statement& s) { return s.position(for_rewind); },
      [](Statement& s) { return s.position(for_endfile); },
      [](Statement& s) { return s.position(for_eof); },
      [](Statement& s) { return s.position(for_flush); },
      [](Statement& s) { return s.position(for_find, int64_t{1}); },
      [](Statement& s) { return s.position(for_delete, int64_t{1}); },
  };
  // Several statements report under another routine's name: for_wait under for_aio, for_eof under
  // for_endfile, and internal namelist transfers under the sequential ones, told apart by line,
  // such as 20 and 26 for for_wseq_nml.
  const string places[] = {
      "for_wseq_fmt, line 13",   "for_rseq_fmt, line 412", "for_wdir_fmt, line 497",
      "for_rdir_fmt, line 440",  "for_rewrite, line 25",   "for_wint_fmt, line 376",
      "for_rint_fmt, line 356",  "for_wseq_lis, line 18",  "for_rseq_lis, line 19",
      "for_wint_lis, line 12",   "for_rint_lis, line 25",  "for_wseq_nml, line 20",
      "for_rseq_nml, line 22",   "for_wseq_nml, line 26",  "for_rseq_nml, line 28",
      "for_wseq, line 191",      "for_rseq, line 165",     "for_wdir, line 194",
      "for_rdir, line 168",      "for_rewrite, line 196",  "for_aio, line 10",
      "for_backspace, line 399", "for_rewind, line 274",   "for_endfile, line 296",
      "for_endfile, line 632",   "for_flush, line 169",    "for_find, line 352",
      "for_delete, line 358",
  };
  static_assert(std::size(statements) == std::size(places));
  for (size_t i = 0; i < std::size(statements); ++i) {
    const auto child = run_child([&] {
      // IOMSG needs a character variable, so the integer 1 makes the list unreadable. The
      // statements are expected to stop there, before they use the null formats and empty item
      // lists given above.
      Statement statement = Statement{10}.with({{FOR_KEY_IOMSG, 1}});
      statements[i](statement);
    });
    EXPECT_EQ(child.status, 8) << places[i];
    EXPECT_THAT(child.err, HasSubstr("internal consistency check failure, file " + places[i]));
  }
}

// The error number is cut to its low 16 bits on loading, so 0x18001 comes back as 0x8001, which is
// still positive in 32 bits. The unit, 70000, is kept whole.
TEST(Errsns, HandsOutWhatWasLoadedInEitherWidth) {
  for_errsns_load(0x18001, 2, 3, 70000, 5);
  EXPECT_EQ(errsns(), (Errsns{0x8001, 2, 3, 70000, 5}));
  // The values are loaded again because the read above cleared them.
  for_errsns_load(1, 2, 3, 70000, 5);
  int16_t error = 0, unit = 0;
  // Null pointers skip the values that are not wanted. In 16 bits the unit wraps to 70000 - 65536
  // = 4464. The check after it shows that a partial read clears everything, including the values
  // that were skipped.
  for_errsns_w(&error, nullptr, nullptr, &unit, nullptr);
  EXPECT_EQ(error, 1);
  EXPECT_EQ(unit, 70000 - 65536);
  EXPECT_EQ(errsns(), Errsns{});
}

}  // namespace
