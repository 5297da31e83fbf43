// Seeded random runs of statements on one unit, each checked against a plain picture of the file.
// A failure prints the seed and the statements that led to it.
#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <random>

#include "support/formatted.h"
#include "support/positioning.h"
#include "support/unit_io.h"
#include "tavrun/portability.h"
#include "tavrun/unformatted.h"

namespace {

using namespace fortran;
using support::file_bytes;

constexpr int32_t unit = 10, second_unit = 11;
constexpr int32_t end = FOR_IOSTAT_END;
constexpr const char* path = "model.dat";

// The same description drives both sides: `keys` and `flags` go into OPEN, while `length` and
// `control` tell the model what the file must then hold. They have to agree, since nothing derives
// one from the other. `length` is in bytes, but RECL counts four-byte units for unformatted
// records: RECL 25 goes with 100, while a formatted RECL 70 goes with 70.
struct Layout {
  const char* name;
  bool formatted;
  Keys keys = {};
  for_io_stmt_flags flags = 0;
  size_t length = 0;         // of every record; 0 if they may have any
  const char* control = "";  // what a formatted WRITE puts in front of the text
};

// GoogleTest finds this overload by the argument's type, and PrintToStringParamName turns its
// output into the test's name, so the names must be unique within a table and made of letters,
// digits or underscores.
void PrintTo(const Layout& layout, std::ostream* out) { *out << layout.name; }

// What the three kinds of access have in common: the dice, the connection and the log.
class Model {
 public:
  // The two low bits of the seed choose buffering and block size, so seeds 0 to 3 go through the
  // four combinations. The layout is kept by reference and must outlive the model. The file is
  // emptied here because connect() opens it as OLD.
  Model(const Layout& its_layout, unsigned seed)
      : layout(its_layout), buffered_(seed & 1), small_buffer_(seed & 2), random_(seed) {
    support::make_file(path, "");
  }

  const std::string& log() const { return log_; }

 protected:
  // Gives 0 to limit - 1. A limit of 0 would divide by zero, so callers add 1 or check first where
  // a size can be 0.
  size_t below(size_t limit) { return random_() % limit; }
  bool one_in(size_t count) { return below(count) == 0; }
  void note(const std::string& what) { log_ += what + "; "; }
  void note(const std::string& what, size_t number) { note(what + " " + std::to_string(number)); }

  // Mostly short, or else close to one of the sizes that a buffer or a block can have.
  size_t any_length() {
    constexpr size_t sizes[] = {128, 256, 512, 1024, 2048, 8192, 20000};
    // Goes from 12 below the chosen size to 12 above it, for example 500 to 524 for 512, so that a
    // record can fall just short of the limit, on it or past it.
    if (one_in(3)) return sizes[below(std::size(sizes))] - 12 + below(25);
    return below(one_in(4) ? 700 : 12);
  }

  std::string any_text(size_t length) {
    std::string text(length, ' ');
    const size_t first = below(26);
    // The extra i / 26 shifts the alphabet by one letter after 26 characters: starting from 'a',
    // position 25 holds 'z' and position 26 holds 'b'. Text moved by 26 bytes is thus still
    // noticed. Lower-case letters also cannot be confused with padding, line ends, the deletion
    // mark or an IOSTAT value in brackets.
    for (size_t i = 0; i < length; ++i) text[i] = char('a' + (first + i + i / 26) % 26);
    return text;
  }

  void connect(int32_t number, Keys more = {}) {
    // Works on a copy, so the layout's own list stays as it is for the next OPEN. The last entry
    // of `descs` has to remain last; the additional ones therefore go in before it, without the
    // last entry of their own list.
    Keys keys = layout.keys;
    keys.descs.insert(keys.descs.end() - 1, more.descs.begin(), more.descs.end() - 1);
    keys.slots.insert(keys.slots.end(), more.slots.begin(), more.slots.end());
    keys.add({FOR_KEY_FILE, path}).add({FOR_KEY_STATUS, "OLD"});
    keys.add({FOR_KEY_BUFFERED, buffered_ ? "YES" : "NO"});
    if (small_buffer_) keys.add({FOR_KEY_BLOCKSIZE, 512});
    ASSERT_EQ(open_unit(number, keys, iostat | FOR_IO_STD_STYLE | layout.flags), 0);
  }

