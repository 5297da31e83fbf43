// Formatted input: the items of a READ, cut from the records of any kind of file.
#pragma once

#include "format/interpreter.h"

namespace tavrun {

// Makes the next record of one kind of file current.
using NextRecord = Status (*)(lub&);

// What is known of the commas in the current record: none lies in [from, clear_to), and
// `comma_at_end` tells whether one lies at clear_to. A record is searched a stretch at a time, not
// once a field.
struct CommaSearch {
  const char* from = nullptr;
  const char* clear_to = nullptr;
  bool comma_at_end = false;
};

// What the statement keeps between its calls.
struct InputState {
  InputState() {}  // NOLINT(modernize-use-equals-default): keeps the block from being zeroed

  FormatWalk format;
  NextRecord next_record = nullptr;
  int64_t size_count = 0;         // the characters taken so far
  void* size_variable = nullptr;  // null unless they are to be told
  uint8_t size_type = 0;
  CommaSearch commas;  // forgotten whenever the record changes
};

// Sets up the state of the statement that holds the unit. `format` is the entry's argument.
[[nodiscard]] Status begin_input(lub& unit, NextRecord next_record, const void* format);

// Reads the items of one call, starting in the current record. With the unit's read_partial set,
// the input is non-advancing. Answers ok at the end of the list.
[[nodiscard]] Status read_items(lub& unit, ItemList items);

}  // namespace tavrun
