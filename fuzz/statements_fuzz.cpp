// Sequences of WRITE, REWRITE, READ, FIND, DELETE, BACKSPACE, FLUSH, WAIT and INQUIRE on a
// direct-access unit, formatted or not, relative or not, asynchronous or not. Each statement is
// checked against a plain picture of the file: the bytes of its records, and where the unit
// stands. Queued transfers must come out as the same statements would without the queue.
#include <algorithm>
#include <cstdio>
#include <deque>
#include <functional>
#include <memory>

#include "harness.h"
#include "support/formatted.h"
#include "support/positioning.h"
#include "support/unit_io.h"
#include "tavrun/async.h"
#include "tavrun/unformatted.h"

namespace fuzz {
namespace {

constexpr int32_t no_such_record = 36, too_long = 66, not_allowed = 55, refused = 265;
constexpr for_aio_flags queued =
    FOR_AIO_ID | 2 << FOR_AIO_ID_WIDTH_SHIFT | FOR_AIO_IOSTAT | 2 << FOR_AIO_IOSTAT_WIDTH_SHIFT;

struct Layout {
  bool formatted, relative, marks, asynchronous;
  size_t length;  // of a record's data
  size_t size() const { return length + marks; }
};

// A transfer that was queued, with what it must come to.
struct Queued {
  int32_t id = -1, status = -99;
  int32_t expected_status;
  std::string_view data;  // what a READ has stored
  std::string expected;
};

// The routine that a queued statement runs, as compiled code would have it.
using Transfer = std::function<int32_t(int32_t)>;
const Transfer* being_queued;
int32_t queued_statement(for_aio_arguments* arguments) {
  return Transfer(*being_queued)(arguments->unit);  // the items live in the routine's own frame
}

class Model {
 public:
  Model(Input& input, Variables& variables, const Layout& layout, std::string bytes)
      : input_(input), variables_(variables), layout_(layout), bytes_(std::move(bytes)) {}

  Keys keys() {
    const int32_t recl = int32_t(layout_.formatted ? layout_.length : layout_.length / 4);
    Keys keys = {{FOR_KEY_ACCESS, "DIRECT"},
                 {FOR_KEY_RECL, int32_t{recl}},
                 {FOR_KEY_FORM, layout_.formatted ? "FORMATTED" : "UNFORMATTED"},
                 {FOR_KEY_ASSOCIATEVARIABLE, associated_}};
    if (layout_.relative) keys.add({FOR_KEY_ORGANIZATION, "RELATIVE"});
    if (layout_.asynchronous) keys.add({FOR_KEY_ASYNCHRONOUS, "YES"});
    if (input_.one_in(2)) keys.add({FOR_KEY_BLOCKSIZE, int32_t{input_.one_of({512, 1024})}});
    return add_buffering(input_, keys);
  }

  const std::string& bytes() const { return bytes_; }
  void opened() { next_ = 1, moved_ = false; }

  void step() {
    const auto record = int64_t(input_.one_in(2) ? next_ : 1 + input_.below(30));
    just_queued_ = false;
    act(record);
    if (!just_queued_) settled();
  }

  // Every statement waits for the unit's transfers first; WAIT also takes one of their conditions.
  void wait_for_all() {
    const int32_t status = Statement{unit}.position(for_wait);
    require(status == 0 || std::ranges::count(failed_since_wait_, status) != 0,
            "WAIT meets a condition of its transfers, or none");
    failed_since_wait_.clear();
    settled();
  }

 private:
  void act(int64_t record) {
    enum Step { write, rewrite, read, find, remove, step_back, flush, wait, ask };
    const Step step = input_.one_of(
        {write, read, rewrite, read, write, find, remove, step_back, flush, wait, ask});
    log_ += "WERFDBLAI"[step] + std::to_string(record) + " ";
    switch (step) {
      case write: return put(record, false);
      case rewrite: return put(std::max<int64_t>(next_ - 1, 1), true);
      case read: return get(record);
      case find: ran(find_record(unit, record), 0); return stand_at(record);
      case remove:
        if (!layout_.relative) return ran(delete_record(unit, record), not_allowed);
        ran(delete_record(unit, record), 0);
        return store(record, layout_.marks ? "@" : "");
      case step_back: return ran(backspace(unit), refused);
      case flush:
        ran(flush_unit(unit), 0);
        return require(support::file_bytes("f") == bytes_, "a flushed file holds every record");
      case wait: return wait_for_all();
      case ask:
        require(asked_number(unit, FOR_KEY_NEXTREC) == next_, "NEXTREC names the next record");
        failed_since_wait_.clear();  // INQUIRE forgets the results that a WAIT would have taken
        return;
    }
  }

  void ran(int32_t status, int32_t expected) {
    if (status != expected) {
      std::fprintf(stderr, "%s: %d, not %d\n", log_.c_str(), status, expected);
    }
    require(status == expected, "a statement answers what the picture says");
  }

  // After a statement that ran at once, all earlier transfers are done.
  void settled() {
    for (const Queued& transfer : queue_) {
      require(transfer.status == transfer.expected_status,
              "a queued transfer ends as it would alone");
      require(transfer.data == transfer.expected, "a queued READ stores the record");
    }
    queue_.clear();
    require(!moved_ || associated_ == next_, "the associated variable names the next record");
  }