  bool compat() const { return (layout.flags & FOR_IO_COMPAT_DEFAULTS) != 0; }
  size_t least_buffer() const { return small_buffer_ ? 512 : 8192; }

  const Layout& layout;

 private:
  bool buffered_, small_buffer_;
  std::mt19937 random_;
  std::string log_;
};

// TAVRUN_MODEL_SEEDS asks for a longer search.
template <typename Access>
void run_model(const Layout& layout) {
  const char* const wanted = std::getenv("TAVRUN_MODEL_SEEDS");
  const unsigned seeds = wanted != nullptr ? std::stoi(wanted) : 40;
  for (unsigned seed = 0; seed < seeds; ++seed) {
    Access model(layout, seed);
    // Stops at the first failure, since the model and the file no longer agree from there on and
    // later mismatches would say little. HasFailure() also sees failed EXPECTs, which do not leave
    // the function they stand in.
    for (int step = 0; step < 200 && !testing::Test::HasFailure(); ++step) model.step();
    if (!testing::Test::HasFailure()) model.finish();
    ASSERT_FALSE(testing::Test::HasFailure()) << "seed " << seed << ": " << model.log();
  }
}

// ---- Sequential access: a list of records

class SequentialAccess : public Model {
 public:
  SequentialAccess(const Layout& its_layout, unsigned seed) : Model(its_layout, seed) {
    connect(unit);
  }

  void step() {
    learn_where_it_stands();
    const size_t dice = below(100);
    if (dice < 3) {
      write_too_much();
    } else if (dice < 20) {
      for (size_t count = 1 + below(4); count != 0; --count) write();
    } else if (dice < 50) {
      read();
    } else if (dice < 70) {
      move_back();
    } else if (dice < 75) {
      seek();
    } else if (dice < 80) {
      note("REWIND");
      EXPECT_EQ(rewind_unit(unit), 0);
      stand_at(0);
    } else if (dice < 83) {
      end_file();
    } else if (dice < 89) {
      flush();
    } else if (dice < 94) {
      reopen();
    } else {
      ask();
    }
  }

  void finish() {
    EXPECT_EQ(close_unit(unit), 0);
    expect_file_holds_the_records();
  }

 private:
  using Record = std::optional<std::string>;  // nothing stands for an end-file record

  bool blocked() const { return (layout.flags & FOR_IO_ALT_LAYOUTS) != 0; }
  bool at_end() const { return next_ == records_.size() || !records_[next_]; }

  void stand_at(size_t index) {
    next_ = index;
    end_met_ = false;
  }

  // The offset at which a record starts is what the unit answers while it stands there. Under
  // FORTRAN carriage control a line ends only when the next one starts, and a blocked file has
  // bytes before its first record and after its last: there the offset is not one number.
  void learn_where_it_stands() {
    const bool at_either_end = next_ == 0 || next_ == records_.size();
    if (*layout.control != '\0' || (blocked() && at_either_end)) return;
    const int64_t offset = __qzportlib_d_curpos_i8(unit);
    const auto known = starts_.find(next_);
    if (known != starts_.end()) {
      EXPECT_EQ(offset, known->second) << "record " << next_;
    }
    starts_[next_] = offset;
  }

  // Keeps the start of the record at next_, because a statement that cuts the file there does not
  // move it. Standing at 2 with starts 0 to 5 known, 3 to 5 go. It must run before next_ changes.
  void forget_later_starts() { starts_.erase(starts_.upper_bound(next_), starts_.end()); }

  // To the start of a record, from the start of the file or from where the unit stands.
  void seek() {
    if (starts_.empty()) return;
    const auto [index, offset] = *std::next(starts_.begin(), below(starts_.size()));
    const int64_t here = __qzportlib_d_curpos_i8(unit);
    const bool from_here = one_in(2);
    note(from_here ? "fseek from here to" : "fseek to", index);
    EXPECT_EQ(from_here ? __qzportlib_d_fseek_i8(unit, offset - here, FOR_SEEK_CURRENT)
                        : __qzportlib_d_fseek_i8(unit, offset, FOR_SEEK_START),
              0);
    stand_at(index);
  }

