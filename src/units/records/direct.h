// Direct-access records: record n is the `recl` bytes at offset (n - 1) * recl.
#pragma once

#include "units/lub.h"

namespace tavrun {

// msg::record_number_out_of_range below 1, above MAXREC, or beyond the largest file.
[[nodiscard]] Status check_record_number(const lub& unit, int64_t number);

// The offset of record rec_number, or the same message when the largest file has no such record.
[[nodiscard]] Status offset_of_record(const lub& unit, int64_t& offset);

// Makes record rec_number current and counts it: its data lies from buf_cursor, which is also
// tab_origin, to rec_limit. What the file lacks of a record that it holds in part reads as padding.
[[nodiscard]] Status for__get_d(lub& unit);

// Reads record rec_number past the buffer, into `recl` bytes of the caller's. It is not counted.
[[nodiscard]] Status read_direct_record_into(lub& unit, char* into);

// Starts a record in the buffer as start_record() does. It is bound for rec_number.
void start_direct_record(lub& unit);

// Pads the record, writes it or holds it behind its predecessors, and counts it. A formatted
// record ends at high_water, an unformatted one at buf_cursor.
[[nodiscard]] Status for__put_d(lub& unit);

// Tells the associated variable, if there is one, the number of the next record.
[[nodiscard]] inline Status update_associated_variable(const lub& unit) {
  return unit.assoc_var ? store_by_type(unit.assoc_var, unit.assoc_var_type, unit.rec_number) : ok;
}

}  // namespace tavrun
