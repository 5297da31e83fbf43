// Formatted statements on internal files and on sequential, stream and direct units.
#include "formatted.h"

#include "support/formatted.h"
#include "support/positioning.h"

namespace fuzz {
namespace {

// The table of expression values stays null unless the format is compiled, since a case with
// format text leaves `vfe` at its default.
Statement formatted_statement(FormattedCase& c, int32_t number) {
  Statement statement = any_statement(c.input, c.variables, number, c.flags);
  statement.block.vfe = c.vfe;
  return statement;
}

void run_sequential(FormattedCase& c) {
  Statement statement = formatted_statement(c, unit);
  Items front;
  // These control items must precede the data, so they go into `front`, which transfer() passes to
  // the first call only. SIZE= follows "NO" and is added only for a READ.
  if (c.input.one_in(3)) {
    statement.flags |= FOR_IO_ADVANCE;
    front.add("NO");
    if (!c.writes && c.input.one_in(2)) {
      statement.flags |= FOR_IO_SIZE;
      front.add({FOR_TYPE_INTEGER4, FOR_PASS_ADDRESS, {slot(c.variables.allocate(4))}});
    }
  }
  auto start = [&](const Items& items) {
    return statement.run(c.writes ? for_write_seq_fmt : for_read_seq_fmt, items, c.format);
  };
  transfer(c.input, c.variables, statement, front, start,
           c.writes ? for_write_seq_fmt_xmit : for_read_seq_fmt_xmit);
}

void run_direct(FormattedCase& c) {
  Statement statement = formatted_statement(c, unit);
  const int64_t record = 1 + c.input.below(4);
  auto start = [&](const Items& items) {
    return statement.run(c.writes ? for_write_dir_fmt : for_read_dir_fmt, items, record, c.format);
  };
  transfer(c.input, c.variables, statement, Items(), start,
           c.writes ? for_write_dir_fmt_xmit : for_read_dir_fmt_xmit);
}

void run_internal(FormattedCase& c) {
  Statement statement = formatted_statement(c, FOR_UNIT_INTERNAL);
  auto start = [&](const Items& items) {
    return statement.run_internal(c.writes ? for_write_int_fmt : for_read_int_fmt, items, c.format);
  };
  // A WRITE gets a file of 400, 0, 1 or 30 question marks, so any place it leaves untouched stays
  // visible; a READ gets the data itself.
  const std::string text = c.writes ? std::string(c.input.one_of({400, 0, 1, 30}), '?') : c.data;
  transfer(c.input, c.variables, statement, Items(c.variables.internal_file(c.input, text)), start,
           c.writes ? for_write_int_fmt_xmit : for_read_int_fmt_xmit);
}

void run_external(FormattedCase& c, std::string_view access) {
  Connection file(c.data, any_text_file(c.input).add({FOR_KEY_ACCESS, access}), c.flags);
  if (!file) return;
  for (size_t statements = 1 + c.input.below(4); statements > 0; --statements) {
    // The direction can flip after each statement, so this is asked anew every time. Without it,
    // the destructor of `file` would take the output of a WRITE for a file changed by reading.
    if (c.writes) file.allow_changes();
    access == "DIRECT" ? run_direct(c) : run_sequential(c);
    if (c.input.one_in(4)) c.writes = !c.writes;
    if (c.input.one_in(8)) backspace(unit);
  }
}

}  // namespace

// The limit on passes holds for every access, the product only for external units. With 200
// passes, 100 columns make exactly 20000 and still run, while 101 make 20200 and return without a
// statement.
void run_formatted(FormattedCase& c, std::string_view access, Demand demand) {
  constexpr double most_passes = 300, most_columns = 20000;
  if (demand.passes > most_passes) return;
  if (access.empty()) return run_internal(c);  // whose size is limit enough for the columns
  if (demand.passes * demand.columns <= most_columns) run_external(c, access);
}

}  // namespace fuzz