  void write() {
    std::string text = any_text(layout.length != 0 ? below(layout.length) : any_length());
    note("WRITE", text.size());
    const size_t cut = below(text.size() + 1);
    const std::string head = text.substr(0, cut), tail = text.substr(cut);
    // A record left open has no end in the file yet, though the model lists it as whole further
    // down. That holds because leave_record() follows at once and completes it.
    const bool left_open = layout.formatted && one_in(10);
    if (!layout.formatted) {
      EXPECT_EQ(Statement{unit}.run(for_write_seq, Items(head, tail)), 0);
    } else if (left_open) {
      note("left open");
      EXPECT_EQ(write_part(unit, layout.control + text), 0);
    } else if (one_in(4)) {
      note("in two parts");
      EXPECT_EQ(write_part(unit, layout.control + head), 0);
      if (one_in(2)) flush_unit(unit);
      EXPECT_EQ(write_line(unit, tail), 0);
    } else {
      EXPECT_EQ(write_line(unit, layout.control + text), 0);
    }
    // Short records in a fixed-length file are filled up, with blanks in formatted files and zero
    // bytes in unformatted ones, and come back at full length when read.
    if (layout.length != 0) text.resize(layout.length, layout.formatted ? ' ' : '\0');
    forget_later_starts();
    // A sequential WRITE makes its record the last one: with five records and the unit at index 2,
    // records 0 and 1 stay and the new one becomes index 2. An end-file record at that place is
    // overwritten too.
    records_.resize(next_);
    records_.emplace_back(text);
    stand_at(records_.size());
    if (left_open) leave_record();
  }

  // Each of these statements first completes a record that is partly written or partly read.
  void leave_record() {
    const size_t dice = below(3);
    dice == 0 ? move_back() : dice == 1 ? end_file() : reopen();
  }

  void write_too_much() {
    if (layout.length == 0) return;
    note("WRITE too much");
    // One byte over the limit must be refused with status 66. The model is left as it was, so
    // later steps also check that the failed WRITE changed neither the file nor the position.
    const std::string text = any_text(layout.length + 1);
    EXPECT_EQ(
        layout.formatted ? write_line(unit, text) : Statement{unit}.run(for_write_seq, Items(text)),
        66);
  }

  // Reads the first `count` bytes of a record, or the IOSTAT value in angle brackets.
  std::string read_front(int32_t number, size_t count) const {
    if (layout.formatted) return read_line(number, iostat, count + 1);
    std::string data(count, '?');
    const int32_t status = Statement{number}.run(for_read_seq, Items(data));
    return status == 0 ? data : "<" + std::to_string(status) + ">";
  }

  void read_in_two_parts(const std::string& record) {
    std::string head(below(record.size()), '?');
    note("only", head.size());
    EXPECT_EQ(read_partial(unit, "(A)", head), 0);
    EXPECT_EQ(head, record.substr(0, head.size()));
    if (one_in(2)) flush_unit(unit);
    if (one_in(3)) {
      // The rest of the line is given up, and the model already stands after it: WRITE must start
      // the next record, and BACKSPACE must return to the start of this one. `record` refers into
      // records_, which write() may reallocate, so it cannot be used after this.
      stand_at(next_ + 1);
      return one_in(4) ? write() : leave_record();
    }
    EXPECT_EQ(read_line(unit, iostat, record.size()), record.substr(head.size()));
    stand_at(next_ + 1);
  }

  void read() {
    note("READ");
    if (at_end()) {
      EXPECT_EQ(read_front(unit, 1), "<-1>");
      // An end-file record is passed, and BACKSPACE steps back over it; the end of the file is not.
      end_met_ = next_ == records_.size();
      // With one record and an end-file record behind it, READ at index 1 moves to 2, from where
      // BACKSPACE returns to 1. A further READ at 2 stays there and sets end_met_, and the next
      // BACKSPACE merely clears that.
      next_ += !end_met_;
      return;
    }
    const std::string& record = *records_[next_];
    if (layout.formatted && !record.empty() && one_in(4)) return read_in_two_parts(record);
    // A blank field would be read as zero without an error, hence the test of the first character;
    // a letter gives status 64. The failed READ still uses up its record, as does the one that
    // asks for too much.
    if (layout.formatted && !record.empty() && record[0] != ' ' && one_in(8)) {
      note("as a number");
      int32_t number = 0;
      EXPECT_EQ(read_formatted(unit, "(I1)", number), 64);
    } else if (!layout.formatted && one_in(8)) {
      note("too much");
      EXPECT_EQ(read_front(unit, record.size() + 1), blocked() ? "<620>" : "<67>");
    } else {
      const size_t count =
          !layout.formatted && one_in(3) ? below(record.size() + 1) : record.size();
      EXPECT_EQ(read_front(unit, count), record.substr(0, count));
    }
    stand_at(next_ + 1);
  }

