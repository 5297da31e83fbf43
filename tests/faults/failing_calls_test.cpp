// Small programs run again and again, with each of their allocations and system calls failing in
// turn. A statement does its work or answers a numbered error, and nothing is left behind.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <functional>
#include <map>

#include "async/queue.h"
#include "faults/file_kinds.h"
#include "faults/injection.h"
#include "support/formatted.h"
#include "support/namelist.h"
#include "support/positioning.h"
#include "support/reports.h"
#include "support/unit_io.h"
#include "tavrun/program.h"
#include "tavrun/unformatted.h"

namespace {

using namespace faults;
using namespace fortran;
using std::string;
using support::file_bytes;
using support::file_exists;
using support::make_file;

// Runs small programs over and over, with a fault at the first call of a kind, then the second,
// and so on until a run ends before the fault strikes. under_every_fault sets the fault, lets the
// program count its reported failures in a Trial, withdraws the fault, and only then runs the
// check that the program returned, so that the check's own calls work. After each run it looks for
// open descriptors and blocks left behind. The tests supply programs for each kind of file,
// internal files, connections, queued transfers and record statements. The signal test has its own
// loop, with each run in a child process.
constexpr int32_t unit = 10;
const Key old_file = {FOR_KEY_STATUS, "OLD"}, replace = {FOR_KEY_STATUS, "REPLACE"};

// If one of these calls fails, data may be lost, so under_every_fault insists that the failure is
// reported.
constexpr unsigned changing_calls = writes | truncations | closes;
// A fault strikes one call, or with a final `true` that call and those after it.
constexpr Fault all_faults[] = {
    {"failed allocation", allocations, Effect::fail},
    {"no more memory", allocations, Effect::fail, true},
    {"failed change", changing_calls, Effect::fail},
    {"failed look", file_calls & ~changing_calls, Effect::fail},
    {"no more calls", file_calls, Effect::fail, true},
    {"no more reads", reads, Effect::fail, true},
    {"no more writes", writes, Effect::fail, true},
    {"no more seeks", seeks, Effect::fail, true},
    {"no more truncations", truncations, Effect::fail, true},
    {"torn read", reads, Effect::tear},
    {"torn write", writes, Effect::tear},
    {"torn write and no more", writes, Effect::tear, true},
    {"short transfer", reads | writes, Effect::cut_short},
    {"interruptions", reads | writes | seeks | truncations | opens, Effect::interrupt, true},
};

// One run of a program under one fault.
struct Trial {
  const Fault& fault;
  int failures = 0;

  // A failure must not pass for the end of the file, or the program would take half for all.
  bool succeeds(int32_t status) {
    // The IOSTAT of the end of a file, which a program takes for normal.
    constexpr int32_t end_of_file = 24;
    if (status == 0) return true;
    ++failures;
    // A harmless fault must be overcome by the runtime, so any failure reported under it is an
    // error of the test.
    EXPECT_TRUE(status > 0 && status != end_of_file && !fault.is_harmless()) << "IOSTAT " << status;
    return false;
  }

  // A fault that strikes once is over by the second try, so the statement must then succeed. A
  // lasting fault would strike again, and no second try is made.
  bool succeeds_if_repeated(const std::function<int32_t()>& statement) {
    if (succeeds(statement())) return true;
    if (fault.lasts) return false;
    const bool recovered = succeeds(statement());
    EXPECT_TRUE(recovered);
    return recovered;
  }

