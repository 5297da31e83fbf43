// The blocked layout: cutting a record into blocks of 128 bytes, and following one through them.
#pragma once

#include "units/lub.h"

namespace tavrun {

// Puts a unit that has written or read the end byte back in front of it, for a record to replace
// it.
[[nodiscard]] Status step_before_end_byte(lub& unit);

// After start_record(): opens the first block. rec_limit is always the end of the open block.
[[nodiscard]] Status start_blocked_output(lub& unit);
[[nodiscard]] Status put_blocked(lub& unit, std::span<const char> bytes);
[[nodiscard]] Status end_blocked_output(lub& unit);

// The block that a READ has reached.
struct InputBlock {
  uint8_t mark;  // its leading byte
  size_t left;   // of its data
};

// After read_next_record(): enters the first block. Fails with msg::dos_end_of_file at the end
// byte.
[[nodiscard]] Status start_blocked_input(lub& unit, InputBlock& block);
[[nodiscard]] Status get_blocked(lub& unit, InputBlock& block, std::span<char> bytes);
[[nodiscard]] Status end_blocked_input(lub& unit, InputBlock& block);

}  // namespace tavrun