  void move_back() {
    note("BACKSPACE");
    const int32_t status = backspace(unit);
    // `steps` counts as 0 or 1 in the last line: nothing is stepped over at the start of the file
    // or while end_met_ is set. With the 512-byte buffer, status 23 is accepted from a line of 510
    // characters on, as 510 + 3 exceeds 512; the unit is then expected where it was.
    const bool steps = !end_met_ && next_ != 0;
    const bool long_line = steps && layout.formatted && records_[next_ - 1] &&
                           records_[next_ - 1]->size() + 3 > least_buffer();
    if (long_line && status == 23) return;
    EXPECT_EQ(status, 0);
    stand_at(next_ - steps);
  }

  void end_file() {
    note("ENDFILE");
    const bool refused = !layout.formatted && layout.length != 0;
    EXPECT_EQ(endfile(unit), refused ? 33 : 0);
    if (refused) return;
    forget_later_starts();
    records_.resize(next_);
    // next_ stays in front of the new end-file record: after three records it is 3 while the list
    // has 4 entries. Setting end_met_ makes a following BACKSPACE stay there instead of going to
    // 2.
    if (compat()) records_.emplace_back();
    end_met_ = true;
  }

  void flush() {
    note("FLUSH");
    EXPECT_EQ(flush_unit(unit), 0);
    // Another formatted unit on the file would end the line that FORTRAN carriage control left.
    if (*layout.control == '\0' && one_in(3)) expect_file_holds_the_records();
  }

  void reopen() {
    EXPECT_EQ(close_unit(unit), 0);
    const size_t how = below(3);
    note(how == 0 ? "OPEN" : how == 1 ? "OPEN ACCESS=APPEND" : "OPEN POSITION=APPEND");
    connect(unit, how == 0   ? Keys{}
                  : how == 1 ? Keys{{FOR_KEY_ACCESS, "APPEND"}}
                             : Keys{{FOR_KEY_POSITION, "APPEND"}});
    // APPEND goes in front of a final end-file record, so the next WRITE replaces it: with three
    // records and an end-file record, the unit stands at 3, not 4.
    const bool before_end_file = how != 0 && !records_.empty() && !records_.back();
    stand_at(how == 0 ? 0 : records_.size() - before_end_file);
  }

  void ask() {
    note("EOF, INQUIRE");
    // Only ENDFILE tells that the end-file record of a FIXED unit lies ahead.
    const bool undetected = layout.length != 0 && next_ < records_.size() && !end_met_;
    EXPECT_EQ(eof(unit), at_end() && !undetected ? -1 : 0);
    EXPECT_TRUE(is_open(unit));
  }

  void expect_file_holds_the_records() {
    // Reads through a second unit while the first may still be connected, which is why flush()
    // comes here after flush_unit(). The last READ makes sure that nothing follows the listed
    // records.
    connect(second_unit, {{FOR_KEY_ACTION, "READ"}});
    for (const Record& record : records_) {
      ASSERT_EQ(read_front(second_unit, record ? record->size() : 1), record.value_or("<-1>"));
    }
    EXPECT_EQ(read_front(second_unit, 0), "<-1>");
    EXPECT_EQ(close_unit(second_unit), 0);
  }

