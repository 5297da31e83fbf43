// The FLUSH and UNLOCK statements.
#include "units/positioning/flush.h"

#include "tavrun/positioning.h"
#include "units/positioning/form.h"
#include "units/records/buffer.h"
#include "units/records/descriptor.h"

namespace tavrun {
namespace {

// FLUSH writes the held records and then, on a seekable unit, settles what was read ahead and
// where the descriptor stands. The statement first takes over its own options, even on an
// unconnected unit, which it then leaves alone and reports as ok. UNLOCK only passes through the
// statement frame.
constexpr StatementForm flush_form = positioning_form(StatementKind::flush, "for_flush", 169);

// The unit takes the conventions of the statement, except those that decide what its data mean.
void take_flush_options(lub& unit) {
  UnitOptions options = options_of(unit.stmt_flags);
  // These four must be copied before the assignment below replaces the whole set: a unit with
  // true_is_one keeps it even if this statement's flags lack it.
  options.compat_defaults = unit.options.compat_defaults;
  options.std_style = unit.options.std_style;
  options.dos_style = unit.options.dos_style;
  options.true_is_one = unit.options.true_is_one;
  unit.options = options;
}

}  // namespace

Status flush_unit(lub& unit) {
  if (Status s = write_held_records(unit)) return s;
  if (!unit.seekable) return ok;
  // Only what lies beyond a partly read record is given back here, so that its remainder can still
  // be read.
  if (unit.read_partial && !read_by_bytes(unit)) {
    if (!give_back_beyond_record(unit)) return msg::write_error;
  } else if (Status s = for__flush_readahead(unit)) {
    return s;
  }
  return unit.acc_sequential || point_descriptor_at(unit, logical_pos(unit)) ? ok
                                                                             : msg::write_error;
}

}  // namespace tavrun

int32_t for_flush(for_io_stmt_block* block, int32_t unit, for_io_stmt_flags flags, ...) {
  using namespace tavrun;
  const Call call = {block, unit, flags, TAVRUN_EXTENDED_KEYWORDS(flags, flags)};
  return run_statement(call, flush_form, [](lub& held) {
    take_flush_options(held);
    return held.connected ? flush_unit(held) : ok;
  });
}

int32_t for_unlock(for_io_stmt_block* block, int32_t unit, for_io_stmt_flags flags) {
  using namespace tavrun;
  return run_statement({block, unit, flags}, {StatementKind::unlock}, [](lub&) { return ok; });
}
