// Which file a unit is connected to.
#include <gmock/gmock.h>
#include <sys/stat.h>

#include <climits>

#include "support/child.h"
#include "support/scratch_folder.h"
#include "support/unit_io.h"
#include "tavrun/program.h"

namespace {

using namespace fortran;
using namespace support;
using namespace std::string_view_literals;
using std::string;

// The name of the file that an OPEN connects, or its IOSTAT value.
string opened(int32_t unit, Keys keys, for_io_stmt_flags flags = 0) {
  // Adding iostat makes a failed OPEN return its number instead of ending the test program. After
  // a success the file is deleted, so cases that lead to the same name do not affect one another.
  if (const int32_t status = open_unit(unit, keys, iostat | flags)) return std::to_string(status);
  const string name = asked(unit, FOR_KEY_NAME);
  EXPECT_TRUE(file_exists(name)) << name;
  EXPECT_EQ(close_unit(unit, {{FOR_KEY_DISPOSE, "DELETE"}}), 0);
  return name;
}

TEST(FileName, ComesFromTheSpecifiersTheEnvironmentOrTheNumber) {
  // PATH_MAX counts the terminating null, so a name of PATH_MAX characters is one too long and
  // gives 43.
  const string sub = absolute("sub"), slashed = sub + "/", in_sub = sub + "/x",
               too_long(PATH_MAX, 'x');
  mkdir("sub", 0777);
  setenv("HOME", sub.c_str(), 1);
  setenv("FORT11", "data.txt", 1);
  // FILE goes before the environment, which goes before the number. Outer blanks and whatever
  // follows a null are dropped, but inner blanks stay. Only "~/" stands for HOME. DEFAULTFILE is
  // put in front with a single slash, and is ignored if it is blank or if FILE is an absolute
  // path.
  const struct {
    int32_t unit;
    Keys keys;
    string name;
  } cases[] = {
      {10, {}, absolute("fort.10")},
      {11, {}, absolute("data.txt")},
      {11, {{FOR_KEY_FILE, "  a b \0 "sv}}, absolute("a b")},
      {10, {{FOR_KEY_NAME, Item(FOR_TYPE_INTEGER1, FOR_PASS_ADDRESS, {slot("c")})}}, absolute("c")},
      {10, {{FOR_KEY_FILE, "~/x"}}, in_sub},
      {10, {{FOR_KEY_FILE, "~x"}}, absolute("~x")},
      {10, {{FOR_KEY_FILE, "x"}, {FOR_KEY_DEFAULTFILE, sub}}, in_sub},
      {10, {{FOR_KEY_FILE, "x"}, {FOR_KEY_DEFAULTFILE, slashed}}, in_sub},
      {10, {{FOR_KEY_FILE, in_sub}, {FOR_KEY_DEFAULTFILE, "/nowhere"}}, in_sub},
      {10, {{FOR_KEY_FILE, "x"}, {FOR_KEY_DEFAULTFILE, "  "}}, absolute("x")},
      {10, {{FOR_KEY_DEFAULTFILE, " ~/ "}}, sub + "/fort.10"},
      {10, {{FOR_KEY_FILE, too_long}}, "43"},
      {10, {{FOR_KEY_DEFAULTFILE, too_long}}, "43"},
  };
  for (const auto& c : cases) EXPECT_EQ(opened(c.unit, c.keys), c.name) << &c - cases;
}

TEST(FileName, AScratchFileGoesToTheFirstDirectoryThatExists) {
  auto is_scratch_in = [](const string& folder) {
    return testing::MatchesRegex(folder + "/fort.{6}");
  };
  // The FILE given with STATUS="SCRATCH" has no influence on the name: the folder is looked up and
  // the rest is "fort" with six characters to make it unique.
  const Keys scratch = {{FOR_KEY_STATUS, "SCRATCH"}, {FOR_KEY_FILE, "ignored"}};
  const string here = std::filesystem::current_path();
  // Neither directory exists yet, so both variables are passed over and the current directory is
  // used. The folders are then made in rising order of rank, so that every new one takes over from
  // the last.
  setenv("FORT_TMPDIR", "first", 1);
  setenv("TMPDIR", "second/", 1);
  EXPECT_THAT(opened(10, scratch), is_scratch_in(here));
  EXPECT_THAT(opened(10, {}, FOR_IO_DOS_STYLE), is_scratch_in(here));
  mkdir("third", 0777);
  // Copying the list keeps DEFAULTFILE out of the later cases.
  EXPECT_THAT(opened(10, Keys(scratch).add({FOR_KEY_DEFAULTFILE, "third"})),
              is_scratch_in("third"));
  mkdir("second", 0777);
  EXPECT_THAT(opened(10, scratch), is_scratch_in("second"));
  mkdir("first", 0777);
  EXPECT_THAT(opened(10, scratch), is_scratch_in("first"));
}

TEST(FileName, ABlankOneIsTakenFromTheCommandLineAndThenAskedFor) {
  auto program = [] {
    // Unit 1 passes over the blank argument and takes "argument" without asking. That uses up the
    // command line, so unit 2 has to prompt.
    const char* arguments[] = {"program", " ", "argument", nullptr};
    int32_t count = 3;
    for_rtl_init_(&count, const_cast<char**>(arguments));
    for (int32_t unit : {1, 2}) {
      open_unit(unit, {{FOR_KEY_FILE, " "}}, FOR_IO_CMDLINE_NAMES);
      write_line(unit, std::to_string(unit));
    }
    // Unit 2 is asked twice, because its first answer is blank. This read must get the line right
    // after the accepted answer, so the prompt may not take more input than it needs. Unit 3 then
    // prompts at the end of the input, which ends the program with 24.
    write_line(6, read_line(5));
    open_unit(3, {}, FOR_IO_CMDLINE_NAMES);
  };
  const ChildResult run = run_child(program, {.input = "  \n typed \nfor the program\n"});
  const string prompt = "File name missing or blank - please enter file name\r\nUNIT ";
  EXPECT_EQ(run.out, prompt + "2? " + prompt + "2? for the program\n" + prompt + "3? ");
  EXPECT_EQ(run.status, 24);
  EXPECT_EQ(file_bytes("argument"), "1\n");
  EXPECT_EQ(file_bytes("typed"), "2\n");
}

TEST(FileName, DosDevicesAreKnownByTheirNames) {
  // The lookup takes the unit of a statement in progress, so a WRITE is held open around it. A
  // recognised name is shortened in place, which is why the lambda works on its own copy and
  // c_str() is used to stop at the new end.
  auto device = [](string name, for_io_stmt_flags flags) {
    EXPECT_EQ(open_unit(10, {{FOR_KEY_STATUS, "SCRATCH"}}, flags), 0);
    Statement write = {10, iostat | FOR_IO_FORMAT_IS_TEXT};
    const for_fmt_text_desc format = {3, "(A)"};
    write.run(for_write_seq_fmt, Items().more(), &format);
    const int32_t code = for__is_special_device(write.block.unit, name.data());
    write.xmit(for_write_seq_fmt_xmit, Items());
    close_unit(10);
    return std::to_string(code) + " " + name.c_str();
  };
  // Names match in upper case only. A recognised name loses its extension, as PRN.TXT becomes PRN;
  // otherwise the answer is -1 and the text stays whole, as with LINE.x. Without the DOS flag even
  // CON is an ordinary name.
  const std::pair<const char*, const char*> cases[] = {
      {"CON", "1 CON"},  {"PRN.TXT", "-2 PRN"}, {"NUL.x", "-3 NUL"},     {"ERR.", "2 ERR"},
      {"con", "-1 con"}, {"COM1", "-4 COM1"},   {"LINE.x", "-1 LINE.x"}, {"CONIN", "-1 CONIN"}};
  for (auto [name, answer] : cases) EXPECT_EQ(device(name, FOR_IO_DOS_STYLE), answer);
  EXPECT_EQ(device("CON", 0), "-1 CON");
}

}  // namespace