  std::vector<Record> records_;
  std::map<size_t, int64_t> starts_;  // by the index of the record
  size_t next_ = 0;
  bool end_met_ = false;  // BACKSPACE will only undo the end-of-file condition, or ENDFILE
};

const Key unformatted = {FOR_KEY_FORM, "UNFORMATTED"}, formatted = {FOR_KEY_FORM, "FORMATTED"};
const Key fixed = {FOR_KEY_RECORDTYPE, "FIXED"}, segmented = {FOR_KEY_RECORDTYPE, "SEGMENTED"};
const Key crlf = {FOR_KEY_RECORDTYPE, "STREAM_CRLF"}, big_endian = {FOR_KEY_CONVERT, "BIG_ENDIAN"};
const Key fortran_control = {FOR_KEY_CARRIAGECONTROL, "FORTRAN"};
const Key list_control = {FOR_KEY_CARRIAGECONTROL, "LIST"};
constexpr for_io_stmt_flags compat = FOR_IO_COMPAT_DEFAULTS;

const Layout sequential_layouts[] = {
    {"Lines", true},
    {"CrLines", true, {{FOR_KEY_RECORDTYPE, "STREAM_CR"}}},
    {"CrLfLines", true, {crlf}},
    {"DosLines", true, {}, FOR_IO_DOS_STYLE},
    {"FortranControl", true, {fortran_control}, 0, 0, " "},
    {"FixedText", true, {fixed, {FOR_KEY_RECL, 70}}, 0, 70},
    {"FixedLines", true, {fixed, {FOR_KEY_RECL, 70}, list_control}, 0, 70},
    {"Variable", false, {unformatted}},
    {"BigEndian", false, {unformatted, big_endian}},
    {"Segmented", false, {unformatted, segmented}},
    {"ShortSegments", false, {unformatted, segmented, {FOR_KEY_RECL, 25}}},
    {"Fixed", false, {unformatted, fixed, {FOR_KEY_RECL, 25}}, 0, 100},
    {"LongFixed", false, {unformatted, fixed, {FOR_KEY_RECL, 2500}}, 0, 10000},
    {"Blocked", false, {unformatted}, FOR_IO_ALT_LAYOUTS},
    {"LinesWithEndFiles", true, {}, compat},
    {"CrLfLinesWithEndFiles", true, {crlf}, compat},
    {"FortranControlWithEndFiles", true, {fortran_control}, compat, 0, " "},
    {"FixedTextWithEndFiles", true, {fixed, {FOR_KEY_RECL, 70}}, compat, 70},
    {"FixedLinesWithEndFiles", true, {fixed, {FOR_KEY_RECL, 70}, list_control}, compat, 70},
    {"VariableWithEndFiles", false, {unformatted}, compat},
    {"BigEndianWithEndFiles", false, {unformatted, big_endian}, compat},
    {"SegmentedWithEndFiles", false, {unformatted, segmented}, compat},
    {"CrLinesWithEndFiles", true, {{FOR_KEY_RECORDTYPE, "STREAM_CR"}}, compat},
    {"DosLinesWithEndFiles", true, {}, FOR_IO_DOS_STYLE | compat},
};

using SequentialModel = testing::TestWithParam<Layout>;
TEST_P(SequentialModel, KeepsEveryRecordInItsPlace) { run_model<SequentialAccess>(GetParam()); }
INSTANTIATE_TEST_SUITE_P(, SequentialModel, testing::ValuesIn(sequential_layouts),
                         testing::PrintToStringParamName());

// ---- Direct access: numbered records in a string of bytes

class DirectAccess : public Model {
 public:
  DirectAccess(const Layout& its_layout, unsigned seed) : Model(its_layout, seed) { open(); }

  void step() {
    const size_t dice = below(100);
    const auto record = int64_t(one_in(2) ? next_ : 1 + below(30));
    if (dice < 35) {
      write(record, false);
    } else if (dice < 45) {
      // REWRITE carries no record number and is expected to hit the record before next_, or record
      // 1 when the unit stands at the start.
      write(std::max<int64_t>(next_ - 1, 1), true);
    } else if (dice < 75) {
      read(record);
    } else if (dice < 82) {
      note("FIND", record);
      EXPECT_EQ(find_record(unit, record), 0);
      stand_at(record);
      EXPECT_EQ(descriptor_offset(), offset_of(record));
    } else if (dice < 89) {
      note("DELETE", record);
      EXPECT_EQ(delete_record(unit, record), 0);
      store(record, compat() ? "@" : "");
    } else if (dice < 93) {
      note("FLUSH");
      EXPECT_EQ(flush_unit(unit), 0);
      EXPECT_EQ(file_bytes(path), bytes_);
      EXPECT_EQ(descriptor_offset(), offset_of(next_));
    } else if (dice < 97) {
      note("EOF, INQUIRE");
      EXPECT_EQ(eof(unit), offset_of(next_) >= bytes_.size() ? -1 : 0);
      EXPECT_EQ(asked_number(unit, FOR_KEY_NEXTREC), next_);
    } else {
      note("OPEN");
      finish();
      open();
    }
  }

