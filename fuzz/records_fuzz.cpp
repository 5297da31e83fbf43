// Any bytes as a file of any record type, under READ, BACKSPACE and the statements that go with
// them.
#include "harness.h"
#include "support/formatted.h"
#include "support/positioning.h"
#include "support/unit_io.h"
#include "tavrun/unformatted.h"

namespace fuzz {
namespace {

// The choices that hold for one whole run. `input` is a reference, so every helper given a File
// draws from the same stream and moves it on for the others.
struct File {
  Input& input;
  for_io_stmt_flags flags;
  bool formatted;
  std::string_view access;
  Variables variables = Variables("data\n");
};

// The draws are independent, so specifiers may contradict each other, such as RELATIVE with STREAM
// access. `run` stops early when the connection is refused.
Keys any_specifiers(File& file) {
  Input& input = file.input;
  Keys keys = file.formatted ? any_text_file(input) : any_sizes(input);
  keys.add({FOR_KEY_ACCESS, file.access});
  if (!file.formatted) {
    // Listing UNFORMATTED twice weights the choice two to one against BINARY.
    keys.add({FOR_KEY_FORM, input.one_of({"UNFORMATTED", "UNFORMATTED", "BINARY"})});
    maybe_add(
        input, keys, FOR_KEY_RECORDTYPE,
        {"VARIABLE", "SEGMENTED", "FIXED", "STREAM", "STREAM_LF", "STREAM_CR", "STREAM_CRLF"});
    maybe_add(input, keys, FOR_KEY_CONVERT,
              {"BIG_ENDIAN", "VAXD", "VAXG", "IBM", "CRAY", "FDX", "FGX"});
  }
  if (input.one_in(8)) keys.add({FOR_KEY_ORGANIZATION, "RELATIVE"});
  if (input.one_in(8)) keys.add({FOR_KEY_POSITION, "APPEND"});
  if (input.one_in(8)) keys.add({FOR_KEY_ACTION, "READ"});
  return keys;
}

// A `record` of 0 means that there is no record number, which selects the sequential entry point
// and permits ADVANCE.
void transfer_text(File& file, Statement& statement, bool writes, int64_t record) {
  const Format format = file.input.one_of({"(A)", "(A,/,A)", "(T9,A,TL20,A)", "(/)", "(A,$)"});
  const Item text = file.variables.characters(file.input.one_of({4, 0, 1, 30, 600}));
  Items items;
  if (record == 0 && file.input.one_in(3)) {
    statement.flags |= FOR_IO_ADVANCE;
    // The ADVANCE value must precede the data items in the list.
    items.add("NO");
  }
  // Both items are the same variable, so on a READ the second field lands on top of the first.
  items.add(text).add(text);
  statement.flags |= FOR_IO_FORMAT_IS_TEXT;
  const auto direct = writes ? for_write_dir_fmt : for_read_dir_fmt;
  const auto sequential = writes ? for_write_seq_fmt : for_read_seq_fmt;
  ended(statement, record != 0 ? statement.run(direct, items, record, &format.desc)
                               : statement.run(sequential, items, &format.desc));
}

void transfer_record(File& file, bool writes) {
  Statement statement{unit, file.flags};
  if (file.access == "STREAM" && file.input.one_in(4)) {
    statement.with({{FOR_KEY_POS, int64_t(file.input.below(256))}});
  }
  // Adding 1 keeps direct record numbers above 0, since 0 stands for the other access modes from
  // here on.
  const int64_t record = file.access == "DIRECT" ? 1 + file.input.below(40) : 0;
  if (file.formatted) return transfer_text(file, statement, writes, record);

  auto start = [&](const Items& items) {
    if (record != 0) return statement.run(writes ? for_write_dir : for_read_dir, items, record);
    return statement.run(writes ? for_write_seq : for_read_seq, items);
  };
  // The continuation routine has to match the entry point that `start` picks, so both choices test
  // `record`.
  const auto direct = writes ? for_write_dir_xmit : for_read_dir_xmit;
  const auto sequential = writes ? for_write_seq_xmit : for_read_seq_xmit;
  transfer(file.input, file.variables, statement, Items(), start, record ? direct : sequential);
}

// A loop that reads until IOSTAT is not 0 must end.
void read_to_the_end(File& file, size_t size) {
  const Item byte = file.variables.characters(1);
  for (size_t records = 0;; ++records) {
    Statement statement{unit, file.flags};
    const int32_t result = file.formatted ? read_formatted(statement, "(A)", byte)
                                          : statement.run(for_read_seq, Items(byte));
    if (ended(statement, result) != 0) return;
    // `records` counts the successful reads before this one. With 3 bytes, four reads may succeed
    // and a fifth success fails the check.
    require(records <= size, "a file has no more records than bytes");
  }
}

}  // namespace

void run(Input& input) {
  enum Step { read, step_back, rewind, ask, flush, write, cut };
  constexpr size_t most_steps = 24;
  // Braced initializers are evaluated from left to right, which fixes the order of the draws.
  // Reordering the fields would change what a saved input means.
  File file = {input, any_flags(input), input.one_in(2),
               input.one_of({"SEQUENTIAL", "SEQUENTIAL", "STREAM", "DIRECT"})};
  const std::string bytes = input.take_rest();
  Connection connection(bytes, any_specifiers(file), file.flags);
  if (!connection) return;
  // The steps below then start from wherever the failing read left the unit, not from the
  // beginning.
  if (input.one_in(4)) read_to_the_end(file, bytes.size());

  for (size_t steps = 0; steps < most_steps && input.has_choices(); ++steps) {
    // Reads and backspaces fill six of the eleven entries, so most sequences move back and forth
    // over records.
    const Step step = input.one_of(
        {read, step_back, read, step_back, read, step_back, rewind, ask, flush, write, cut});
    // Both steps can alter the file, so the connection is told before the statement runs.
    if (step == write || step == cut) connection.allow_changes();
    Statement statement{unit, file.flags};
    switch (step) {
      case read:
      case write: transfer_record(file, step == write); break;
      case step_back: ended(statement, statement.position(for_backspace)); break;
      case rewind: ended(statement, statement.position(for_rewind)); break;
      case flush: ended(statement, statement.position(for_flush)); break;
      case cut: ended(statement, statement.position(for_endfile)); break;
      // The answers are dropped: these inquiries only have to work at whatever position the
      // earlier steps have reached.
      case ask:
        ended(statement, statement.position(for_eof));
        asked_number(unit, FOR_KEY_POS);
        asked(unit, FOR_KEY_POSITION);
        break;
    }
  }
}

}  // namespace fuzz