  // False also if the statement had to report records that it could not write.
  bool closes(int32_t number = unit) { return succeeds(close_unit(number)); }
};

int open_descriptors() {
  int count = 0;
  // fcntl fails for a number that is not open, so this counts the open ones among the first 24.
  for (int fd = 0; fd < 24; ++fd) count += fcntl(fd, F_GETFD) >= 0;
  return count;
}

// `program` makes its statements and answers a check, which runs when the fault is withdrawn.
using Check = std::function<void()>;
void under_every_fault(const std::function<Check(Trial&)>& program, bool also_lasting = true) {
  const int descriptors = open_descriptors();
  // Once something has failed, further runs would only bury the first message.
  if (testing::Test::HasFailure()) return;
  int points = 0;
  for (const Fault& fault : all_faults) {
    if (fault.lasts && !also_lasting) continue;
    // `points` goes up only after a run in which the fault struck, because the last run leaves by
    // break.
    for (int64_t nth = 1; !testing::Test::HasFailure(); ++nth, ++points) {
      SCOPED_TRACE(testing::Message() << fault.name << ", at call " << nth);
      // Set again for each run: a program that hangs under a fault ends the process after a minute
      // instead of blocking the tests.
      alarm(60);
      Trial trial = {fault};
      inject(fault, nth);
      const Check check = program(trial);
      const bool struck = withdraw();
      // Checked before for_rtl_finish_, so the program itself must have closed what it opened.
      EXPECT_EQ(open_descriptors(), descriptors);
      // This holds only for faults limited to calls that change a file. A failed allocation or
      // look may be worked around without a word.
      if (struck && fault.effect == Effect::fail && !(fault.calls & ~changing_calls)) {
        EXPECT_NE(trial.failures, 0) << "the failure went unreported";
      }
      check();
      // The runtime gives back its memory here, so the count of blocks means something only
      // afterwards.
      for_rtl_finish_();
      EXPECT_EQ(blocks_in_use(), 0);
      if (struck) continue;
      // The program came to its end before the fault's turn, so this was an undisturbed run and
      // nothing may have failed in it.
      EXPECT_EQ(trial.failures, 0);
      break;
    }
  }
  alarm(0);
  // Without this, a program that makes none of the calls would pass without having tested
  // anything.
  EXPECT_GT(points, 0);
  std::printf("%d fault points\n", points);
}

class FailingCalls : public testing::TestWithParam<FileKind> {
 protected:
  void buffered_and_not(const std::function<Check(Trial&)>& program) {
    for (bool on : {false, true}) {
      if (kind.is_huge() && !on) continue;  // such records take long, and are never held anyway
      SCOPED_TRACE(on ? "buffered" : "not buffered");
      buffered = on;
      // Huge records run without the lasting faults as well, which keeps the number of runs down.
      under_every_fault(program, !kind.is_huge());
    }
  }

  int32_t open(const Keys& keys) const { return kind.open(unit, "f", buffered, keys); }

  bool reads(Trial& trial, const Record& record) const {
    Record found = record;
    // The question marks make sure that a read which reports success without storing anything is
    // found out.
    found.text.assign(record.text.size(), '?');
    if (!trial.succeeds(kind.read(unit, found))) return false;
    EXPECT_TRUE(found.text == record.text) << "wrong data in record " << record.number;
    return true;
  }

  // The file begins with these records, and unless `more_may_follow` holds nothing else.
  void expect_records(const Records& records, bool more_may_follow) {
    const string actual = file_bytes("f");
    string key;
    // The expected bytes are kept by the first eight characters of each record, so that they are
    // made once and not for each of the many runs. Lists of records that differ only after those
    // characters would share an entry.
    for (const Record& record : records) key += record.text.substr(0, 8);
    if (!files.contains(key)) files[key] = undisturbed(kind, records);
    std::string_view expected = files[key];
    if (more_may_follow && !expected.empty())
      expected.remove_suffix(1);  // it may mark the file's end
    // After a failure the file may hold part of a further record, so only its beginning is
    // compared. Otherwise one byte too many is an error.
    EXPECT_TRUE(more_may_follow ? actual.starts_with(expected) : actual == expected)
        << actual.size() << " bytes for " << expected.size() << ", differing from offset "
        << std::ranges::mismatch(actual, expected).in1 - actual.begin();
  }

