// One value to or from the characters of one field, under the edit descriptor of a format state.
#pragma once

#include <cstddef>
#include <cstdint>

#include "core/status.h"
#include "format/format_state.h"

namespace tavrun {

// A variable or an element of one. Each part of a complex value is edited on its own.
struct Value {
  char* address;
  size_t size;   // in bytes
  uint8_t type;  // for_data_type
};

// Writes the fs.w characters at `field`. A value that does not fit leaves asterisks and gives
// msg::output_conversion. Nothing is written after msg::format_type_mismatch, when the descriptor
// does not take the type, and msg::invalid_argument, when the code edits no data. Q does nothing.
[[nodiscard]] Status for__format_value(const Value& value, const for_fmt_state& fs, char* field);

// Reads the fs.w characters at `field`. msg::input_conversion means that they are no value of the
// type, and the variable may have been cleared. The other failures are those of output.
[[nodiscard]] Status for__cvt_value(const for_fmt_state& fs, const char* field, const Value& value);

// for__cvt_value for the fields of one descriptor that values of one type meet, with what those
// two decide settled once: the common integers and reals go straight to their conversion. `fs`
// must stay in place while the reader is used.
struct FieldReader {
  Status (*read)(const FieldReader& reader, const char* field, const Value& value);
  const for_fmt_state* fs;
  cvt_options options;
  cvt_extended_options extended;
  uint8_t type;

  Status operator()(const char* field, const Value& value) const {
    return read(*this, field, value);
  }
};

void choose_reader(FieldReader& reader, const for_fmt_state& fs, uint8_t type);

}  // namespace tavrun
