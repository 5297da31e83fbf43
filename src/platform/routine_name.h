// The names of routines as a traceback shows them.
#pragma once

#include <string_view>

#include "platform/text_buffer.h"

namespace tavrun {

// Appends the routine that a C++ symbol names, as "space::class::routine", without its parameter
// types and with "<...>" for template arguments; a routine local to another is shown as that one.
// Other symbols are appended as they are. Neither allocates nor locks, for a signal handler.
void append_routine_name(TextBuffer& out, std::string_view symbol);

}  // namespace tavrun
