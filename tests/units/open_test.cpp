// OPEN: its defaults, its refusals, and an OPEN of a unit that is connected.
#include <fcntl.h>
#include <gmock/gmock.h>
#include <sys/stat.h>

#include "support/child.h"
#include "support/positioning.h"
#include "support/scratch_folder.h"
#include "support/unit_io.h"
#include "tavrun/list_io.h"
#include "tavrun/unformatted.h"

namespace {

using namespace fortran;
using namespace support;
using namespace std::string_literals;
using std::string;

constexpr for_io_stmt_flags dos = FOR_IO_DOS_STYLE, compat = FOR_IO_COMPAT_DEFAULTS;

const Key old_file = {FOR_KEY_STATUS, "OLD"}, scratch = {FOR_KEY_STATUS, "SCRATCH"};
const Key formatted = {FOR_KEY_FORM, "FORMATTED"}, unformatted = {FOR_KEY_FORM, "UNFORMATTED"};
const Key direct = {FOR_KEY_ACCESS, "DIRECT"}, stream = {FOR_KEY_ACCESS, "STREAM"};
const Key append = {FOR_KEY_ACCESS, "APPEND"}, recl_8 = {FOR_KEY_RECL, 8};
const Key readonly = {FOR_KEY_READONLY, 1};

// `first`, and then `rest`, which overrides it.
Keys joined(Keys first, const Keys& rest) {
  first.descs.pop_back();
  first.descs.insert(first.descs.end(), rest.descs.begin(), rest.descs.end());
  first.slots.insert(first.slots.end(), rest.slots.begin(), rest.slots.end());
  return first;
}

TEST(Open, StatusDecidesWhetherTheFileMayExist) {
  EXPECT_EQ(open_unit(10, {{FOR_KEY_FILE, "a"}, {FOR_KEY_STATUS, "OLD"}}), 29);
  EXPECT_EQ(open_unit(10, {{FOR_KEY_FILE, "a"}}), 0);
  EXPECT_EQ(close_unit(10), 0);
  support::make_file("a", "kept");
  EXPECT_EQ(open_unit(10, {{FOR_KEY_FILE, "a"}}), 10);
  EXPECT_EQ(support::file_bytes("a"), "kept");
  EXPECT_EQ(open_unit(10, {{FOR_KEY_FILE, "a"}, {FOR_KEY_STATUS, "replace  "}}), 0);
  EXPECT_EQ(close_unit(10), 0);
  EXPECT_EQ(support::file_bytes("a"), "");
}

TEST(Open, WhatIsNotGivenFollowsFromWhatIs) {
  const struct {
    Keys keys;
    for_io_stmt_flags flags;
    const char* properties;  // FORM RECORDTYPE CARRIAGECONTROL ORGANIZATION BLANK PAD RECL
  } cases[] = {
      {{}, 0, "FORMATTED STREAM_LF LIST SEQUENTIAL NULL NO 132"},
      {{}, FOR_IO_STD_STYLE, "FORMATTED STREAM_LF LIST SEQUENTIAL NULL YES 132"},
      {{{FOR_KEY_PAD, "NO"}}, FOR_IO_STD_STYLE, "FORMATTED STREAM_LF LIST SEQUENTIAL NULL NO 132"},
      {{}, compat, "FORMATTED STREAM_LF LIST SEQUENTIAL ZERO NO 132"},
      {{{FOR_KEY_FILE, "a"}}, compat, "FORMATTED STREAM_LF LIST SEQUENTIAL NULL NO 132"},
      {{}, dos, "FORMATTED STREAM_LF LIST SEQUENTIAL NULL NO 1024"},
      {{{FOR_KEY_CARRIAGECONTROL, "NONE"}}, 0, "FORMATTED STREAM NONE SEQUENTIAL NULL NO 132"},
      {{{FOR_KEY_RECORDTYPE, "STREAM_CR"}, {FOR_KEY_CARRIAGECONTROL, "LIST"}},
       0,
       "FORMATTED STREAM_CR NONE SEQUENTIAL NULL NO 132"},
      {{{FOR_KEY_ORGANIZATION, "RELATIVE"}, recl_8}, 0, "FORMATTED FIXED NONE RELATIVE NULL NO 8"},
      {{direct, formatted, recl_8}, 0, "FORMATTED FIXED NONE SEQUENTIAL NULL NO 8"},
      {{direct, formatted, recl_8}, dos, "FORMATTED FIXED LIST SEQUENTIAL NULL NO 8"},
      {{stream, formatted}, 0, "FORMATTED STREAM_LF LIST SEQUENTIAL NULL NO -1"},
      {{stream}, 0, "UNFORMATTED STREAM NONE SEQUENTIAL UNKNOWN NO -1"},
      {{unformatted}, 0, "UNFORMATTED VARIABLE NONE SEQUENTIAL UNKNOWN NO 510"},
      {{unformatted}, FOR_IO_ALT_LAYOUTS, "UNFORMATTED STREAM NONE SEQUENTIAL UNKNOWN NO 65536"},
      {{{FOR_KEY_FORM, "BINARY"}, recl_8}, 0, "BINARY STREAM NONE SEQUENTIAL UNKNOWN NO 65536"},
      {{{FOR_KEY_ACCESS, "KEYED"}, recl_8}, 0, "UNFORMATTED FIXED NONE INDEXED UNKNOWN NO 8"},
  };
  for (const auto& c : cases) {
    ASSERT_EQ(open_unit(10, c.keys, iostat | c.flags), 0) << c.properties;
    string properties;
    for (int keyword : {FOR_KEY_FORM, FOR_KEY_RECORDTYPE, FOR_KEY_CARRIAGECONTROL,
                        FOR_KEY_ORGANIZATION, FOR_KEY_BLANK, FOR_KEY_PAD}) {
      properties += asked(10, keyword) + " ";
    }
    EXPECT_EQ(properties + std::to_string(int32_t(asked_number(10, FOR_KEY_RECL))), c.properties);
    ASSERT_EQ(close_unit(10, {{FOR_KEY_DISPOSE, "DELETE"}}), 0);
  }
}

TEST(Open, ARefusalLeavesTheFileUntouchedAndTheUnitFree) {
  const struct {
    Keys keys;
    int32_t usual, under_dos;
  } cases[] = {
      {{{FOR_KEY_FORM, " FORMATTED"}}, 45, 45},
      {{{FOR_KEY_STATUS, ""}}, 45, 45},
      {{{FOR_KEY_EXIST, 1}}, 48, 48},
      {{{FOR_KEY_NEWUNIT + 1, 1}}, 48, 48},
      {{{FOR_KEY_STATUS, 9}}, 48, 570},
      {{{FOR_KEY_MODE, 9}}, 48, 571},
      {{{FOR_KEY_ACCESS, 9}}, 48, 572},
      {{{FOR_KEY_BLANK, 9}}, 48, 573},
      {{{FOR_KEY_FORM, 9}}, 48, 574},
      {{{FOR_KEY_POSITION, 9}}, 48, 748},
      {{{FOR_KEY_ACTION, 257}}, 48, 749},
      {{{FOR_KEY_DELIM, 9}}, 48, 751},
      {{{FOR_KEY_PAD, 9}}, 48, 753},
      {{{FOR_KEY_CARRIAGECONTROL, -1}}, 48, 754},
      {{{FOR_KEY_RECORDTYPE, 9}}, 48, 48},
      {{{FOR_KEY_BUFFERED, 9}}, 48, 48},
      {{{FOR_KEY_SHARE, "DENYWR"}}, 48, 48},
      {{readonly, {FOR_KEY_ACTION, "WRITE"}}, 46, 46},
      {{readonly, append}, 46, 46},
      {{readonly, {FOR_KEY_DISPOSE, "DELETE"}}, 46, 46},
      {{scratch, {FOR_KEY_DISPOSE, "KEEP"}}, 46, 46},
      {{append, {FOR_KEY_STATUS, "NEW"}}, 46, 601},
      {{stream, {FOR_KEY_RECORDTYPE, "FIXED"}}, 46, 46},
      {{stream, formatted, {FOR_KEY_CARRIAGECONTROL, "LIST"}}, 46, 46},
      {{formatted, {FOR_KEY_RECORDTYPE, "VARIABLE"}}, 46, 46},
      {{unformatted, {FOR_KEY_CARRIAGECONTROL, "LIST"}}, 46, 46},
      {{direct, recl_8, {FOR_KEY_RECORDTYPE, "STREAM_LF"}}, 46, 46},
      {{direct, recl_8, {FOR_KEY_ORGANIZATION, "INDEXED"}}, 46, 46},
      {{direct, recl_8, {FOR_KEY_POSITION, "ASIS"}}, 46, 46},
      {{unformatted, {FOR_KEY_ROUND, "UP"}}, 46, 46},
      {{unformatted, {FOR_KEY_DELIM, "NONE"}}, 46, 750},
      {{unformatted, {FOR_KEY_PAD, "NO"}}, 46, 752},
      {{direct}, 37, 581},
      {{{FOR_KEY_RECL, -1}}, 37, 581},
      {{{FOR_KEY_RECL, int64_t{INT64_MAX}}}, 41, 581},
      {{stream, recl_8}, 112, 112},
      {{{FOR_KEY_STATUS, "NEW"}}, 10, 601},
      {{old_file, {FOR_KEY_FILE, "missing"}}, 29, 602},
      {{{FOR_KEY_FILE, "a/b"}}, 43, 43},
      {{{FOR_KEY_FILE, "."}}, 30, 30},
      {{{FOR_KEY_FILE, "fifo"}, direct, recl_8}, 51, 51},
  };
  make_file("a", "kept");
  mkfifo("fifo", 0666);
  for (const auto& c : cases) {
    SCOPED_TRACE(&c - cases);
    const Keys keys = joined({{FOR_KEY_FILE, "a"}, {FOR_KEY_STATUS, "REPLACE"}}, c.keys);
    EXPECT_EQ(open_unit(10, keys), c.usual);
    EXPECT_EQ(open_unit(10, keys, iostat | dos), c.under_dos);
    ASSERT_FALSE(is_open(10));
    ASSERT_EQ(file_bytes("a"), "kept");
  }
}

TEST(Open, ReclCountsWordsOnlyInUnformattedFiles) {
  const std::pair<Keys, size_t> cases[] = {
      {{recl_8}, 32}, {{{FOR_KEY_RECL_IN_BYTES, 8}}, 8}, {{recl_8, {FOR_KEY_FORM, "BINARY"}}, 8}};
  for (const auto& [keys, size] : cases) {
    ASSERT_EQ(open_unit(10, joined({direct, {FOR_KEY_STATUS, "REPLACE"}}, keys)), 0);
    EXPECT_EQ(Statement{10}.run(for_write_dir, Items(1), int64_t{1}), 0);
    ASSERT_EQ(close_unit(10), 0);
    EXPECT_EQ(file_bytes("fort.10").size(), size);
  }
}

TEST(Open, ARecordLengthBeyondSixteenBitsDoesNotShortenListLines) {
  ASSERT_EQ(open_unit(10, {{FOR_KEY_RECL, 65536 + 20}}), 0);
  ASSERT_EQ(Statement{10}.run(for_write_seq_lis, Items(std::vector<int32_t>(100))), 0);
  EXPECT_EQ(file_bytes("fort.10").find('\n'), 1200u);
}

TEST(Open, PositionDecidesWhatTheFirstRecordReplaces) {
  const Key at_end = {FOR_KEY_POSITION, "APPEND"}, write_only = {FOR_KEY_ACTION, "WRITE"};
  const Key fixed_3[] = {{FOR_KEY_RECORDTYPE, "FIXED"}, {FOR_KEY_RECL, 3}};
  const struct {
    Keys keys;
    string before, after;
    for_io_stmt_flags flags = 0;
  } cases[] = {
      {{}, "one\ntwo\n", "x\n"},
      {{append}, "one\n", "one\nx\n"},
      {{append, {FOR_KEY_POSITION, "REWIND"}}, "one\n", "x\n"},
      {{at_end}, "", "x\n"},
      {{at_end}, "one\n", "one\nx\n"},
      {{at_end}, "one\n\x1A\n", "one\nx\n", compat},
      {{at_end, write_only}, "one\n\x1A\n", "one\nx\n", compat},
      {{at_end, {FOR_KEY_RECORDTYPE, "STREAM_CRLF"}}, "one\r\n\x1A\r\n", "one\r\nx\r\n", compat},
      {{at_end, fixed_3[0], fixed_3[1]}, "one\x1A  ", "onex  ", compat},
      {{at_end, fixed_3[0], fixed_3[1]}, "o", "ox  "},
      {{at_end, unformatted}, "\1\0\0\0\x1A\1\0\0\0"s, "\1\0\0\0x\1\0\0\0"s, compat},
      {{at_end, stream}, "data\x1A", "data\x1Ax"},
      {{stream}, "data", "xata"},
      // Where no end-file records are written, a record that looks like one is data.
      {{at_end}, "one\n\x1A\n", "one\n\x1A\nx\n"},
      {{at_end, write_only}, "\x1A\n", "\x1A\nx\n"},
      {{at_end, {FOR_KEY_RECORDTYPE, "STREAM_CRLF"}}, "\x1A\r\n", "\x1A\r\nx\r\n"},
      {{at_end, fixed_3[0], fixed_3[1]}, "\x1A  ", "\x1A  x  "},
      {{at_end, unformatted, fixed_3[0], {FOR_KEY_RECL, 1}},
       "\x1A\0\0\0"s,
       "\x1A\0\0\0x\0\0\0"s,
       compat},
      {{at_end, unformatted}, "\1\0\0\0\x1A\1\0\0\0"s, "\1\0\0\0\x1A\1\0\0\0\1\0\0\0x\1\0\0\0"s},
      {{at_end, unformatted, {FOR_KEY_CONVERT, "BIG_ENDIAN"}},
       "\0\0\0\1\x1A\0\0\0\1"s,
       "\0\0\0\1\x1A\0\0\0\1\0\0\0\1x\0\0\0\1"s},
  };
  for (const auto& c : cases) {
    make_file("fort.10", c.before);
    ASSERT_EQ(open_unit(10, joined({old_file}, c.keys), iostat | c.flags), 0);
    const bool text = asked(10, FOR_KEY_FORMATTED) == "YES";
    EXPECT_EQ(text ? write_line(10, "x") : Statement{10}.run(for_write_seq, Items("x")), 0);
    ASSERT_EQ(close_unit(10), 0);
    EXPECT_EQ(file_bytes("fort.10"), c.after) << &c - cases;
  }
}

// Under the compatibility defaults ENDFILE ends a file with an end-file record. Appending, by
// ACCESS= or by POSITION=, puts the next record in its place, or no READ would get as far as it.
TEST(Open, AppendingPutsTheNextRecordInPlaceOfTheEndFileRecord) {
  const Keys layouts[] = {
      {unformatted},
      {unformatted, {FOR_KEY_RECORDTYPE, "VARIABLE"}},
      {unformatted, {FOR_KEY_RECORDTYPE, "SEGMENTED"}},
      {{FOR_KEY_RECORDTYPE, "STREAM_LF"}},
      {{FOR_KEY_RECORDTYPE, "STREAM_CR"}},
      {{FOR_KEY_RECORDTYPE, "STREAM_CRLF"}},
      {{FOR_KEY_RECORDTYPE, "FIXED"}, {FOR_KEY_RECL, 3}},
  };
  for (const Keys& layout : layouts) {
    for (const int specifier : {FOR_KEY_ACCESS, FOR_KEY_POSITION}) {
      SCOPED_TRACE(testing::Message() << &layout - layouts << (specifier == FOR_KEY_ACCESS));
      const Key appending = {specifier, "APPEND"};
      auto connect = [&](const Keys& keys) {
        ASSERT_EQ(open_unit(10, joined(keys, layout), iostat | compat), 0);
      };
      connect({{FOR_KEY_STATUS, "REPLACE"}});
      const bool text = asked(10, FOR_KEY_FORMATTED) == "YES";
      auto put = [&](std::string_view record) {
        EXPECT_EQ(text ? write_line(10, record) : Statement{10}.run(for_write_seq, Items(record)),
                  0);
      };
      auto get = [&] {
        string record(3, '?');
        const int32_t status = text ? with_format(for_read_seq_fmt, {10}, "(A)", Items(record))
                                    : Statement{10}.run(for_read_seq, Items(record));
        return status == 0 ? record : "<" + std::to_string(status) + ">";
      };

      put("abc");
      EXPECT_EQ(endfile(10), 0);
      ASSERT_EQ(close_unit(10), 0);
      connect({old_file, appending});
      put("def");
      ASSERT_EQ(close_unit(10), 0);
      connect({old_file});
      const string first = get(), second = get();
      EXPECT_EQ(first + second + get(), "abcdef<-1>");
      ASSERT_EQ(close_unit(10), 0);
    }
  }
}

TEST(Open, AFileThatMayOnlyBeReadIsConnectedForThat) {
  make_file("fort.10", "text\n");
  chmod("fort.10", 0444);
  chmod(".", 0755);
  const ChildResult run = run_child([] {
    constexpr uid_t nobody = 65534;
    if (getuid() == 0 && setuid(nobody) != 0) _exit(1);
    std::printf("%d ", open_unit(10, {old_file}, iostat | compat));
    std::printf("%d ", open_unit(10, {old_file, {FOR_KEY_ACTION, "WRITE"}}, iostat | dos));
    std::printf("%d ", open_unit(10, {old_file}));
    std::printf("%s ", read_line(10).c_str());
    std::printf("%d ", write_line(10, "x"));
    std::printf("%d", close_unit(10, {{FOR_KEY_DISPOSE, "DELETE"}}));
  });
  EXPECT_EQ(run.out, "9 600 0 text 47 46");
}

TEST(Open, SharingKeepsOtherProcessesOutUntilClose) {
  const Key shared = {FOR_KEY_SHARED, 1}, exclusive = {FOR_KEY_SHARE, "DENYRW"};
  auto other_process = [](const Key& sharing) {
    return run_child([&] {
             const Keys keys = {{FOR_KEY_FILE, "fort.10"}, {FOR_KEY_STATUS, "REPLACE"}, sharing};
             std::printf("%d", open_unit(11, keys));
           })
        .out;
  };
  ASSERT_EQ(open_unit(10, {shared}), 0);
  EXPECT_EQ(other_process(shared), "0");
  EXPECT_EQ(other_process(exclusive), "269");
  ASSERT_EQ(close_unit(10), 0);

  ASSERT_EQ(open_unit(10, {old_file, {FOR_KEY_NOSHARED, 1}}), 0);
  ASSERT_EQ(write_line(10, "mine"), 0);
  EXPECT_EQ(other_process(shared), "269");
  ASSERT_EQ(close_unit(10), 0);
  EXPECT_EQ(file_bytes("fort.10"), "mine\n");
  EXPECT_EQ(other_process(exclusive), "0");

  // Neither the look for an end-file record nor another unit's CLOSE takes the lock away.
  const Keys appending = {
      old_file, exclusive, {FOR_KEY_ACTION, "WRITE"}, {FOR_KEY_POSITION, "APPEND"}};
  make_file("fort.10", "mine\n");
  ASSERT_EQ(open_unit(10, appending, iostat | compat), 0);
  EXPECT_EQ(other_process(shared), "269");
  ASSERT_EQ(open_unit(11, {{FOR_KEY_FILE, "fort.10"}, old_file}), 0);
  ASSERT_EQ(close_unit(11), 0);
  EXPECT_EQ(other_process(shared), "269");
  EXPECT_EQ(asked(10, FOR_KEY_SHARE), "DENYRW");
  ASSERT_EQ(close_unit(10), 0);
  EXPECT_EQ(other_process(shared), "0");
}

TEST(Open, UseropenOpensTheFileInItsPlace) {
  static string call;
  for_useropen* useropen = [](char* name, int32_t* flags, int32_t* mode, int32_t* unit,
                              int32_t length) {
    call = testing::PrintToString(std::tuple(string(name, length), *flags, *mode, *unit));
    return open(*unit == 10 ? "elsewhere" : "no/such/folder", *flags, *mode);
  };
  const Keys keys = {
      {FOR_KEY_FILE, "/a"},
      {FOR_KEY_USEROPEN, Item(FOR_TYPE_INTEGER8, FOR_PASS_REFERENCE, {uintptr_t(useropen)})}};
  EXPECT_EQ(open_unit(11, keys), 29);
  ASSERT_EQ(open_unit(10, keys), 0);
  EXPECT_EQ(call, testing::PrintToString(std::tuple("/a"s, O_RDWR | O_CREAT, 0666, 10)));
  EXPECT_EQ(write_line(10, "x"), 0);
  EXPECT_EQ(file_bytes("elsewhere"), "x\n");
}

TEST(Open, TheEnvironmentGivesTheDefaultSizes) {
  const struct {
    const char *variable, *value;
    Keys keys;
    const char* outcome;  // BLOCKSIZE RECL BUFFERED, or the IOSTAT value
  } cases[] = {
      {"FORT_BLOCKSIZE", "1000", {}, "1024 132 NO"},
      {"FORT_BLOCKSIZE", "0", {}, "131072 132 NO"},
      {"FORT_BLOCKSIZE", "8k", {}, "106"},
      {"FORT_BLOCKSIZE", "2147467265", {}, "106"},
      {"FORT_BLOCKSIZE", "8k", {{FOR_KEY_BLOCKSIZE, 513}}, "1024 132 NO"},
      {"FORT_BUFFERCOUNT", "127", {}, "131072 132 NO"},
      {"FORT_BUFFERCOUNT", "128", {}, "107"},
      {"FORT_FMT_RECL", " 200 ", {}, "131072 200 NO"},
      {"FORT_FMT_RECL", "-1", {}, "99"},
      {"FORT_FMT_RECL", "-1", {unformatted}, "131072 510 NO"},
      {"FORT_UFMT_RECL", "7", {direct}, "131072 7 NO"},
      {"FORT_UFMT_RECL", "x", {unformatted}, "100"},
      {"FORT_UFMT_RECL", "x", {unformatted, recl_8}, "131072 8 NO"},
      {"FORT_BUFFERED", "yes", {}, "131072 132 YES"},
      {"FORT_BUFFERED", "0012", {}, "131072 132 YES"},
      {"FORT_BUFFERED", "1x", {}, "131072 132 NO"},
      {"FORT_BUFFERED", "TRUE", {{FOR_KEY_BUFFERED, "NO"}}, "131072 132 NO"},
  };
  for (const auto& c : cases) {
    std::remove("fort.10");
    auto program = [&] {
      if (const int32_t status = open_unit(10, c.keys)) return void(std::printf("%d", status));
      std::printf("%ld %ld %s", asked_number(10, FOR_KEY_BLOCKSIZE), asked_number(10, FOR_KEY_RECL),
                  asked(10, FOR_KEY_BUFFERED).c_str());
    };
    EXPECT_EQ(run_child(program, {{{c.variable, c.value}}}).out, c.outcome)
        << c.variable << "=" << c.value;
  }
}

TEST(Open, UnitsOfAnyNumberKeepTheirOwnFiles) {
  const int32_t units[] = {1142, 99, 100, 621, INT32_MAX, 1};  // three share a hash chain
  for (int32_t unit : units) ASSERT_EQ(write_line(unit, "first"), 0);
  ASSERT_EQ(close_unit(621), 0);
  for (int32_t unit : units) ASSERT_EQ(write_line(unit, std::to_string(unit)), 0);
  for (int32_t unit : units) {
    const string number = std::to_string(unit);
    EXPECT_EQ(file_bytes("fort." + number), (unit == 621 ? "" : "first\n") + number + "\n");
  }
  EXPECT_EQ(open_unit(-7, {scratch}), 32);
  EXPECT_EQ(open_unit(FOR_UNIT_INTERNAL, {scratch}), 32);
}

TEST(Newunit, HandsOutFreeNumbersThatFitTheVariable) {
  int32_t wide = 0;
  EXPECT_EQ(open_unit(0, {{FOR_KEY_NEWUNIT, wide}, scratch}), 0);
  EXPECT_EQ(wide, -129);
  EXPECT_EQ(open_unit(0, {{FOR_KEY_NEWUNIT, wide}}), 117);
  EXPECT_EQ(open_unit(0, {{FOR_KEY_NEWUNIT, wide}, {FOR_KEY_FILE, "missing"}, old_file}), 29);
  EXPECT_EQ(wide, -129);

  int8_t narrow = 0;
  const Keys keys = {{FOR_KEY_NEWUNIT, narrow}, {FOR_KEY_FILE, "/dev/null"}, old_file};
  for (int expected = -6; expected >= INT8_MIN; --expected) {
    ASSERT_EQ(open_unit(0, keys), 0);
    ASSERT_EQ(narrow, expected);
  }
  EXPECT_EQ(open_unit(0, keys), 550);
  EXPECT_EQ(close_unit(-10), 0);
  EXPECT_EQ(write_line(-10, "x"), 32);
  EXPECT_EQ(open_unit(0, keys), 0);
  EXPECT_EQ(narrow, -10);
  EXPECT_EQ(close_unit(wide), 0);
}

TEST(Newunit, AFailedOpenLeavesNoUnitBehind) {
  int32_t number = 0;
  for (const Keys& refused : {Keys{{FOR_KEY_FILE, "missing"}, old_file},
                              Keys{{FOR_KEY_FILE, "x"}, {FOR_KEY_ACTION, "WRONG"}}}) {
    EXPECT_NE(open_unit(0, Keys(refused).add({FOR_KEY_NEWUNIT, number})), 0);
    EXPECT_EQ(asked_number(-129, FOR_KEY_EXIST), 0);
    EXPECT_EQ(write_line(-129, "x"), 32);
  }
  EXPECT_TRUE(std::filesystem::is_empty("."));
}

TEST(Newunit, NeverRunsOutInAProgramThatClosesItsUnits) {
  int16_t kept = 0, number = 0;
  ASSERT_EQ(open_unit(0, {{FOR_KEY_NEWUNIT, kept}, {FOR_KEY_FILE, "kept"}}), 0);
  const Keys keys = {{FOR_KEY_NEWUNIT, number}, {FOR_KEY_FILE, "/dev/null"}, old_file};
  for (int round = 0; round < 33'000; ++round) {
    ASSERT_EQ(open_unit(0, keys), 0);
    ASSERT_LT(number, kept);
    ASSERT_EQ(close_unit(number), 0);
  }
}

TEST(Reopen, TheSameFileKeepsItsPlaceAndTakesNewModes) {
  make_file("a", "one\ntwo\nthree\n");
  ASSERT_EQ(open_unit(10, {{FOR_KEY_FILE, "a"}, old_file}), 0);
  EXPECT_EQ(read_line(10), "one");
  const std::pair<int, const char*> modes[] = {{FOR_KEY_BLANK, "ZERO"},
                                               {FOR_KEY_DELIM, "QUOTE"},
                                               {FOR_KEY_DECIMAL, "COMMA"},
                                               {FOR_KEY_ROUND, "UP"},
                                               {FOR_KEY_SIGN, "PLUS"},
                                               {FOR_KEY_ENCODING, "UTF-8"},
                                               {FOR_KEY_CARRIAGECONTROL, "FORTRAN"}};
  for (auto [keyword, word] : modes) EXPECT_EQ(open_unit(10, {{keyword, word}}), 0);
  EXPECT_EQ(open_unit(10, {{FOR_KEY_FILE, "a"}, old_file, formatted, {FOR_KEY_RECL, 132}}), 0);
  for (auto [keyword, word] : modes) EXPECT_EQ(asked(10, keyword), word);
  EXPECT_EQ(read_line(10), "two");
}

TEST(Reopen, ASpecifierThatContradictsTheConnectionIsNamed) {
  int32_t variable = 0;
  const struct {
    Key key;
    int32_t status;
    string name;
  } cases[] = {
      {stream, 104, "ACCESS="},
      {append, 104, "ACCESS="},
      {{FOR_KEY_ACTION, "READ"}, 104, "ACTION="},
      {{FOR_KEY_ASSOCIATEVARIABLE, variable}, 104, "ASSOCIATEVARIABLE="},
      {{FOR_KEY_BUFFERED, "YES"}, 104, "BUFFERED="},
      {{FOR_KEY_DISPOSE, "DELETE"}, 104, "DISPOSE="},
      {unformatted, 104, "FORM="},
      {{FOR_KEY_MAXREC, 3}, 104, "MAXREC="},
      {{FOR_KEY_MODE, "WRITE"}, 104, "MODE="},
      {{FOR_KEY_ORGANIZATION, "RELATIVE"}, 104, "ORGANIZATION="},
      {{FOR_KEY_POSITION, "REWIND"}, 104, "POSITION="},
      {{FOR_KEY_POSITION, "APPEND"}, 104, "POSITION="},
      {readonly, 103, "READONLY"},
      {recl_8, 104, "RECL="},
      {{FOR_KEY_RECORDTYPE, "STREAM"}, 104, "RECORDTYPE="},
      {{FOR_KEY_SHARE, "DENYRW"}, 104, "SHARE="},
      {{FOR_KEY_SHARED, 1}, 103, "SHARED"},
      {{FOR_KEY_STATUS, "REPLACE"}, 104, "STATUS="},
      {scratch, 104, "STATUS="},
  };
  make_file("fort.10", "one\ntwo\n");
  EXPECT_EQ(read_line(10), "one");
  for (const auto& c : cases) {
    string message(200, '?');
    EXPECT_EQ(open_unit(10, {c.key, {FOR_KEY_IOMSG, message}}), c.status);
    EXPECT_EQ(trimmed(message), "incorrect " + c.name + " specifier " +
                                    (c.status == 104 ? "value " : "") +
                                    "for connected file, unit 10, file " + absolute("fort.10"));
  }
  EXPECT_EQ(read_line(10), "two");
}

TEST(Reopen, AnotherFileClosesTheFirstAndStartsAfresh) {
  ASSERT_EQ(open_unit(10, {{FOR_KEY_FILE, "a"}, {FOR_KEY_BUFFERED, "YES"}, recl_8}), 0);
  ASSERT_EQ(write_part(10, "in a"), 0);
  ASSERT_EQ(open_unit(10, {{FOR_KEY_FILE, "b"}, {FOR_KEY_DISPOSE, "DELETE"}}), 0);
  EXPECT_EQ(file_bytes("a"), "in a\n");
  EXPECT_EQ(write_line(10, "longer than eight"), 0);
  EXPECT_EQ(file_bytes("b"), "longer than eight\n");
  ASSERT_EQ(open_unit(10, {{FOR_KEY_FILE, "c"}}), 0);
  EXPECT_FALSE(file_exists("b"));
}

}  // namespace
