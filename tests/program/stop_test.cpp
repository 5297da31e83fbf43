// STOP, ERROR STOP, abort and PAUSE, and what becomes of the units when a program ends.
#include "tavrun/stop.h"

#include <gtest/gtest.h>
#include <sys/socket.h>

#include <sys/resource.h>

#include <cfenv>
#include <csignal>
#include <functional>

#include "support/reports.h"
#include "support/scratch_folder.h"
#include "support/unit_io.h"
#include "tavrun/list_io.h"
#include "tavrun/memory.h"
#include "tavrun/program.h"

namespace {

using namespace fortran;
using namespace support;
using std::string;

constexpr for_io_stmt_flags dos = FOR_IO_DOS_STYLE;

// The record waits in the buffer of unit 10, so finding it in fort.10 afterwards shows that the
// end of the program closed its units.
void hold_a_record() {
  open_unit(10, {{FOR_KEY_STATUS, "REPLACE"}, {FOR_KEY_BUFFERED, "YES"}});
  write_line(10, "held");
}

// STOP with a number still ends with status 0; ERROR STOP gives its number, or 128 behind a text.
// The DOS style writes to standard output with "\r\n" and says something even without a text.
// After for_abort, 134 is an ordinary exit status.
TEST(Stop, WritesItsTextClosesTheUnitsAndGivesItsStatus) {
  const struct {
    void (*stop)();
    int status;
    const char *out, *err;
  } cases[] = {
      {[] { for_stop(nullptr, 0); }, 0, "", ""},
      {[] { for_stop("done!", 4); }, 0, "", "done\n"},
      {[] { for_stop_core("3", 1, 0, 3, false); }, 0, "", "3\n"},
      {[] { for_stop_core(nullptr, 0, dos, 0, false); }, 0, "Stop - Program terminated.\r\n", ""},
      {[] { for_stop_core("done", 4, dos, 0, false); }, 0, "done\r\n", ""},
      {[] { for_error_stop("3", 1, dos, 3, true); }, 3, "Return code 3\r\n", ""},
      {[] { for_error_stop("bad", 3, 0, 3, false); }, 128, "", "bad\n"},
      {[] { for_abort("abort", 5); }, 134, "", "abort\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(&c - cases);
    const ChildResult run = run_child([&] {
      hold_a_record();
      c.stop();
      // Reached only if the call returns. The status 99 then fails the case, and _exit closes no
      // units that could hide it.
      _exit(99);
    });
    EXPECT_EQ(run.status, c.status);
    EXPECT_EQ(run.out, c.out);
    EXPECT_EQ(run.err, c.err);
    EXPECT_EQ(file_bytes("fort.10"), "held\n");
  }
}

// A parent sees the low byte of the status, and must never take a failure for success.
TEST(Stop, AFailureNeverEndsWithStatusZero) {
  // ERROR STOP turns a code whose low byte is 0, such as 256, into 255, while 258 passes as 2.
  // STOP and EXIT with 256 claim no failure and may end with 0.
  const std::pair<std::function<void()>, int> cases[] = {
      {[] { for_error_stop(nullptr, 0, 0, 256, true); }, 255},
      {[] { for_error_stop(nullptr, 0, 0, 512, true); }, 255},
      {[] { for_error_stop(nullptr, 0, 0, -256, true); }, 255},
      {[] { for_error_stop(nullptr, 0, 0, 0, true); }, 255},
      {[] { for_error_stop(nullptr, 0, 0, 258, true); }, 2},
      {[] { for_stop_core(nullptr, 0, 0, 256, false); }, 0},
      {[] {
         constexpr int32_t status = 256;
         for_exit(&status);
       },
       0},
  };
  for (const auto& [stop, status] : cases) {
    EXPECT_EQ(run_child(stop).status, status) << &stop - &cases[0].first;
  }
}

// A STOP that the shutting down reaches, here from a handler of SIGXFSZ, keeps the first status.
TEST(Stop, OneReachedWhileAFailureShutsDownKeepsItsStatus) {
  const std::pair<std::function<void()>, int> cases[] = {
      {[] { for_error_stop(nullptr, 0, 0, 3, true); }, 3},
      {[] { for_deallocate(nullptr, FOR_ALLOC_NOT_DEALLOCATABLE); }, 173},
      {[] { for_stop(nullptr, 0); }, 0},
  };
  for (const auto& [failure, status] : cases) {
    const ChildResult run = run_child(
        [&] {
          open_unit(10, {{FOR_KEY_STATUS, "REPLACE"}, {FOR_KEY_BUFFERED, "YES"}});
          // The 2000 characters exceed the limit of 1000 bytes, so writing them out during the
          // shut-down raises SIGXFSZ, and its handler calls STOP with status 0 in the middle of
          // the first one's work.
          write_line(10, string(2000, 'x'));
          const rlimit limit = {1000, 1000};
          setrlimit(RLIMIT_FSIZE, &limit);
          std::signal(SIGXFSZ, [](int) { for_stop(nullptr, 0); });
          failure();
        },
        without_tracebacks());
    EXPECT_EQ(run.status, status) << run.err;
  }
}

TEST(Stop, NamesTheSignalingExceptionsIfAsked) {
  auto report = [](for_io_stmt_flags flags) {
    return run_child([&] {
             // Starts from no flags at all, since a child may inherit some from its parent.
             std::feclearexcept(FE_ALL_EXCEPT);
             std::feraiseexcept(FE_OVERFLOW | FE_DIVBYZERO | FE_INEXACT);
             for_stop_core("end", 3, flags, 0, false);
           })
        .err;
  };
  // Inexact is signaling as well but is not named. The second call shows that FOR_IO_REPORT_IEEE
  // has no effect without FOR_IO_HIGH_BITS.
  EXPECT_EQ(report(FOR_IO_HIGH_BITS | FOR_IO_REPORT_IEEE),
            "vostra: warning (525): IEEE_DIVIDE_BY_ZERO is signaling\n"
            "vostra: warning (527): IEEE_OVERFLOW is signaling\nend\n");
  EXPECT_EQ(report(FOR_IO_REPORT_IEEE), "end\n");
}

TEST(Stop, ALongTextIsWrittenWholeOnAnyKindOfUnit) {
  // The four bytes are 100,000, or 0x000186A0, with the low byte first: the length that encloses
  // an unformatted record on both sides. Their count is given because the last one is a NUL.
  const string text(100'000, 'x'), length("\xA0\x86\x01\0", 4);
  // A RECL of 10 neither cuts nor folds the text. With fixed records it fills exactly 10,000 of
  // them, without line ends.
  const std::pair<Keys, string> cases[] = {
      {{}, text + "\n"},
      {{{FOR_KEY_RECL, 10}}, text + "\n"},
      {{{FOR_KEY_RECL, 10}, {FOR_KEY_RECORDTYPE, "FIXED"}}, text},
      {{{FOR_KEY_CARRIAGECONTROL, "FORTRAN"}}, text + "\r\n"},
      {{{FOR_KEY_FORM, "UNFORMATTED"}}, length + text + length},
  };
  for (const auto& c : cases) {
    const ChildResult run = run_child([&] {
      open_unit(0, c.first);
      for_stop(text.data(), int32_t(text.size()));
    });
    // Compared by EXPECT_TRUE so that a failure does not print 100,000 characters.
    EXPECT_TRUE(run.err == c.second) << &c - cases;
  }
}

// Formatted, 29 characters need three records of 10 and one blank. Unformatted, one record has 10
// times 4 bytes, so 11 NUL bytes fill it up.
TEST(Stop, ATextLongerThanAFixedRecordGoesOnInWholeRecords) {
  const string text = "a STOP text of 29 characters.";
  const std::pair<Keys, string> cases[] = {
      {{{FOR_KEY_RECL, 10}, {FOR_KEY_RECORDTYPE, "FIXED"}}, text + " "},
      // an unformatted RECL counts 4-byte units
      {{{FOR_KEY_RECL, 10}, {FOR_KEY_RECORDTYPE, "FIXED"}, {FOR_KEY_FORM, "UNFORMATTED"}},
       text + string(11, '\0')},
  };
  for (const auto& [keys, written] : cases) {
    const ChildResult run = run_child([&] {
      open_unit(0, keys);
      for_stop(text.data(), int32_t(text.size()));
    });
    EXPECT_TRUE(run.err == written) << testing::PrintToString(run.err);
  }
}

TEST(Stop, ReturnsAFailureThatTheProgramTakesAndWorksTheNextTime) {
  const ChildResult run = run_child([] {
    hold_a_record();
    // Every write to /dev/full fails for lack of space, so neither STOP can deliver its text. With
    // FOR_IO_TAKES_ERRORS both return a code instead of ending the program.
    open_unit(0, {{FOR_KEY_FILE, "/dev/full"}, {FOR_KEY_STATUS, "OLD"}});
    std::printf("%d ", for_stop_core("x", 1, FOR_IO_TAKES_ERRORS, 0, false));
    std::printf("%d", for_error_stop("x", 1, FOR_IO_TAKES_ERRORS, 5, true));
    // Without a text there is nothing to fail. The program ends with status 7, and the two failed
    // attempts have not kept unit 10 from being saved.
    for_error_stop(nullptr, 0, 0, 7, true);
  });
  EXPECT_EQ(run.out, "38 -1");
  EXPECT_EQ(run.status, 7);
  EXPECT_EQ(file_bytes("fort.10"), "held\n");
}

TEST(EndOfProgram, EndsPartialRecordsDisposesOfFilesAndSavesWhatABusyUnitHolds) {
  run_child([] {
    hold_a_record();
    Statement unfinished = {10};
    // more() leaves the statement open, so unit 10 is busy when the program stops. The finished
    // record is saved; the item of the open statement is not.
    unfinished.run(for_write_seq_lis, Items("never ends").more());
    write_part(11, "partial");
    open_unit(12, {{FOR_KEY_DISPOSE, "DELETE"}});
    open_unit(13, {{FOR_KEY_STATUS, "SCRATCH"}});
    // Passes the scratch file's name on through fort.14, so that the parent can look for the file
    // after the child has ended.
    write_line(14, asked(13, FOR_KEY_NAME));
    for_stop(nullptr, 0);
  });
  EXPECT_EQ(file_bytes("fort.10"), "held\n");
  EXPECT_EQ(file_bytes("fort.11"), "partial\n");
  EXPECT_FALSE(file_exists("fort.12"));
  EXPECT_FALSE(file_exists(read_line(14)));
}

// A socket counts as someone who can answer, like a terminal.
void answer_with(std::string_view input) {
  int ends[2];
  socketpair(AF_UNIX, SOCK_STREAM, 0, ends);
  send(ends[1], input.data(), input.size(), 0);
  // With this end closed, the reader finds the end of the file behind the input instead of
  // waiting. That makes the empty answer possible.
  close(ends[1]);
  dup2(ends[0], STDIN_FILENO);
}

// An empty line or the beginning of CONTINUE, in either case and with blanks around it, goes on;
// "CONTINUEX" does not. The answer takes exactly one line, so the program then reads "next". Other
// answers and the end of the file end the program with status 0 and its units closed.
TEST(Pause, GoesOnOnlyIfTheAnswerBeginsContinue) {
  const std::pair<const char*, const char*> cases[] = {{"\nnext\n", "next\n"},
                                                       {"  cOnt  \nnext\n", "next\n"},
                                                       {"CONTINUE\nnext\n", "next\n"},
                                                       {"CONTINUEX\n", ""},
                                                       {"quit\n", ""},
                                                       {"", ""}};
  for (const auto& c : cases) {
    const ChildResult run = run_child([&] {
      answer_with(c.first);
      hold_a_record();
      for_pause(nullptr, 0);
      write_line(6, read_line(5));
      for_rtl_finish_();
    });
    EXPECT_EQ(run.out, string("FORTRAN PAUSE\nPAUSE prompt> ") + c.second) << c.first;
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(file_bytes("fort.10"), "held\n");
  }
}

TEST(Pause, EndsTheOpenLineBeforeItsText) {
  const ChildResult run = run_child([] {
    answer_with("\n");
    open_unit(6, {{FOR_KEY_CARRIAGECONTROL, "FORTRAN"}});
    // The first blank is the carriage control character and is not printed. The line stays open
    // until something follows, so PAUSE has to supply the "\r\n" before its own text.
    write_line(6, " line");
    for_pause("wait", 4);
    for_rtl_finish_();
  });
  EXPECT_EQ(run.out, "line\r\nwait\nPAUSE prompt> ");
}

TEST(Pause, KeepsAFixedStandardOutputInWholeRecords) {
  const ChildResult run = run_child([] {
    answer_with("\n");
    open_unit(6, {{FOR_KEY_RECL, 10}, {FOR_KEY_RECORDTYPE, "FIXED"}});
    for_pause("a PAUSE text of 22 ch.", 22);
    for_rtl_finish_();
  });
  // The 22 characters take three records and the prompt of 14 takes two. Both are filled up with
  // blanks, which keeps the output at whole records, 50 bytes.
  EXPECT_EQ(run.out,
            "a PAUSE te"
            "xt of 22 c"
            "h.        "
            "PAUSE prom"
            "pt>       ");
  EXPECT_EQ(run.status, 0);
}

TEST(Pause, InTheBackgroundWaitsForTheSignalThatItNames) {
  const ChildResult run = run_child([] {
    // Ends the child after 30 seconds if the awaited signal never comes, instead of leaving the
    // test hanging.
    alarm(30);
    for_rtl_init_(nullptr, nullptr);
    // The shell plays the user: it reads the text and the prompt, and sends the signal only once
    // "seen" is written. The file therefore exists by the time PAUSE goes on.
    const string user = "read text; read prompt; echo \"$text|$prompt\" > seen; kill -15 " +
                        std::to_string(getpid());
    dup2(fileno(popen(user.c_str(), "w")), STDOUT_FILENO);
    for_pause("x", 1);
    // The process number is known only in here, so the child itself writes the expected line to
    // standard error, and the parent compares it with what the shell saw.
    std::fprintf(stderr, "x|PAUSE prompt> To continue from background, execute 'kill -15 %d'\n",
                 getpid());
    _exit(file_exists("seen") ? 42 : 1);
  });
  EXPECT_EQ(run.status, 42);
  EXPECT_EQ(file_bytes("seen"), run.err);
}

}  // namespace
