// Output that cannot be written is always reported, and is neither lost nor repeated.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <csignal>

#include "support/reports.h"
#include "support/scratch_folder.h"
#include "support/unit_io.h"
#include "tavrun/program.h"
#include "tavrun/unformatted.h"

namespace {

using namespace fortran;
using namespace support;
using std::string;

const Key buffered = {FOR_KEY_BUFFERED, "YES"};

// The device refuses every write with ENOSPC. Both calls still succeed, because the buffered
// record stays in memory, and the failure is left to whichever later statement has to write it
// out.
void hold_a_record_for_a_full_device(int32_t unit) {
  ASSERT_EQ(open_unit(unit, {{FOR_KEY_FILE, "/dev/full"}, {FOR_KEY_STATUS, "OLD"}, buffered}), 0);
  ASSERT_EQ(write_line(unit, "held"), 0);
}

// What `statement` answers while no file can grow beyond `size` bytes.
template <typename Work>
int32_t with_room_for(rlim_t size, Work statement) {
  // Without this, going past the limit would kill the process with SIGXFSZ; ignored, it makes the
  // write fail with EFBIG.
  std::signal(SIGXFSZ, SIG_IGN);
  rlimit usual;
  getrlimit(RLIMIT_FSIZE, &usual);
  // Only the soft limit is lowered. The hard limit stays, because an ordinary process could not
  // raise it again afterwards.
  const rlimit tight = {size, usual.rlim_max};
  setrlimit(RLIMIT_FSIZE, &tight);
  const int32_t status = statement();
  setrlimit(RLIMIT_FSIZE, &usual);
  return status;
}

TEST(FullDisk, WhicheverStatementWritesHeldRecordsReportsIt) {
  // CLOSE reports the failure as 28, every other statement here as 38. INQUIRE belongs in the list
  // because a correct SIZE needs the held records in the file, whether it asks by unit or by file
  // name.
  const struct {
    int32_t (*statement)();
    int32_t status;
  } cases[] = {
      {[] { return close_unit(10); }, 28},
      {[] {
         return open_unit(10, {{FOR_KEY_BLANK, "ZERO"}});
       },
       38},
      {[] {
         return open_unit(10, {{FOR_KEY_FILE, "another"}});
       },
       38},
      {[] {
         int64_t size = 0;
         return inquire(10, {{FOR_KEY_SIZE, size}});
       },
       38},
      {[] {
         int64_t size = 0;
         return inquire(0, {{FOR_KEY_FILE, "/dev/full"}, {FOR_KEY_SIZE, size}});
       },
       38},
      {[] { return with_format(for_read_seq_fmt, {10}, "()", Items()); }, 38},
      {[] { return write_line(10, string(100'000, 'x')); }, 38},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(&c - cases);
    hold_a_record_for_a_full_device(10);
    EXPECT_EQ(c.statement(), c.status);
    EXPECT_EQ(last_errno(), ENOSPC);
    // After a 38 the unit is still connected and still holds its record, so closing it fails in
    // turn with 28. After a CLOSE that failed, the unit is already free and a second one returns
    // 0.
    EXPECT_EQ(close_unit(10), c.status == 28 ? 0 : 28);
  }
}

TEST(FullDisk, CloseReportsAPartialRecordThatItCannotWriteAndNamesTheFile) {
  ASSERT_EQ(open_unit(10, {{FOR_KEY_FILE, "/dev/full"}, {FOR_KEY_STATUS, "OLD"}}), 0);
  // The unit is not buffered, but an unfinished record is kept until it is completed or the unit
  // is closed. This call therefore succeeds and CLOSE has to write the text.
  ASSERT_EQ(write_part(10, "part"), 0);
  string message(60, ' ');
  EXPECT_EQ(close_unit(10, {{FOR_KEY_IOMSG, message}}), 28);
  EXPECT_EQ(last_errno(), ENOSPC);
  EXPECT_EQ(trimmed(message), "CLOSE error, unit 10, file /dev/full");
  // A CLOSE that fails still disconnects the unit.
  EXPECT_FALSE(is_open(10));
}

TEST(FullDisk, ARetryWritesTheRestOfTheHeldRecordsOnce) {
  ASSERT_EQ(open_unit(10, {buffered}), 0);
  for (const char* line : {"one", "two", "three"}) ASSERT_EQ(write_line(10, line), 0);
  int64_t size = 0;
  // The three lines take 14 bytes, and 6 fit: "one", its newline and "tw". The library has to
  // remember how far it got, since starting over would repeat those bytes.
  EXPECT_EQ(with_room_for(6, [&] { return inquire(10, {{FOR_KEY_SIZE, size}}); }), 38);
  EXPECT_EQ(last_errno(), EFBIG);
  EXPECT_EQ(write_line(10, "four"), 0);
  // With "four" added there are 19 bytes in all. Room for 10 lets 4 more through before the next
  // failure, and the CLOSE without a limit writes the remaining 9.
  EXPECT_EQ(with_room_for(10, [] { return open_unit(10, {}); }), 38);
  EXPECT_EQ(close_unit(10), 0);
  EXPECT_EQ(file_bytes("fort.10"), "one\ntwo\nthree\nfour\n");
}

TEST(FullDisk, AWriteThatIsRepeatedUntilItSucceedsLeavesEachRecordOnce) {
  // The cases cover formatted, unformatted, stream and direct output, because each lays out its
  // records differently. Only the direct case uses the record number.
  const struct {
    Keys keys;
    int32_t (*write)(const string& text, int64_t record);
  } cases[] = {
      {{}, [](const string& text, int64_t) { return write_line(10, text); }},
      {{{FOR_KEY_FORM, "UNFORMATTED"}},
       [](const string& text, int64_t) { return Statement{10}.run(for_write_seq, Items(text)); }},
      {{{FOR_KEY_ACCESS, "STREAM"}},
       [](const string& text, int64_t) { return Statement{10}.run(for_write_seq, Items(text)); }},
      {{{FOR_KEY_ACCESS, "DIRECT"}, {FOR_KEY_RECL, 25}},
       [](const string& text, int64_t record) {
         return Statement{10}.run(for_write_dir, Items(text), record);
       }},
  };
  for (const auto& c : cases) {
    // Each failure makes `step` bytes more room.
    auto file_written = [&](const char* buffering, rlim_t step) {
      // Starting without a file matters, since bytes left by the previous run could hide ones that
      // this run failed to write.
      std::remove("fort.10");
      EXPECT_EQ(open_unit(10, Keys(c.keys).add({FOR_KEY_BUFFERED, buffering})), 0);
      rlim_t room = step;
      for (int64_t record = 1; record <= 300; ++record) {
        const string text = std::to_string(record) + string(90, '.');
        // The same record is written again after every failure, with a little more room. If a
        // failed attempt left part of itself behind, the record would appear twice or broken.
        while (const int32_t status = with_room_for(room, [&] { return c.write(text, record); })) {
          // Any other status is returned as text. The comparison below then fails, where going on
          // would repeat the loop without end.
          if (status != 38) return "IOSTAT " + std::to_string(status);
          room += step;
        }
      }
      EXPECT_EQ(close_unit(10), 0);
      return file_bytes("fort.10");
    };
    // This is the reference: a million bytes is far more than 300 records of about 93 characters
    // need, so no write fails. With steps of 777 the formatted file of 28,092 bytes runs out of
    // room 36 times when unbuffered.
    const string undisturbed = file_written("NO", 1'000'000);
    EXPECT_TRUE(file_written("NO", 777) == undisturbed) << &c - cases;
    EXPECT_TRUE(file_written("YES", 777) == undisturbed) << &c - cases;
  }
}

TEST(FullDisk, AtTheEndOfTheProgramItCostsTheOtherUnitsNothing) {
  auto program = [] {
    hold_a_record_for_a_full_device(10);
    // Units on both sides of the failing one are used, so stopping at the first error would lose a
    // record whatever the order in which units are closed.
    for (int32_t unit : {9, 11, 1000}) {
      open_unit(unit, {buffered});
      write_line(unit, "saved");
    }
    // Finishing closes the units itself. The failure becomes the exit status, 28, and is reported
    // once, while the other three files are complete.
    for_rtl_finish_();
  };
  const ChildResult run = run_child(program, without_tracebacks());
  EXPECT_EQ(run.status, 28);
  EXPECT_EQ(run.err,
            "vostra: No space left on device\nvostra: severe (28): CLOSE error, unit 10, file "
            "/dev/full\n");
  for (const char* name : {"fort.9", "fort.11", "fort.1000"})
    EXPECT_EQ(file_bytes(name), "saved\n");
}

}  // namespace
