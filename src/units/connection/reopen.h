// An OPEN of a unit that is connected to the same file already.
#pragma once

#include "units/connection/open_spec.h"

namespace tavrun {

// Changes what may change. The other specifiers must agree with the connection; `spec_text` names
// the first that does not.
[[nodiscard]] Status for__update_reopen_keywords(const for_open_spec_block& spec, lub& unit);

}  // namespace tavrun
