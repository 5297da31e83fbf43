// Formatted output: the items of a WRITE or REWRITE, edited into the records of any kind of file.
#pragma once

#include "format/interpreter.h"

namespace tavrun {

enum class OutputFile : uint8_t { sequential, direct, internal };

// What the statement keeps between its calls.
struct OutputState {
  OutputState() {}  // NOLINT(modernize-use-equals-default): keeps the block from being zeroed

  FormatWalk format;
  OutputFile file = OutputFile::sequential;
  bool keeps_record = false;  // the last record stays open for the next WRITE
  bool overflowed = false;    // a field holds asterisks
  bool reverted = false;
  bool record_has_data = false;  // a value or a string, even of no characters
  bool ends_in_empty_block = false;
};

// Sets up the state of the statement that holds the unit. `format` is the entry's argument.
// Inline, as the short statements that it serves would feel a call.
[[nodiscard]] inline Status begin_output(lub& unit, OutputFile file, const void* format) {
  auto& state = new_statement_state<OutputState>(unit);
  state.file = file;
  take_output_modes(state.format.fs, unit);
  unit.pending_x = 0;
  return start_format(state.format, unit, format);
}

// Edits the items of one call, starting in the record that is being built. At the end of the list
// it completes the statement.
[[nodiscard]] Status write_items(lub& unit, ItemList items);

}  // namespace tavrun