  const support::ScratchFolder in_memory{"/dev/shm"};
  const FileKind& kind = GetParam();
  const Records original = records_of(kind, 6);
  // Members are set in the order of their declaration, and this one needs `kind` and `original`,
  // so it has to stay below them.
  const string original_bytes = undisturbed(kind, original);
  std::map<string, string> files;  // by the beginnings of their records
  bool buffered = false;
};

TEST_P(FailingCalls, TheFileHoldsTheRecordsThatWereReportedAsWritten) {
  buffered_and_not([&](Trial& trial) -> Check {
    // The old text must be gone afterwards, so a REPLACE that does not empty the file shows in the
    // comparison.
    make_file("f", "what the file held before");
    if (!trial.succeeds_if_repeated([&] { return open({replace}); })) return [] {};
    Records written;
    for (size_t n = 0; n < 8; ++n) {
      // The record is numbered after those that were written, so one that follows a failed record
      // takes its place.
      const Record record = written.next(text_of(kind, n));
      if (trial.succeeds(kind.write(unit, record))) {
        written.push_back(record);
      } else if (!kind.is(exact | overwrites)) {
        // For the other kinds the file may now end in a broken record, and nothing can be said of
        // what would follow it.
        break;
      }
      int64_t size = 0;
      // The flush and the inquiry come between writes to give the faults more calls to strike.
      // Their failures are counted but do not end the program.
      if (n == 1) trial.succeeds(flush_unit(unit));
      if (n == 4) trial.succeeds(inquire(unit, {{FOR_KEY_SIZE, size}}));
    }
    if (!trial.closes()) return [] {};
    // An exact kind removes what a failed write left behind, so the file must match to the byte.
    // It cannot do so when seeks fail for good.
    const bool takes_back = kind.is(exact) && !(trial.fault.lasts && (trial.fault.calls & seeks));
    // `written` is gone when the check runs, so it is copied into it.
    return
        [=, this, failed = trial.failures != 0] { expect_records(written, failed && !takes_back); };
  });
}

TEST_P(FailingCalls, AReadGivesTheRightDataOrAnErrorAndCanStartAgain) {
  auto passes = [&](Trial& trial) {
    if (!kind.is(addressed) && !trial.succeeds(rewind_unit(unit))) return false;
    for (const Record& record : original) {
      EXPECT_TRUE(kind.is(addressed) || eof(unit) == 0);
      if (!reads(trial, record)) return false;
      if (record.number == 3 && !trial.succeeds(flush_unit(unit))) return false;
      // After records 2, 4 and 6 the same record is read a second time, after a backspace if the
      // kind has one. An addressed kind just names the record again.
      if (record.number % 2 != 0 || !kind.is(backspaces | addressed)) continue;
      if (kind.is(backspaces) && !trial.succeeds(backspace(unit))) return false;
      if (!reads(trial, record)) return false;
    }
    return true;
  };
  make_file("f", original_bytes);
  buffered_and_not([&](Trial& trial) -> Check {
    if (!trial.succeeds_if_repeated([&] { return open({old_file}); })) return [] {};
    // A fault that strikes once can spoil only one pass, so one of the three must go through from
    // the start. Under a lasting fault all may fail, but none may give wrong data.
    EXPECT_TRUE(passes(trial) || passes(trial) || passes(trial) || trial.fault.lasts);
    trial.closes();
    // Reading, even when it fails, must not change a byte of the file.
    return [&] { EXPECT_TRUE(file_bytes("f") == original_bytes); };
  });
}

TEST_P(FailingCalls, AStatementThatChangesAFileCanBeRepeated) {
  Records changed = records_of(kind, 2);
  // These become records 3, 4 and 5, with texts unlike those that the original file has there.
  for (size_t n : {9, 10, 13}) changed.push_back(changed.next(text_of(kind, n)));
  // A write to a direct file leaves the later records alone, so the sixth one must survive. In the
  // other kinds the records after the last write must be gone.
  if (kind.is(direct)) changed.push_back(original.back());

  auto changes = [&](Trial& trial) {
    auto does = [&](auto statement) { return trial.succeeds_if_repeated(statement); };
    auto puts = [&](const Record& record) {
      auto statement = [&] { return kind.write(unit, record); };
      // A write is repeated only where a failed one leaves nothing in the way. For the other kinds
      // a second try could add the record after a broken one.
      return kind.is(exact | overwrites) ? does(statement) : trial.succeeds(statement());
    };
    if (!does([&] { return open({old_file}); })) return false;
    if (!reads(trial, changed[0]) || !reads(trial, changed[1])) return false;
    if (!puts(changed[2]) || !puts(changed[3])) return false;
    if (kind.is(backspaces)) {
      if (!does([] { return backspace(unit); }) || !reads(trial, changed[3])) return false;
    }
    if (kind.is(direct)) return reads(trial, changed[2]) && puts(changed[4]);
    if (kind.is(ends | addressed) && !does([] { return endfile(unit); })) return false;
    if (!trial.closes()) return false;
    // Opened again at its end, the file must take the last record right after the fourth.
    return does([&] { return open({old_file, {FOR_KEY_POSITION, "APPEND"}}); }) && puts(changed[4]);
  };
  buffered_and_not([&](Trial& trial) -> Check {
    make_file("f", original_bytes);
    const bool done = changes(trial);
    // closes() comes first so that the unit is closed even if a change failed.
    if (trial.closes() && done) return [&] { expect_records(changed, false); };
    // After a failure the first two records, which were only read, must still be there. What
    // follows them is open.
    return [&] { expect_records(records_of(kind, 2), true); };
  });
}

// A signal right after each allocation and system call in turn ends the program with its message
// and leaves the file whole records.
TEST_P(FailingCalls, ASignalAtAnyPointEndsTheProgramAndKeepsTheRecords) {
  if (kind.is_huge()) return;
  // The mapping is shared with the child, so its count is still there for the parent after the
  // signal has ended it.
  auto* reported = static_cast<volatile size_t*>(
      mmap(nullptr, sizeof(size_t), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0));
  for (bool on : {false, true}) {
    buffered = on;
    for (int64_t nth = 1;; ++nth) {
      SCOPED_TRACE(testing::Message() << (on ? "buffered" : "not buffered") << ", call " << nth);
      *reported = 0;
      std::remove("f");
      const support::ChildResult run = support::run_child(
          [&] {
            for_rtl_init_(nullptr, nullptr);
            // The fault is set inside the child, so the parent's own calls are not touched.
            inject({"signal", allocations | file_calls, Effect::terminate}, nth);
            if (open({replace}) != 0) return;
            for (const Record& record : original)
              *reported = *reported + (kind.write(unit, record) == 0);
            close_unit(unit);
          },
          support::without_tracebacks());
      // A run without a message and with status 0 had fewer than `nth` calls, so each of them has
      // had its signal.
      if (run.err.empty() && run.status == 0) break;  // the program ran to its end
      ASSERT_EQ(run.err, "vostra: error (78): process killed (SIGTERM)\n");
      ASSERT_EQ(run.status, 1);
      // The signal came before the file was made.
      if (!file_exists("f")) continue;
      // Whole records: those reported, and the one under way if it was whole by the time. A list
      // or a group goes out in several records, of which only some may be there.
      const size_t count = *reported;
      const string file = file_bytes("f");
      if (!kind.is(exact)) {
        const string least = undisturbed(kind, records_of(kind, count));
        // The last byte is left out because it may mark the file's end. With no records there is
        // no byte to take off, and the subtraction takes 0.
        ASSERT_TRUE(file.starts_with(least.substr(0, least.size() - !least.empty())));
        continue;
      }
      bool whole = false;
      // A signal after the third record reached the file but before its write returned leaves a
      // count of 2 and a file of 3 records, so both `count` and one more are right.
      for (size_t records : {count, count + 1}) {
        string expected = undisturbed(kind, records_of(kind, records));
        whole = whole || file == expected;
        if (!expected.empty()) expected.pop_back();  // it may mark the file's end
        whole = whole || file == expected;
      }
      ASSERT_TRUE(whole) << file.size() << " bytes for " << count << " records";
    }
  }
}

INSTANTIATE_TEST_SUITE_P(, FailingCalls, testing::ValuesIn(file_kinds()),
                         testing::PrintToStringParamName());

TEST(FailingAllocations, InternalFilesGetTheRightTextOrAnError) {
  under_every_fault([](Trial& trial) -> Check {
    // The long word makes the statements handle items of 700 characters in a line of 900.
    const string word(700, 'w'), quoted = "'" + word + "'";
    string line(900, '?'), text(700, '?');
    int32_t n = 0;
    std::vector<double> x(3);
    if (trial.succeeds(write_internal({FOR_UNIT_INTERNAL}, "(2(I3,1X),A)", line, 1, 2, word))) {
      EXPECT_EQ(trimmed(line), "  1   2 " + word);
    }
    // F3.1 puts the point before the last digit of a field without one, so " 15" is 1.5.
    if (trial.succeeds(read_internal({FOR_UNIT_INTERNAL}, "(I2,3F3.1)", "12 15 25 35", n, x))) {
      EXPECT_EQ(x, (std::vector{1.5, 2.5, 3.5}));
    }
    Statement list = {FOR_UNIT_INTERNAL, iostat | FOR_IO_STD_STYLE};
    if (trial.succeeds(list.run_internal(for_write_int_lis, Items(line, 7, word)))) {
      EXPECT_THAT(line, testing::HasSubstr(word));
    }
    // "3*4.5" repeats the value for all three elements of x. The group uses 6.5, so values left
    // from the list cannot pass for it.
    const string values = "3*4.5 " + quoted, members = "&g x=3*6.5 text=" + quoted + " /";
    if (trial.succeeds(list.run_internal(for_read_int_lis, Items(values, x, text)))) {
      EXPECT_TRUE(x == std::vector(3, 4.5) && text == word);
    }
    // The text is filled with question marks again, since the list before has already put the
    // right word there.
    const Members variables = Members().add("x", x).add("text", text.assign(700, '?'));
    if (trial.succeeds(
            list.run_internal(for_read_int_nml, group("g", variables, Items(members))))) {
      EXPECT_TRUE(x == std::vector(3, 6.5) && text == word);
    }
    if (trial.succeeds(list.run_internal(for_write_int_nml, group("g", variables, Items(line))))) {
      EXPECT_THAT(line, testing::HasSubstr(text));
    }
    // There is no file to look at, but under_every_fault still checks for blocks left behind.
    return [] {};
  });
}

TEST(FailingResizes, AreMadeGoodWithANewBlock) {
  const string line(100'000, 'x');
  inject({"failed resize", resizes, Effect::fail, true}, 1);
  EXPECT_EQ(write_line(unit, line), 0);
  // True only if a resize was tried and failed, without which the test would prove nothing.
  EXPECT_TRUE(withdraw());
  EXPECT_EQ(close_unit(unit), 0);
  EXPECT_TRUE(file_bytes("fort.10") == line + "\n");
}

TEST(FailingConnections, LeaveNoUnitHalfOpenAndNoScratchFile) {
  // Scratch files go to the folder of the test, where the check for an empty folder finds any that
  // is left.
  setenv("FORT_TMPDIR", std::filesystem::current_path().c_str(), 1);
  under_every_fault([](Trial& trial) -> Check {
    string lines;
    auto puts = [&](int32_t number, const string& line) {
      // Only lines reported as written are expected in the file later, and the file must hold
      // exactly those.
      if (trial.succeeds(write_line(number, line))) lines += line + '\n';
    };
    int32_t scratch = 0;
    if (trial.succeeds(open_unit(0, {{FOR_KEY_NEWUNIT, scratch}, {FOR_KEY_STATUS, "SCRATCH"}}))) {
      trial.succeeds(write_line(scratch, "scratch"));
      trial.closes(scratch);
    }
    puts(1000, "connected by the statement");
    // Only the mode changes, so the unit stays on fort.1000 and the next line goes after the
    // first.
    trial.succeeds(open_unit(1000, {{FOR_KEY_BLANK, "ZERO"}}));
    puts(1000, "in another mode");
    int64_t size = -1;
    if (trial.succeeds(inquire(0, {{FOR_KEY_FILE, "fort.1000"}, {FOR_KEY_SIZE, size}}))) {
      // A size of -1 means that none was given. Any other must count all the lines written so far,
      // including those still held in a buffer.
      EXPECT_TRUE(size == -1 || size == int64_t(lines.size())) << size;
    }
    trial.succeeds(open_unit(1000, {{FOR_KEY_FILE, "other"}, replace}));
    trial.closes(1000);
    return [=] {
      EXPECT_EQ(file_bytes("fort.1000"), lines);
      for (const char* name : {"fort.1000", "other"}) std::remove(name);
      // With the two known files removed, whatever is left was forgotten by the runtime.
      EXPECT_TRUE(std::filesystem::is_empty("."));
    };
  });
}

TEST(FailingTransfers, AreReportedByTheirStatementOrItsWait) {
  for (const char* buffered : {"NO", "YES"}) {
    under_every_fault([=](Trial& trial) -> Check {
      const Keys keys = {replace, {FOR_KEY_ASYNCHRONOUS, "YES"}, {FOR_KEY_BUFFERED, buffered}};
      if (!trial.succeeds(open_unit(unit, keys))) return [] {};
      std::vector<int32_t> written;
      for (int32_t n = 1; n <= 3; ++n) {
        Request request;
        // The failure may come from the queueing or from the wait. A number counts as written only
        // if both succeed, and the file must hold just those numbers.
        if (trial.succeeds(queue(unit, write_of(n), request)) &&
            trial.succeeds(wait_id(unit, request.id))) {
          written.push_back(n);
        }
      }
      if (!trial.closes()) return [] {};
      return [=] { EXPECT_EQ(numbers_in(file_bytes("fort.10")), written); };
    });
  }
}

}  // namespace

namespace {

// REWRITE, DELETE and FIND on a relative file, formatted or not, with transfers that may be
// queued: each statement does its work or answers an error, and every record that was reported as
// written, rewritten or deleted holds that after the unit is closed.
struct RecordFile {
  bool formatted, queued;
  const char* buffered;
};

class FailingRecordStatements : public testing::TestWithParam<RecordFile> {
 protected:
  static constexpr int64_t length = 8;

