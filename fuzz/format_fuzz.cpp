// Format text with its data, in both directions, on internal files and external units. The second
// line of an input is the format; the rest is the text to read, or the bytes of the values to
// write.
#include <algorithm>

#include "harness.h"
#include "support/formatted.h"
#include "support/positioning.h"

namespace fuzz {
namespace {

// A format may rightly ask for billions of passes or columns. These are upper bounds of both.
struct Demand {
  double passes = 1;
  double columns = 1;
};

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

struct Case {
  Input& input;
  for_io_stmt_flags flags;
  bool writes;
  Variables& variables;
  Format format;
  const std::string& data;
};

void run_internal(Case& c) {
  Statement statement = any_statement(c.input, c.variables, FOR_UNIT_INTERNAL, c.flags);
  auto start = [&](const Items& items) {
    return statement.run_internal(c.writes ? for_write_int_fmt : for_read_int_fmt, items,
                                  &c.format.desc);
  };
  const std::string text = c.writes ? std::string(c.input.one_of({400, 0, 1, 30}), '?') : c.data;
  transfer(c.input, c.variables, statement, Items(c.variables.internal_file(c.input, text)), start,
           c.writes ? for_write_int_fmt_xmit : for_read_int_fmt_xmit);
}

void run_sequential(Case& c) {
  Statement statement = any_statement(c.input, c.variables, unit, c.flags);
  Items front;
  if (c.input.one_in(3)) {
    statement.flags |= FOR_IO_ADVANCE;
    front.add("NO");
    if (!c.writes && c.input.one_in(2)) {
      statement.flags |= FOR_IO_SIZE;
      front.add({FOR_TYPE_INTEGER4, FOR_PASS_ADDRESS, {slot(c.variables.allocate(4))}});
    }
  }
  auto start = [&](const Items& items) {
    return statement.run(c.writes ? for_write_seq_fmt : for_read_seq_fmt, items, &c.format.desc);
  };
  transfer(c.input, c.variables, statement, front, start,
           c.writes ? for_write_seq_fmt_xmit : for_read_seq_fmt_xmit);
}

void run_direct(Case& c) {
  Statement statement = any_statement(c.input, c.variables, unit, c.flags);
  const int64_t record = 1 + c.input.below(4);
  auto start = [&](const Items& items) {
    return statement.run(c.writes ? for_write_dir_fmt : for_read_dir_fmt, items, record,
                         &c.format.desc);
  };
  transfer(c.input, c.variables, statement, Items(), start,
           c.writes ? for_write_dir_fmt_xmit : for_read_dir_fmt_xmit);
}

void run_external(Case& c, std::string_view access) {
  Connection file(c.data, any_text_file(c.input).add({FOR_KEY_ACCESS, access}), c.flags);
  if (!file) return;
  for (size_t statements = 1 + c.input.below(4); statements > 0; --statements) {
    if (c.writes) file.allow_changes();
    access == "DIRECT" ? run_direct(c) : run_sequential(c);
    if (c.input.one_in(4)) c.writes = !c.writes;
    if (c.input.one_in(8)) backspace(unit);
  }
}

}  // namespace

void run(Input& input) {
  constexpr double most_passes = 300, most_columns = 20000;
  const for_io_stmt_flags flags = any_flags(input) | FOR_IO_FORMAT_IS_TEXT;
  const bool writes = input.one_in(2);
  const std::string_view access = input.one_of({"", "SEQUENTIAL", "STREAM", "DIRECT", ""});
  const std::string_view format = input.take_line();
  const std::string data = input.take_rest();
  Variables variables(data);
  Case c = {input, flags, writes, variables, variables.copy_of(format), data};

  const Demand demand = demand_of(format);
  if (demand.passes > most_passes) return;
  if (access.empty()) return run_internal(c);  // whose size is limit enough for the columns
  if (demand.passes * demand.columns <= most_columns) run_external(c, access);
}

}  // namespace fuzz
