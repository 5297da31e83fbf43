// The end-file record as it lies in a file.
#pragma once

#include <string_view>

#include "units/lub.h"
#include "units/records/layouts.h"

namespace tavrun {

// Empty for the units on which its bytes are not told from data.
inline std::string_view end_file_record(const lub& unit) {
  using namespace std::string_view_literals;
  if (!end_file_records_are_known(unit)) return {};
  if (unit.unformatted && unit.record_type == RecordType::variable) {
    return unit.byte_swap ? "\0\0\0\1\x1A\0\0\0\1"sv : "\1\0\0\0\x1A\1\0\0\0"sv;
  }
  if (unit.unformatted && unit.record_type == RecordType::segmented) return "\1\0\x1A\0"sv;
  if (!unit.formatted || unit.record_type == RecordType::fixed) return {};
  if (unit.carriage_control == CarriageControl::fortran) return "\x1A\r";
  switch (unit.record_type) {
    case RecordType::stream_cr: return "\x1A\r";
    case RecordType::stream_lf: return "\x1A\n";
    case RecordType::stream_crlf: return "\x1A\r\n";
    default: return {};
  }
}

}  // namespace tavrun
