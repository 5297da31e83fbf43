// A record that is neither segmented nor blocked, on its way out. A short one is built in the
// buffer and framed by the record layer. A long one is sent to the file while its statement runs,
// and the buffer only gathers its small items.
#pragma once

#include <algorithm>

#include "unformatted/transfer.h"
#include "units/records/buffer.h"
#include "units/records/layouts.h"

namespace tavrun {

struct OutputRecord {
  Layout layout;
  bool sending;         // its first bytes have left for the file
  int32_t announced;    // the leading length word that the open subrecord was given
  int64_t offset;       // of its first byte in the file
  int64_t word_offset;  // of that length word
  size_t capacity;      // the data that RECL allows
  size_t withheld;      // room in the buffer that lies beyond rec_limit
  size_t sent;          // of its data
  size_t length;        // of all its data; 0 until the end of the list is in sight
};

// Where the data that is still in the buffer begins.
inline char* gathered_data(const lub& unit) {
  return unit.rec_start + (unit.record_type == RecordType::variable ? length_word_size : 0);
}

inline size_t length_so_far(const lub& unit, const OutputRecord& record) {
  return record.sent + (unit.buf_cursor - gathered_data(unit));
}

// Lowers rec_limit so that the buffer takes at most `most` bytes, and never more than one length
// word counts.
inline void limit_gathering(lub& unit, OutputRecord& record, size_t most) {
  const size_t room = unit.rec_limit - gathered_data(unit);
  record.withheld = room - std::min({room, most, longest_subrecord});
  unit.rec_limit -= record.withheld;
}

// Takes over the record that the record layer has just started.
inline void start_output_record(lub& unit, OutputRecord& record) {
  record.capacity = unit.rec_limit - gathered_data(unit);
  limit_gathering(unit, record, longest_buffered_record(unit));
}

// Prepares a sequential record for an item of `length` bytes that does not fit before rec_limit;
// `rest` is the list behind it. Fails with msg::record_overflow if the record may not be so long.
[[nodiscard]] Status admit_item(lub& unit, OutputRecord& record, size_t length, ItemList rest);

// Adds bytes that are within the record's capacity.
[[nodiscard]] Status put_record_data(lub& unit, OutputRecord& record, std::span<const char> bytes);

// Ends a record that is `sending`. It is not counted.
[[nodiscard]] Status for__finish_direct_write(lub& unit, OutputRecord& record);

// After a failure in a sequential record of any layout, which began at `offset` in the file:
// removes what there is of it from the buffer and from the file.
void take_back_record(lub& unit, int64_t offset);

}  // namespace tavrun
