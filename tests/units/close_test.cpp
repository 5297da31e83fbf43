// CLOSE and the dispositions.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <functional>

#include "support/child.h"
#include "support/scratch_folder.h"
#include "support/unit_io.h"

namespace {

using namespace fortran;
using namespace support;
using std::string;

Key dispose(const char* word) { return {FOR_KEY_DISPOSE, word}; }

// For what a background process does.
bool eventually(const std::function<bool()>& holds) {
  for (int tries = 0; tries < 4000 && !holds(); ++tries) usleep(5000);
  return holds();
}

TEST(Close, ItsDispositionReplacesThatOfTheOpen) {
  const Key scratch = {FOR_KEY_STATUS, "SCRATCH"}, readonly = {FOR_KEY_READONLY, 1};
  const Key old_file = {FOR_KEY_STATUS, "OLD"};
  const struct {
    Keys open, close;
    int32_t status;  // after a refusal the unit is still connected, and is closed plainly
    bool survives;
  } cases[] = {
      {{old_file}, {}, 0, true},
      {{old_file}, {dispose("delete  ")}, 0, false},
      {{old_file}, {dispose(" DELETE")}, 115, true},
      {{old_file}, {{FOR_KEY_DISPOSE, 7}}, 48, true},
      {{old_file}, {{FOR_KEY_RECL, 7}}, 48, true},
      {{old_file, dispose("DELETE")}, {}, 0, false},
      {{old_file, dispose("DELETE")}, {dispose("SAVE")}, 0, true},
      {{old_file, {FOR_KEY_ACTION, "READ"}}, {dispose("DELETE")}, 0, false},
      {{old_file, readonly}, {dispose("DELETE")}, 46, true},
      {{scratch}, {}, 0, false},
      {{scratch}, {dispose("DELETE")}, 0, false},
      {{scratch}, {dispose("KEEP")}, 46, false},
      {{scratch}, {dispose("PRINT")}, 46, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(&c - cases);
    make_file("fort.10", "");
    ASSERT_EQ(open_unit(10, c.open), 0);
    const string name = asked(10, FOR_KEY_NAME);
    EXPECT_EQ(close_unit(10, c.close), c.status);
    EXPECT_EQ(is_open(10), c.status != 0);
    EXPECT_EQ(close_unit(10), 0);
    EXPECT_EQ(file_exists(name), c.survives);
  }
}

TEST(Close, OfAUnitWithoutAFileDoesNothing) {
  EXPECT_EQ(close_unit(10, {dispose("NONSENSE")}), 0);
  EXPECT_EQ(close_unit(1000, {dispose("DELETE")}), 0);
  EXPECT_EQ(close_unit(-7), 32);
}

TEST(Close, AFileThatCannotBeDeletedIsReportedAndClosedAllTheSame) {
  ASSERT_EQ(open_unit(10, {{FOR_KEY_DISPOSE, "DELETE"}}), 0);
  unlink("fort.10");
  EXPECT_EQ(close_unit(10), 28);
  EXPECT_EQ(last_errno(), ENOENT);
  EXPECT_FALSE(is_open(10));
}

TEST(Close, DeletesNoFileThatHappensToHaveAStandardStreamsName) {
  make_file("stdout", "kept");
  run_child([] {
    write_line(6, "x");
    close_unit(6, {dispose("DELETE")});
  });
  EXPECT_EQ(file_bytes("stdout"), "kept");
}

TEST(Close, RunsNoCommandForAFileWithoutAName) {
  ASSERT_EQ(for_fdopen(open("a", O_RDWR | O_CREAT, 0666), 10, "", 0), 0);
  EXPECT_EQ(close_unit(10, {dispose("SUBMIT")}), 28);
}

TEST(Close, PrintHandsTheNameToTheSpoolerAsOneArgument) {
  make_file("lpr", "#!/bin/sh\n{ echo \"$# $1\"; cat \"$1\"; } > spooling; mv spooling spooled\n");
  chmod("lpr", 0755);
  setenv("PATH", (absolute(".") + ":" + getenv("PATH")).c_str(), 1);
  const string name = "a b';touch hacked;'$(touch hacked)";
  for (const char* word : {"PRINT", "PRINT/DELETE"}) {
    std::remove("spooled");
    ASSERT_EQ(
        open_unit(10,
                  {{FOR_KEY_FILE, name}, {FOR_KEY_STATUS, "REPLACE"}, {FOR_KEY_BUFFERED, "YES"}}),
        0);
    ASSERT_EQ(write_line(10, word), 0);
    ASSERT_EQ(close_unit(10, {dispose(word)}), 0);
    ASSERT_TRUE(eventually([] { return file_exists("spooled"); }));
    EXPECT_EQ(file_bytes("spooled"), "1 " + absolute(name) + "\n" + word + "\n");
    EXPECT_TRUE(eventually([&] { return file_exists(name) == (word == string("PRINT")); }));
  }
  EXPECT_FALSE(file_exists("hacked"));
}

TEST(Close, SubmitRunsTheFileAsAJobWithoutWaitingForIt) {
  auto submit = [](const char* name, const char* word) {
    ASSERT_EQ(open_unit(10, {{FOR_KEY_FILE, name}, dispose(word)}), 0);
    ASSERT_EQ(write_line(10, "for i in $(seq 2000); do [ -e go ] && break; sleep 0.01; done"), 0);
    ASSERT_EQ(write_line(10, "touch \"$0 ran\""), 0);
    ASSERT_EQ(close_unit(10), 0);
  };
  submit("kept; job", "SUBMIT");
  submit("deleted", "SUBMIT/DELETE");
  EXPECT_FALSE(file_exists("kept; job ran") || file_exists("deleted ran"));
  make_file("go", "");
  EXPECT_TRUE(eventually([] { return file_exists("deleted ran") && !file_exists("deleted"); }));
  EXPECT_TRUE(
      eventually([] { return file_exists("kept; job ran") && access("kept; job", X_OK) != 0; }));
  EXPECT_TRUE(file_exists("kept; job"));
}

}  // namespace
