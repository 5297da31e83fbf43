// The built-in messages. The build makes the message catalog from this table.
#pragma once

#include <span>

#include "core/status.h"

namespace tavrun {

enum class for_severity { none, info, warning, error, severe };

struct for_msg_entry {
  Status number;
  for_severity severity;
  const char* text;  // a printf format
};

// In ascending order of number, with gaps.
extern const std::span<const for_msg_entry> for_msgtab_mervo;

// Null when there is no such message.
const for_msg_entry* find_message(Status number);

}  // namespace tavrun