  void finish() {
    EXPECT_EQ(close_unit(unit), 0);
    EXPECT_EQ(file_bytes(path), bytes_);
  }

 private:
  // With the compatibility defaults one mark byte precedes the data: 100 bytes of data take 101 in
  // the file, and record 3 starts at offset 202 instead of 200.
  size_t record_size() const { return layout.length + compat(); }
  size_t offset_of(int64_t record) const { return (record - 1) * record_size(); }

  static size_t descriptor_offset() {
    // Moving by 0 from the current place merely asks the operating system for the offset, which
    // shows whether the descriptor itself was left at the record.
    return lseek(__qzportlib_d_gethandle(unit, nullptr, nullptr), 0, SEEK_CUR);
  }

  void open() {
    connect(unit, {{FOR_KEY_ACCESS, "DIRECT"},
                   {FOR_KEY_ORGANIZATION, "RELATIVE"},
                   {FOR_KEY_ASSOCIATEVARIABLE, associated_}});
    next_ = 1;
  }

  void stand_at(int64_t record) {
    next_ = record;
    // Nothing here assigns associated_: open() hands it to the unit as ASSOCIATEVARIABLE, and the
    // library is expected to keep the number of the next record in it.
    EXPECT_EQ(associated_, record);
  }

  void store(int64_t record, std::string bytes) {
    bytes.resize(record_size(), layout.formatted ? ' ' : '\0');
    // Direct access does not shorten the file. Writing record 3 of 100 bytes into an empty file
    // gives 300 bytes, the first 200 of them zero.
    bytes_.resize(std::max(bytes_.size(), offset_of(record + 1)));
    bytes_.replace(offset_of(record), bytes.size(), bytes);
    stand_at(record + 1);
  }

  void write(int64_t record, bool again) {
    note(again ? "REWRITE" : "WRITE", record);
    const std::string text = any_text(one_in(2) ? layout.length : below(layout.length));
    const Items items(text);
    const int32_t status = layout.formatted
                               ? (again ? with_format(for_rewrite_fmt, {unit}, "(A)", items)
                                        : write_formatted_at(unit, record, "(A)", text))
                               : (again ? Statement{unit}.run(for_rewrite, items)
                                        : Statement{unit}.run(for_write_dir, items, record));
    EXPECT_EQ(status, 0);
    store(record, compat() ? " " + text : text);
  }

  void read(int64_t record) {
    note("READ", record);
    std::string data(one_in(2) ? layout.length : 1 + below(layout.length), '?');
    const int32_t status = layout.formatted
                               ? read_formatted_at(unit, record, "(A)", data)
                               : Statement{unit}.run(for_read_dir, Items(data), record);
    const size_t offset = offset_of(record);
    // With deletion marks, a blank in front means that the record exists; both the '@' of DELETE
    // and the zero byte of a gap count as missing. Without marks, a gap is read as data, and a
    // record is missing if it starts at the end of the file or later.
    const bool missing = offset >= bytes_.size() || (compat() && bytes_[offset] != ' ');
    ASSERT_EQ(status, missing ? 36 : 0);
    if (missing) {
      EXPECT_EQ(find_record(unit, record), 0);
      return stand_at(record);
    }
    EXPECT_EQ(data, bytes_.substr(offset + compat(), data.size()));
    stand_at(record + 1);
  }

