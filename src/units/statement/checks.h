// Whether a connection allows a data transfer. Each answers ok or the message that refuses it.
#pragma once

#include "units/lub.h"
#include "units/records/direct.h"

namespace tavrun {

[[nodiscard]] inline Status require_writable(const lub& unit) {
  return unit.readonly ? Status{msg::write_to_readonly} : ok;
}

[[nodiscard]] inline Status require_formatted(const lub& unit) {
  return unit.formatted ? ok : msg::formatted_on_unformatted;
}

[[nodiscard]] inline Status require_unformatted(const lub& unit) {
  return unit.formatted ? Status{msg::unformatted_on_formatted} : ok;
}

// The DOS conventions let a direct-access file be read and written in sequence.
[[nodiscard]] inline Status require_sequential(const lub& unit) {
  return unit.acc_direct && !unit.options.dos_style ? Status{msg::sequential_on_direct} : ok;
}

[[nodiscard]] inline Status require_direct(const lub& unit, int64_t record) {
  if (unit.acc_keyed) return msg::direct_on_keyed;
  if (!unit.acc_direct) return msg::not_direct_access;
  return check_record_number(unit, record);
}

// Steps back to the record last read or written, for a REWRITE to replace it. The error exit takes
// the step back again (see lub::stepped_back), so that a second attempt finds the same record.
[[nodiscard]] inline Status select_record_to_rewrite(lub& unit, bool formatted) {
  if (!unit.connected) return msg::no_current_record;
  if (Status s = require_writable(unit)) return s;
  if (Status s = formatted ? require_formatted(unit) : require_unformatted(unit)) return s;
  if (unit.acc_sequential) return msg::mixed_access_modes;
  if (unit.rec_number < 1) return msg::record_number_out_of_range;
  unit.stepped_back = unit.rec_number > 1;
  unit.rec_number -= unit.stepped_back;
  return ok;
}

}  // namespace tavrun
