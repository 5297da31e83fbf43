// The REWIND statement.
#include <unistd.h>

#include "tavrun/positioning.h"
#include "units/positioning/form.h"
#include "units/records/buffer.h"
#include "units/records/descriptor.h"
#include "units/records/layouts.h"
#include "units/records/output.h"

namespace tavrun {
namespace {

constexpr StatementForm rewind_form = positioning_form(StatementKind::rewind, "for_rewind", 274);

Status rewind_unit(lub& unit) {
  if (!unit.connected) return ok;
  if (Status s = finish_writing(unit)) return s;
  // The buffer is not kept, so the unit reads what the file holds now, whoever wrote it.
  if (unit.acc_keyed || !move_descriptor(unit, 0, SEEK_SET)) return msg::rewind_error;
  empty_buffer(unit);

  unit.rec_number = 1;
  unit.position_asis = unit.acc_append = false;
  unit.k_byte_pending = unit.file_kind == FileKind::blocked_sequential;
  unit.truncate_after_write = ends_at_last_write(unit);
  return ok;
}

}  // namespace
}  // namespace tavrun

int32_t for_rewind(for_io_stmt_block* block, int32_t unit, for_io_stmt_flags flags, ...) {
  using namespace tavrun;
  const Call call = {block, unit, flags, TAVRUN_EXTENDED_KEYWORDS(flags, flags)};
  return run_statement(call, rewind_form, rewind_unit);
}