  // A transfer, run at once or queued and waited for.
  static bool succeeds(Trial& trial, const Transfer& transfer) {
    if (!GetParam().queued) return trial.succeeds(transfer(unit));
    Request request;
    if (!trial.succeeds(queue(unit, transfer, request))) return false;
    if (!trial.succeeds(wait_id(unit, request.id))) return false;
    // The status in the request must not contradict the wait that has just succeeded.
    EXPECT_EQ(request.status, 0);
    return true;
  }

  // The transfer runs after this function has returned, so it carries its own copy of the text.
  // With `again` it rewrites the record last read or found, and `record` is not used.
  static Transfer put(int64_t record, const string& text, bool again) {
    return [=](int32_t number) {
      const Items items(text);
      if (GetParam().formatted) {
        return again ? with_format(for_rewrite_fmt, {number}, "(A)", items)
                     : with_format(for_write_dir_fmt, {number}, "(A)", items, record);
      }
      return again ? Statement{number}.run(for_rewrite, items)
                   : Statement{number}.run(for_write_dir, items, record);
    };
  }

  // The text is filled through a reference, so the caller must keep it until the transfer is done.
  // succeeds() waits for that in the normal case.
  static Transfer get(int64_t record, string& text) {
    return [=, &text](int32_t number) {
      if (GetParam().formatted) {
        return with_format(for_read_dir_fmt, {number}, "(A)", Items(text), record);
      }
      return Statement{number}.run(for_read_dir, Items(text), record);
    };
  }
};

TEST_P(FailingRecordStatements, KeepWhatTheyReportedAsDone) {
  const RecordFile& file = GetParam();
  under_every_fault([&](Trial& trial) -> Check {
    // The length of an unformatted record is given in units of four bytes, so 8 bytes become 2.
    const Keys keys = {replace,
                       {FOR_KEY_FILE, "f"},
                       {FOR_KEY_ACCESS, "DIRECT"},
                       {FOR_KEY_FORM, file.formatted ? "FORMATTED" : "UNFORMATTED"},
                       {FOR_KEY_RECL, int32_t(file.formatted ? length : length / 4)},
                       {FOR_KEY_ORGANIZATION, "RELATIVE"},
                       {FOR_KEY_ASYNCHRONOUS, file.queued ? "YES" : "NO"},
                       {FOR_KEY_BUFFERED, file.buffered}};
    if (!trial.succeeds_if_repeated([&] { return open_unit(unit, keys); })) return [] {};
    std::map<int64_t, string> known;  // what a record holds, once a statement has said so
    auto note = [&](bool done, int64_t record, const string& text) {
      if (done) {
        known[record] = text;
      } else {
        // After a failed statement the record may hold the old text, the new one or a part, so
        // nothing is expected of it any more.
        known.erase(record);
      }
    };
    for (int64_t record = 1; record <= 4; ++record) {
      const string text = "record " + std::to_string(record);
      note(succeeds(trial, put(record, text, false)), record, text);
    }
    string text(length, '?');
    // The read also makes record 2 the current one, which the rewrite then replaces.
    if (succeeds(trial, get(2, text)) && known.contains(2)) {
      EXPECT_EQ(text, known[2]);
      note(succeeds(trial, put(2, "second!!", true)), 2, "second!!");
    }
    // A deleted record keeps its place and reads as blanks in a formatted file and as zero bytes
    // in an unformatted one.
    note(trial.succeeds(delete_record(unit, 3)), 3, string(length, file.formatted ? ' ' : '\0'));
    // The search moves to record 1 without transferring it, which is enough for a rewrite.
    if (trial.succeeds(find_record(unit, 1))) {
      note(succeeds(trial, put(1, "first!!!", true)), 1, "first!!!");
    }
    if (!trial.closes()) return [] {};
    return [known] {
      const string bytes = file_bytes("f");
      for (const auto& [record, held] : known) {
        // The records lie side by side with nothing between them, so record 3 starts at byte 16.
        EXPECT_EQ(bytes.substr((record - 1) * length, length), held) << "record " << record;
      }
    };
  });
}

INSTANTIATE_TEST_SUITE_P(
    , FailingRecordStatements,
    testing::Values(RecordFile{false, false, "NO"}, RecordFile{false, false, "YES"},
                    RecordFile{true, false, "NO"}, RecordFile{true, false, "YES"},
                    RecordFile{false, true, "NO"}, RecordFile{true, true, "YES"}),
    [](const auto& test) {
      // The name is put together from the parameters, such as FormattedQueuedBuffered, and must
      // differ for each of the values above.
      const RecordFile& file = test.param;
      return string(file.formatted ? "Formatted" : "Unformatted") + (file.queued ? "Queued" : "") +
             (*file.buffered == 'Y' ? "Buffered" : "");
    });

}  // namespace
