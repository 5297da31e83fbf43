// The records of an external unit, as list-directed and namelist input read them.
#include "listnml/scanning.h"

#include <cstring>
#include <utility>

#include "units/records/input.h"

namespace tavrun {
namespace {

// Whether a record may end between the two. A name stays with the mark that shows it to be one.
bool lie_between_values(const lub& unit, char before, char after) {
  const bool separated =
      before == ' ' || (before == ',' && unit.modes.decimal != DecimalMode::comma);
  return separated && !is_one_of(after, ' ', '=', '(', '%');
}

// Leaves the last line, or without lines the last value, to the next record.
void end_record_between_values(lub& unit) {
  if (void* line_feed = memrchr(unit.buf_cursor, '\n', unit.rec_limit - unit.buf_cursor)) {
    unit.rec_limit = static_cast<char*>(line_feed) + 1;
    return;
  }
  char* end = unit.rec_limit - 1;
  while (end != unit.buf_cursor && !lie_between_values(unit, end[-1], *end)) --end;
  if (end != unit.buf_cursor) unit.rec_limit = end;
}

}  // namespace

Status read_record_of_values(lub& unit) {
  if (Status s = read_next_record(unit)) return s;
  if (stream_record_may_go_on(unit)) end_record_between_values(unit);
  return ok;
}

// A STREAM record starts at the cursor anyway.
Status start_or_continue_values(lub& unit) {
  const bool begun = std::exchange(unit.read_partial, false);
  return begun && unit.record_type != RecordType::stream ? ok : read_record_of_values(unit);
}

}  // namespace tavrun
