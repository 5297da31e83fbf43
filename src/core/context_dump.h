// The machine context at a signal, in hexadecimal, as it heads a verbose traceback.
#pragma once

#include <ucontext.h>

#include "platform/text_buffer.h"

namespace tavrun {

void tbk__dump_context(const ucontext_t& context, TextBuffer& out);

}  // namespace tavrun
