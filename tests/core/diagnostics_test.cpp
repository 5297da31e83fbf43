/*
 * Runs the library's diagnostic routines in child processes, since a severe diagnostic ends the
 * process that issues it, and compares each child's status, signal and standard error with
 * expected values. Environment variables reach a child through its setup, or through setenv inside
 * it once it runs. The small issuing functions and their expected lines are shared by the tests of
 * logging, redirection and debuggers, so one must change with the other. The test of yes and no
 * answers needs no child and works in the test process.
 */
#include "tavrun/diagnostics.h"

#include <gmock/gmock.h>

#include <csignal>

#include "support/reports.h"
#include "support/scratch_folder.h"
#include "support/unit_io.h"
#include "tavrun/program.h"
#include "tavrun/stop.h"

namespace {

using namespace support;
using testing::EndsWith;
using testing::StartsWith;

void end_of_file() { for__issue_diagnostic(24, 2, 10, "x.dat"); }
const std::string end_of_file_line =
    "vostra: severe (24): end-of-file during read, unit 10, file x.dat\n";

void not_connected() { for__issue_diagnostic(11, 0); }
const std::string not_connected_line = "vostra: info (11): unit not connected\n";

TEST(Diagnostic, ASevereOneShutsDownAndExitsWithItsNumber) {
  const struct {
    // The low bits carry the number: 0x7fff0029 ends in 0x29, which is 41, and the rest must not
    // show in the text or status. Conversions such as %d stay as they are when no arguments are
    // given.
    uint32_t code;
    // An exit status has eight bits, so 602 arrives as 90. For 256 the remainder would be 0, which
    // reads as success, so 255 is expected instead.
    int status;
    std::string line;
  } cases[] = {
      {0x7fff0029, 41, "vostra: severe (41): insufficient virtual memory\n"},
      {7, 7, "vostra: severe (7): Message not found\n\n"},
      {602, 602 % 256, "vostra: severe (602): file not found\n"},
      {256, 255,
       "vostra: severe (256): unformatted I/O to unit open for formatted transfers, unit %d, file "
       "%s\n"},
  };
  for (const auto& c : cases) {
    const auto child = run_child([&] {
      // Must come before the diagnostic, because a severe one does not return.
      mark_shut_down();
      for__issue_diagnostic(c.code, 0);
    });
    EXPECT_EQ(child.status, c.status);
    // With the next check this fixes the order: message, traceback, then shutting down.
    EXPECT_THAT(child.err, StartsWith(c.line + traceback_heading));
    EXPECT_THAT(child.err, EndsWith(shut_down_mark));
  }
}

TEST(Diagnostic, TheClassDecidesPrefixTracebackAndEnd) {
  const struct {
    // The 99 put into the low part of the code appears in no expected line, so the numbers 401 to
    // 408 follow from the class alone. Only the severe class ends the child with a status, 408 %
    // 256 = 152.
    uint32_t text_class;
    std::string prefix;
    bool traced;
    int status = 0;
  } cases[] = {
      {FOR_DIAG_PLAIN, "", false},
      {FOR_DIAG_INFO, "info (401): ", false},
      {FOR_DIAG_WARNING, "warning (402): ", false},
      {FOR_DIAG_ERROR, "error (403): ", true},
      {FOR_DIAG_SEVERE, "severe (408): ", true, 408 % 256},
      {FOR_DIAG_TRACED_PLAIN, "", true},
      {FOR_DIAG_TRACED_INFO, "info (405): ", true},
      {FOR_DIAG_TRACED_WARNING, "warning (406): ", true},
      {FOR_DIAG_TRACED_ERROR, "error (407): ", true},
  };
  for (const auto& c : cases) {
    const auto child = run_child([&] {
      // The doubled percent sign becomes a single one, and the d after it must stay plain text. A
      // second round of formatting would take "%d" for a conversion.
      for_emit_diagnostic(c.text_class << FOR_DIAG_CLASS_SHIFT | 99, "%s=%.1f%%d", nullptr, "x",
                          1.5);
    });
    const std::string line = "vostra: " + c.prefix + "x=1.5%d\n";
    // The slice reaches past the line by the length of the heading, so an untraced diagnostic
    // followed by further output fails too.
    EXPECT_EQ(child.err.substr(0, line.size() + traceback_heading.size()),
              line + (c.traced ? traceback_heading : ""));
    EXPECT_EQ(child.status, c.status);
  }
  // Neither number is a known class, and such a diagnostic prints nothing.
  for (uint32_t unknown : {9, 32}) {
    EXPECT_EQ(
        run_child([&] { for_emit_diagnostic(unknown << FOR_DIAG_CLASS_SHIFT, "x", nullptr); }).err,
        "");
  }
}

TEST(Diagnostic, AProgramsTextHasALimit) {
  // The width pads an empty string to exactly the wanted length. 8192 characters still fit; with
  // 8193 the text is replaced by diagnostic 399, which gives the original code 0xabc as eight hex
  // digits.
  const auto emit = [](int length) {
    return run_child([=] { for_emit_diagnostic(0xabc, "%*s", nullptr, length, ""); },
                     without_tracebacks())
        .err;
  };
  EXPECT_EQ(emit(8192), "vostra: " + std::string(8192, ' ') + "\n");
  EXPECT_EQ(emit(8193),
            "vostra: severe (399): Diagnostic message buffer overflow, hex message number was "
            "00000abc\n");
}

TEST(Diagnostic, ALongLineIsCut) {
  // The variable name alone has 40000 characters. The message loses its end but keeps its line
  // break, and the exit status is still 193.
  const auto child = run_child([] { for__rtc_uninit_use(std::string(40000, 'v').c_str()); });
  EXPECT_EQ(child.status, 193);
  EXPECT_THAT(child.err,
              StartsWith("vostra: severe (193): Run-Time Check Failure. The variable 'vv"));
  EXPECT_THAT(child.err, testing::HasSubstr("vv\n"));
  EXPECT_LT(child.err.size(), TBK_BUFFER_SIZE);
}

TEST(Diagnostic, IsAppendedToTheLogEvenWhenNotDisplayed) {
  make_file("log", "before\n");
  const auto setup = without_tracebacks(
      {{"FOR_DIAGNOSTIC_LOG_FILE", "log"}, {"FOR_DISABLE_DIAGNOSTIC_DISPLAY", "y"}});
  EXPECT_EQ(run_child(end_of_file, setup).err, "");
  // The earlier content must survive, so the log is opened for appending and not truncated.
  EXPECT_EQ(file_bytes("log"), "before\n" + end_of_file_line);
}

TEST(Diagnostic, Fort0RedirectsStandardErrorOnce) {
  make_file("first", "before\n");
  const auto child = run_child(
      [] {
        not_connected();
        // Comes too late to matter: the first diagnostic has already settled where standard error
        // goes, so both lines land in "first".
        setenv("FORT0", "second", true);
        not_connected();
      },
      {.env = {{"FORT0", "first"}}});
  EXPECT_EQ(child.err, "");
  EXPECT_EQ(file_bytes("first"), "before\n" + not_connected_line + not_connected_line);
}

TEST(Diagnostic, Fort0AndUnit0AreOneConnection) {
  make_file("log", "before\n");
  const auto child = run_child(
      [] {
        not_connected();
        // The record must land between the two diagnostics. Separate buffers or file positions for
        // unit 0 and the diagnostics would reorder or overwrite lines.
        fortran::write_line(0, "record");
        not_connected();
        for_stop("stopped", 7);
      },
      {.env = {{"FORT0", "log"}}});
  EXPECT_EQ(child.err, "");
  EXPECT_EQ(file_bytes("log"),
            "before\n" + not_connected_line + "record\n" + not_connected_line + "stopped\n");
}

TEST(Diagnostic, FilesThatCannotBeOpenedLeaveStandardErrorUsable) {
  // The scratch folder has no folder "no", so neither file can be created. The exact comparison
  // below also rules out a complaint about it.
  const ChildSetup setup = {.env = {{"FORT0", "no/such"}, {"FOR_DIAGNOSTIC_LOG_FILE", "no/such"}}};
  EXPECT_EQ(run_child(not_connected, setup).err, not_connected_line);
}

// Uses write because printf may not be called from a signal handler; 8 is the length of the text
// with its line break.
void tells_of_sigabrt(int) { write(STDERR_FILENO, "SIGABRT\n", 8); }

// A debugger stops at SIGABRT, and goes on to the exit status unless the signal ends the program.
// The library's own handler of SIGABRT neither reports it nor shuts down a second time.
TEST(Diagnostic, DumpFlagsAbortAndDebuggersGetASignal) {
  const struct {
    std::map<std::string, std::string> env;
    bool own_handler;
    // A status of -1 stands for a child ended by SIGABRT; 24 is the number of the diagnostic,
    // reached when the signal was only meant for a debugger.
    int status;
    // What the test's own handler prints comes after the mark, so the signal is raised once
    // shutting down is done. In the last case the handler returns and the program still dies of
    // the signal, as with abort().
    std::string after_mark;
  } cases[] = {
      {{{"f77_dump_flag", "1"}}, false, -1, ""},
      {{{"vumbrix_dump_flag", "1"}}, false, -1, ""},
      {{{"FOR__IS_DEBUGGER_PRESENT", "1"}}, false, 24, ""},
      {{{"FOR_DEBUGGER_IS_PRESENT", "1"}}, false, 24, ""},
      {{{"FOR__IS_DEBUGGER_PRESENT", "1"}}, true, 24, "SIGABRT\n"},
      {{{"FOR_DEBUGGER_IS_PRESENT", "1"}, {"f77_dump_flag", "1"}}, true, -1, "SIGABRT\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.env));
    const auto child = run_child(
        [&] {
          for_rtl_init_(nullptr, nullptr);
          // Follows the start-up call so that nothing installed there can replace this handler.
          if (c.own_handler) std::signal(SIGABRT, tells_of_sigabrt);
          mark_shut_down();
          end_of_file();
        },
        without_tracebacks(c.env));
    EXPECT_EQ(child.status, c.status);
    EXPECT_EQ(child.signal, c.status < 0 ? SIGABRT : 0);
    EXPECT_EQ(child.err, end_of_file_line + shut_down_mark + c.after_mark);
  }
}

TEST(Diagnostic, AnErrorRaisesSigintForADebugger) {
  for (const char* name : {"FOR__IS_DEBUGGER_PRESENT", "FOR_DEBUGGER_IS_PRESENT"}) {
    const ChildSetup setup = {.env = {{name, "1"}}};
    const auto error = run_child(
        [] {
          // A child inherits an ignored SIGINT, and would then survive the signal that this test
          // waits for.
          std::signal(SIGINT, SIG_DFL);
          for__issue_diagnostic(65, 0);
        },
        setup);
    EXPECT_EQ(error.signal, SIGINT);
    // Errors are otherwise followed by a traceback; here the signal ends the child first.
    EXPECT_EQ(error.err, "vostra: error (65): floating invalid\n");
  }
}

TEST(Environment, TellsYesFromNo) {
  // Words count in either case, short or in full. A number must be digits throughout and not zero,
  // so 0012 means yes, while 000, 1x, -1 and a leading blank mean no.
  for (const char* yes : {"TRUE", "t", "yes", "Y", "1", "0012"}) {
    setenv("ANSWER", yes, true);
    EXPECT_EQ(for_check_env_name("ANSWER"), 1) << yes;
  }
  for (const char* no : {"", "0", "000", "false", "no", "1x", " 1", "-1"}) {
    setenv("ANSWER", no, true);
    EXPECT_EQ(for_check_env_name("ANSWER"), 0) << no;
  }
  EXPECT_EQ(for_check_env_name("NO_SUCH_VARIABLE"), 0);
  EXPECT_EQ(for_check_env_name(nullptr), 0);
}

}  // namespace