  std::string bytes_;
  int64_t next_ = 1;
  int32_t associated_ = 0;
};

const Layout direct_layouts[] = {
    {"Unformatted", false, {{FOR_KEY_RECL, 25}}, 0, 100},
    {"LongRecords", false, {{FOR_KEY_RECL, 2500}}, 0, 10000},
    {"Formatted", true, {formatted, {FOR_KEY_RECL, 70}}, 0, 70},
    {"DeletionMarks", false, {{FOR_KEY_RECL, 25}}, compat, 100},
    {"FormattedWithDeletionMarks", true, {formatted, {FOR_KEY_RECL, 70}}, compat, 70},
};

using DirectModel = testing::TestWithParam<Layout>;
TEST_P(DirectModel, KeepsEveryRecordInItsPlace) { run_model<DirectAccess>(GetParam()); }
INSTANTIATE_TEST_SUITE_P(, DirectModel, testing::ValuesIn(direct_layouts),
                         testing::PrintToStringParamName());

// ---- Stream access: a string of bytes

class StreamAccess : public Model {
 public:
  StreamAccess(const Layout& its_layout, unsigned seed) : Model(its_layout, seed) { open(false); }

  void step() {
    const size_t dice = below(100);
    if (dice < 30) {
      write();
    } else if (dice < 60) {
      layout.formatted ? read_text() : read_bytes();
    } else if (dice < 64) {
      transfer_character();
    } else if (dice < 68) {
      seek();
    } else if (dice < 74) {
      move_back();
    } else if (dice < 77) {
      note("REWIND");
      EXPECT_EQ(rewind_unit(unit), 0);
      stand_at(0);
      write_cuts_ = layout.formatted;
    } else if (dice < 79) {
      note("ENDFILE");
      EXPECT_EQ(endfile(unit), 0);
      // Usually cuts the file at the position; if a READ has left the unit beyond the end, the
      // file grows to there with zero bytes instead.
      bytes_.resize(position_);
      write_cuts_ = false;
      end_met_ = true;
    } else if (dice < 85) {
      note("FLUSH");
      EXPECT_EQ(flush_unit(unit), 0);
      EXPECT_EQ(file_bytes(path), bytes_);
    } else if (dice < 96) {
      note("EOF, INQUIRE");
      EXPECT_EQ(eof(unit), position_ >= bytes_.size() ? -1 : 0);
      EXPECT_EQ(asked_number(unit, FOR_KEY_POS), position_ + 1);
      EXPECT_EQ(__qzportlib_d_curpos(unit), position_);
      if (one_in(2)) return;
      EXPECT_EQ(asked_number(unit, FOR_KEY_SIZE), bytes_.size());
    } else {
      finish();
      open(one_in(2));
    }
  }

  void finish() {
    EXPECT_EQ(close_unit(unit), 0);
    EXPECT_EQ(file_bytes(path), bytes_);
  }

 private:
  void open(bool append) {
    note(append ? "OPEN APPEND" : "OPEN");
    connect(unit, {{FOR_KEY_ACCESS, "STREAM"}, {FOR_KEY_POSITION, append ? "APPEND" : "REWIND"}});
    stand_at(append ? bytes_.size() : 0);
    write_cuts_ = layout.formatted;
  }

  void stand_at(size_t position) {
    position_ = position;
    end_met_ = false;
  }

  // Half of the transfers have a POS=, often close to where the unit stands.
  Statement transfer() {
    if (one_in(2)) return {unit};
    // Picks 14 bytes before to 5 bytes after the current position, held within the file. The inner
    // min keeps the unsigned subtraction from going below 0. position_ changes here, so callers
    // must work out what they expect after calling transfer().
    const size_t nearby = std::min(position_ - std::min(position_, below(20)) + 5, bytes_.size());
    position_ = one_in(2) ? nearby : below(bytes_.size() + (layout.formatted ? 1 : 50));
    note("POS", position_ + 1);
    return Statement{unit}.with({{FOR_KEY_POS, int64_t(position_ + 1)}});
  }

  void store(const std::string& bytes) {
    // With 100 bytes and the unit at 20, writing 4 gives 24 bytes if the write cuts and leaves 100
    // otherwise. A start past the end fills the gap with zero bytes.
    bytes_.resize(std::max(write_cuts_ ? 0 : bytes_.size(), position_ + bytes.size()));
    bytes_.replace(position_, bytes.size(), bytes);
    stand_at(position_ + bytes.size());
    write_cuts_ = false;
  }

  void write() {
    const std::string text = any_text(1 + any_length());
    note("WRITE", text.size());
    EXPECT_EQ(layout.formatted ? write_formatted(transfer(), "(A)", text)
                               : transfer().run(for_write_seq, Items(text)),
              0);
    store(layout.formatted ? text + "\n" : text);
  }

