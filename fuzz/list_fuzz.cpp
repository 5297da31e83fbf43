// List-directed input from internal files and external units, and output of the same bytes.
#include "harness.h"
#include "tavrun/list_io.h"

namespace fuzz {
namespace {

void run_internal(Input& input, for_io_stmt_flags flags, const std::string& text) {
  Variables variables(text);
  // One statement in eight writes, over an internal file that already holds the text.
  const bool writes = input.one_in(8);
  Statement statement = any_statement(input, variables, FOR_UNIT_INTERNAL, flags);
  auto start = [&](const Items& items) {
    return statement.run_internal(writes ? for_write_int_lis : for_read_int_lis, items);
  };
  transfer(input, variables, statement, Items(variables.internal_file(input, text)), start,
           writes ? for_write_int_lis_xmit : for_read_int_lis_xmit);
}

void run_external(Input& input, for_io_stmt_flags flags, const std::string& text) {
  // One set of variables serves all statements, so each new one is filled from where the last
  // stopped in the text. Being declared before `file`, it outlives the connection.
  Variables variables(text);
  Keys keys = any_text_file(input);
  maybe_add(input, keys, FOR_KEY_ACCESS, {"SEQUENTIAL", "STREAM"});
  Connection file(text, keys, flags);
  if (!file) return;
  for (size_t statements = 1 + input.below(4); statements > 0; --statements) {
    const bool writes = input.one_in(8);
    // The permission lasts until the unit closes: after one WRITE, the file is no longer compared
    // with the original text.
    if (writes) file.allow_changes();
    Statement statement = any_statement(input, variables, unit, flags);
    auto start = [&](const Items& items) {
      return statement.run(writes ? for_write_seq_lis : for_read_seq_lis, items);
    };
    transfer(input, variables, statement, Items(), start,
             writes ? for_write_seq_lis_xmit : for_read_seq_lis_xmit);
  }
}

}  // namespace

void run(Input& input) {
  const for_io_stmt_flags flags = any_flags(input);
  const auto transfers = input.one_in(2) ? run_external : run_internal;
  // take_rest() may spend choices itself, so the flags and the kind of file are chosen before it.
  // The string lives until the call returns, which the views into it rely on.
  transfers(input, flags, input.take_rest());
}

}  // namespace fuzz
