// What an OPEN's specifiers mean: the checks between them, and a default for each that is missing.
#pragma once

#include "units/connection/open_spec.h"

namespace tavrun {

// Settles all that can be known of a connection before its file is opened.
[[nodiscard]] Status choose_properties(const for_open_spec_block& spec, lub& unit);

// Settles the rest, which depends on the descriptor, and answers the size of the buffer.
// `preferred_block_size` is the file system's.
size_t choose_sizes(const for_open_spec_block& spec, lub& unit, size_t preferred_block_size);

}  // namespace tavrun
