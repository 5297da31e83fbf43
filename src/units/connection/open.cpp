// The OPEN statement.
#include <cstring>

#include "core/diagnostics.h"
#include "units/async/async_units.h"
#include "units/connection/close.h"
#include "units/connection/connect.h"
#include "units/connection/file_name.h"
#include "units/connection/reopen.h"
#include "units/records/buffer.h"
#include "units/statement/frame.h"
#include "units/table/unit_table.h"

namespace tavrun {
namespace {

Status choose_newunit(const for_open_spec_block& spec, int32_t& number) {
  if (Status s = for__get_free_newunit(number, spec.newunit_type)) return s;
  const bool has_file = spec.file.data() != nullptr || spec.status == OpenStatus::scratch;
  return has_file ? ok : msg::newunit_needs_file;
}

// Keeps the connection if the statement names its file, and closes it otherwise.
Status for__reopen_file(const for_open_spec_block& spec, lub& unit) {
  if (Status s = write_held_records(unit)) return s;
  FileName name;
  if (Status s = for__compute_filename(unit, {spec.file, spec.default_file}, name)) return s;
  if (std::strcmp(name.text, unit.file_name) == 0) return for__update_reopen_keywords(spec, unit);
  return for__close_proc(Disposition::unset, unit);
}

Status open_unit(const for_open_spec_block& spec, lub& unit) {
  if (unit.connected) {
    take_unit_options(unit, unit.stmt_flags);
    const Status status = for__reopen_file(spec, unit);
    if (status != ok || unit.connected) return status;
  }
  take_unit_options(unit, unit.stmt_flags);
  if (unit.options.cmdline_names && (unit.unit == FOR_UNIT_STDIN || unit.unit == FOR_UNIT_STDOUT)) {
    unit.preconnected = Preconnection::named;
  }
  // A unit that is only changing its file stays asynchronous unless the statement says otherwise.
  if (spec.asynchronous == YesNo::no) detach_aio_state(unit);
  if (spec.asynchronous == YesNo::yes) {
    if (Status s = attach_aio_state(unit)) return s;
  }
  if (Status s = for__open_proc(spec, unit)) return s;
  if (spec.newunit != nullptr && store_by_type(spec.newunit, spec.newunit_type, unit.unit) != ok) {
    internal_error("for_open", __LINE__);
  }
  return ok;
}

}  // namespace
}  // namespace tavrun

int32_t for_open(for_io_stmt_block* block, int32_t unit, for_io_stmt_flags flags,
                 const for_key_desc* keys, const uint64_t* slots) {
  using namespace tavrun;
  for_open_spec_block spec = {};
  const Status gathered = for__open_args({keys, slots}, spec);
  Call call = {block, unit, flags, {}, spec.iomsg};
  const TableGuard table;
  if (spec.newunit != nullptr) {
    // A list that was not read to its end may well have had its FILE=.
    const Status chosen = choose_newunit(spec, call.unit);
    if (chosen != ok) return fail_without_unit(call, gathered != ok ? gathered : chosen);
  }
  const StatementForm form = {spec.newunit ? StatementKind::open_newunit : StatementKind::open};
  const int32_t result = run_statement(call, form, [&](lub& held) -> Status {
    if (held.define_file_given) return msg::duplicate_file;
    return gathered != ok ? gathered : open_unit(spec, held);
  });
  // The number was never the program's: no later statement may find a unit by it.
  lub* const chosen = spec.newunit != nullptr ? find_unit(call.unit) : nullptr;
  if (result != 0 && chosen != nullptr && !chosen->connected && !chosen->busy) {
    for__deallocate_lub(*chosen);
  }
  return result;
}
