// Format text with its data, in both directions, on internal files and external units. The second
// line of an input is the format; the rest is the text to read, or the bytes of the values to
// write.
#include <algorithm>

#include "formatted.h"
#include "support/formatted.h"

namespace fuzz {
namespace {

Demand demand_of(std::string_view format) {
  constexpr double record_weight = 100;  // a slash may write a record of fixed length
  Demand demand;
  double number = 0;
  for (char c : format) {
    if (c == ' ' || c == '\t') continue;
    if (c == '(') demand.passes *= std::max(number, 1.0);
    if (c == '/') demand.columns += std::max(number, 1.0) * record_weight;
    if (c != '(' && (c < '0' || c > '9')) demand.columns += number;
    number = c >= '0' && c <= '9' ? number * 10 + (c - '0') : 0;
  }
  return demand;
}

}  // namespace

void run(Input& input) {
  const for_io_stmt_flags flags = any_flags(input) | FOR_IO_FORMAT_IS_TEXT;
  const bool writes = input.one_in(2);
  const std::string_view access = input.one_of({"", "SEQUENTIAL", "STREAM", "DIRECT", ""});
  const std::string_view format = input.take_line();
  const std::string data = input.take_rest();
  Variables variables(data);
  const Format text(variables.copy_of(format));
  FormattedCase c = {input, flags, writes, variables, &text.desc, data};
  run_formatted(c, access, demand_of(format));
}

}  // namespace fuzz