  void read_bytes() {
    std::string data(1 + any_length(), '?');
    note("READ", data.size());
    const int32_t status = transfer().run(for_read_seq, Items(data));
    const bool ends = position_ + data.size() > bytes_.size();
    ASSERT_EQ(status, ends ? end : 0);
    if (ends) return stand_at(std::max(position_, bytes_.size()));
    EXPECT_EQ(data, bytes_.substr(position_, data.size()));
    stand_at(position_ + data.size());
  }

  void read_text() {
    const Statement statement = transfer();
    // A last line may lack its newline, so the end of the file ends it too. From position 10 with
    // the newline at 15, the length is 5: a whole READ goes on to 16, a partial one of 2
    // characters to 12.
    const size_t length = std::min(bytes_.find('\n', position_), bytes_.size()) - position_;
    const bool partly = length > 1 && one_in(3);
    std::string data(partly ? 1 + below(length - 1) : length, '?');
    note(partly ? "READ only" : "READ", data.size());
    const int32_t status =
        partly ? read_partial(statement, "(A)", data) : read_formatted(statement, "(A)", data);
    end_met_ = position_ == bytes_.size();
    ASSERT_EQ(status, end_met_ ? end : 0);
    if (end_met_) return;
    EXPECT_EQ(data, bytes_.substr(position_, data.size()));
    stand_at(std::min(position_ + data.size() + !partly, bytes_.size()));
  }

  void transfer_character() {
    if (one_in(2)) {
      note("readchar");
      const bool ends = position_ >= bytes_.size();
      EXPECT_EQ(__qzportlib_d_readchar(unit), ends ? FOR_PORT_END_OF_FILE : int{bytes_[position_]});
      return stand_at(position_ + !ends);
    }
    note("writechar");
    const std::string text = layout.formatted ? "X\n" : "X";
    for (char c : text) EXPECT_EQ(__qzportlib_d_writechar(unit, c), 0);
    store(text);
  }

  // A seek moves as POS= does, and leaves what the next WRITE may cut as it was.
  void seek() {
    const size_t wanted = below(bytes_.size() + 1);
    const bool from_here = one_in(2);
    note(from_here ? "fseek from here to" : "fseek to", wanted);
    // The difference is unsigned and wraps when the move goes back; the cast restores the sign, so
    // going from 8 to 5 gives -3.
    EXPECT_EQ(from_here
                  ? __qzportlib_d_fseek_i8(unit, int64_t(wanted - position_), FOR_SEEK_CURRENT)
                  : __qzportlib_d_fseek_i8(unit, int64_t(wanted), FOR_SEEK_START),
              0);
    stand_at(wanted);
  }

  void move_back() {
    note("BACKSPACE");
    const int32_t status = backspace(unit);
    // Unformatted streams refuse BACKSPACE with status 113. In formatted ones it first undoes an
    // end of file that was met, without moving.
    if (!layout.formatted || end_met_ || position_ == 0) {
      EXPECT_EQ(status, layout.formatted ? 0 : 113);
      return stand_at(position_);
    }
    // Searching from position_ - 2 skips a newline just before the unit. In "ab\ncd\n", positions
    // 6 and 4 both lead to 3, the start of "cd". If no newline is found, npos + 1 is 0, the start
    // of the file.
    const size_t start = position_ < 2 ? 0 : bytes_.rfind('\n', position_ - 2) + 1;
    if (status == 23 && position_ - start >= least_buffer()) return;
    EXPECT_EQ(status, 0);
    stand_at(start);
  }

  std::string bytes_;
  size_t position_ = 0;
  bool write_cuts_ = false;  // the first line written after OPEN or REWIND ends the file
  bool end_met_ = false;
};

const Layout stream_layouts[] = {{"Unformatted", false}, {"Formatted", true, {formatted}}};

using StreamModel = testing::TestWithParam<Layout>;
TEST_P(StreamModel, KeepsEveryByteInItsPlace) { run_model<StreamAccess>(GetParam()); }
INSTANTIATE_TEST_SUITE_P(, StreamModel, testing::ValuesIn(stream_layouts),
                         testing::PrintToStringParamName());

}  // namespace