  // Runs a transfer at once, or queues it on an asynchronous unit.
  void transfer(const Transfer& statement, int32_t expected, std::string_view data = {},
                std::string expected_data = {}) {
    if (!layout_.asynchronous) {
      ran(statement(unit), expected);
      require(data == expected_data, "a READ stores the record");
      return;
    }
    just_queued_ = true;
    Queued& request =
        queue_.emplace_back(Queued{-1, -99, expected, data, std::move(expected_data)});
    being_queued = &statement;
    require(for_asynchronous(queued_statement, unit, &request.id, &request.status, queued) == 0,
            "a transfer is queued");
    if (expected != 0) failed_since_wait_.push_back(expected);
  }

  // The data of one statement, in one to three items.
  Items pieces_of(std::string_view data) {
    Items items;
    for (size_t count = 1 + input_.below(3); count > 0; --count) {
      const size_t size = count == 1 ? data.size() : std::min(data.size(), input_.below(8));
      items.add(data.substr(0, size));
      data.remove_prefix(size);
    }
    return items;
  }

  std::string any_text(size_t length) {
    std::string text(length, ' ');
    const size_t first = input_.below(256);
    for (size_t i = 0; i < length; ++i) {
      const size_t value = first + i * 7;
      text[i] = layout_.formatted ? char('!' + value % 94) : char(value);
    }
    return text;
  }

  void put(int64_t record, bool again) {
    // An unformatted WRITE of too much data fills the record and fails.
    const size_t most = layout_.length;
    const bool over = !layout_.formatted && !layout_.marks && input_.one_in(8);
    const size_t length = over ? most + 1 + input_.below(5)
                               : input_.one_of({most, most / 2, size_t{0}, most, most - most / 3});
    const std::string_view text = variables_.copy_of(any_text(length));
    const Items items = pieces_of(text);
    const Transfer statement = [=, this](int32_t number) {
      static const Format format = "(40A)";
      FormattedStatement formatted{number};
      if (layout_.formatted) {
        return again ? formatted.run(for_rewrite_fmt, items, &format.desc)
                     : formatted.run(for_write_dir_fmt, items, record, &format.desc);
      }
      Statement plain{number};
      return again ? plain.run(for_rewrite, items) : plain.run(for_write_dir, items, record);
    };
    transfer(statement, over ? too_long : 0);
    store(record, std::string(layout_.marks ? " " : "") + std::string(text.substr(0, most)));
    if (over) resynchronize(record);
  }

  void get(int64_t record) {
    const size_t length = input_.one_of({layout_.length, size_t{1}, layout_.length / 2, size_t{0}});
    const std::string_view data = variables_.copy_of(std::string(length, '?'));
    const Items items = pieces_of(data);
    const Transfer statement = [=, this](int32_t number) {
      static const Format format = "(40A)";
      if (layout_.formatted) {
        return FormattedStatement{number}.run(for_read_dir_fmt, items, record, &format.desc);
      }
      return Statement{number}.run(for_read_dir, items, record);
    };
    const size_t offset = offset_of(record);
    const bool missing = offset >= bytes_.size() || (layout_.marks && bytes_[offset] != ' ');
    if (missing) {
      transfer(statement, no_such_record);
      return resynchronize(record);
    }
    transfer(statement, 0, data, bytes_.substr(offset + layout_.marks, length));
    stand_at(record + 1);
  }

  // After a failed transfer the unit stands where a FIND puts it.
  void resynchronize(int64_t record) {
    ran(find_record(unit, record), 0);
    stand_at(record);
    just_queued_ = false;  // FIND has waited for the transfer
  }

  size_t offset_of(int64_t record) const { return (record - 1) * layout_.size(); }

  void stand_at(int64_t record) { next_ = record, moved_ = true; }

  void store(int64_t record, std::string bytes) {
    bytes.resize(layout_.size(), layout_.formatted ? ' ' : '\0');
    bytes_.resize(std::max(bytes_.size(), offset_of(record + 1)));
    bytes_.replace(offset_of(record), bytes.size(), bytes);
    stand_at(record + 1);
  }

  Input& input_;
  Variables& variables_;
  const Layout layout_;
  std::string bytes_;
  int64_t next_ = 1;
  int32_t associated_ = 0;
  bool moved_ = false;  // OPEN leaves the associated variable alone
  bool just_queued_ = false;
  std::deque<Queued> queue_;
  std::vector<int32_t> failed_since_wait_;
  std::string log_;  // Write, rEwrite, Read, Find, Delete, Backspace, fLush, wAit, Inquire
};

}  // namespace

void run(Input& input) {
  constexpr size_t most_steps = 40;
  Layout layout = {input.one_in(2), input.one_in(2), false, input.one_in(3), 0};
  layout.marks = layout.relative && input.one_in(2);
  layout.length = input.one_of({16, 4, 8, 40, 280, 520, 3000});
  const for_io_stmt_flags flags = iostat | (layout.marks ? FOR_IO_COMPAT_DEFAULTS : 0);

  std::string bytes = input.take_rest();
  bytes.resize(bytes.size() / layout.size() * layout.size());  // whole records
  // A mark says that a record is there, deleted, or never written.
  for (size_t at = 0; layout.marks && at < bytes.size(); at += layout.size()) {
    bytes[at] = input.one_of({' ', '@', '\0'});
  }
  Variables variables;
  Model model(input, variables, layout, bytes);
  Connection file(bytes, model.keys(), flags);
  require(bool(file), "the unit connects");
  file.allow_changes();
  model.opened();
  for (size_t steps = 0; steps < most_steps && input.has_choices(); ++steps) model.step();
  model.wait_for_all();
  file.must_hold(model.bytes());
}

}  // namespace fuzz
