// Formatted statements of any direction and access, with a format that is text or compiled, as the
// format targets run them.
#pragma once

#include "harness.h"

namespace fuzz {

struct FormattedCase {
  Input& input;
  for_io_stmt_flags flags;  // with FOR_IO_FORMAT_IS_TEXT if the format is text
  bool writes;
  Variables& variables;
  const void* format;  // a for_fmt_text_desc or compiled items
  const std::string& data;
  const uint64_t* vfe = nullptr;  // the values of the format's variable expressions
};

// A format may rightly ask for billions of passes or columns. These are upper bounds of both.
struct Demand {
  double passes = 1;
  double columns = 1;
};

// One statement on an internal file that holds `data` (or of any size if it is written) when
// `access` is empty, and otherwise a few on `unit`, connected to a file that holds `data`. Nothing
// runs if the format demands more than a fuzzer can wait for.
void run_formatted(FormattedCase& c, std::string_view access, Demand demand);

}  // namespace fuzz
