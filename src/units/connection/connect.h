// Connecting a unit to a file. The caller holds the unit and has given it its options. After a
// failure the unit is `connecting`, and the caller or the error exit discards what is half made.
#pragma once

#include "units/connection/open_spec.h"

namespace tavrun {

[[nodiscard]] Status for__open_proc(for_open_spec_block spec, lub& unit);

// The implicit OPEN. A unit that is preconnected to a standard stream has specifiers of its own.
// With `access` unset, only such a unit is connected.
[[nodiscard]] Status for__open_default(lub& unit, Access access, OpenStatus status, Form form);

}  // namespace tavrun
