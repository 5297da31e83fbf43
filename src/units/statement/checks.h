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

}  // namespace tavrun
