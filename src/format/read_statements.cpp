// Formatted READ: what each kind of file asks for around the transfer of the items.
#include "core/diagnostics.h"
#include "format/input_transfer.h"
#include "tavrun/formatted_io.h"
#include "units/records/input.h"
#include "units/records/output.h"
#include "units/statement/checks.h"
#include "units/statement/internal_file.h"

namespace tavrun {
namespace {

// ---- Sequential and stream access

constexpr StatementForm sequential_form = {
    .kind = StatementKind::read,
    .keyword_rules = {"for_rseq_fmt", 412},
    .implicit_open = {Access::sequential, OpenStatus::old, Form::formatted},
};

// Takes ADVANCE= and SIZE= off the front of the list. `size` stays as it is without the latter.
Status for__read_args(const lub& unit, ItemList& items, bool& advance, Value& size) {
  constexpr int reported_line = 592;
  if (Status s = take_advance(items, advance)) return s;
  if (!unit.has_flag(FOR_IO_SIZE)) return ok;
  for_item_info item;
  if (Status s = for__desc_ret_item(items, item)) return s;
  if (!is_integer_or_logical_type(item.type)) {
    internal_error(sequential_form.keyword_rules.source, reported_line);
  }
  size = {item.address, item.element_size, item.type};
  return ok;
}

Status start_or_continue_record(lub& unit) {
  if (Status s = seek_to_requested_position(unit, msg::read_error)) return s;
  if (!unit.read_partial) return read_next_record(unit);
  unit.tab_origin = unit.buf_cursor;
  return ok;
}

Status read_sequential(lub& unit, ItemList items, const void* format) {
  if (Status s = require_formatted(unit)) return s;
  if (Status s = require_sequential(unit)) return s;
  if (Status s = begin_input(unit, read_next_record, format)) return s;
  bool advance = true;
  Value size = {};
  if (unit.has_flag(FOR_IO_ADVANCE)) {
    if (Status s = for__read_args(unit, items, advance, size)) return s;
  }

  const Status started = start_or_continue_record(unit);
  if (size.address != nullptr && (started != ok || !advance)) {
    if (Status s = store_by_type(size.address, size.type, 0)) return s;
    auto& state = statement_state<InputState>(unit);
    state.size_variable = size.address;
    state.size_type = size.type;
  }
  if (started != ok) return started;
  unit.read_partial = !advance;
  return read_items(unit, items);
}

// ---- Direct access

constexpr StatementForm direct_form = {
    .kind = StatementKind::read,
    .keyword_rules = {"for_rdir_fmt", 440},
    .implicit_open = {Access::direct, OpenStatus::old, Form::formatted},
};

Status read_direct_items(lub& unit, ItemList items) {
  if (Status s = read_items(unit, items)) return s;
  return update_associated_variable(unit);
}

Status read_direct(lub& unit, ItemList items, int64_t record, const void* format) {
  if (Status s = require_formatted(unit)) return s;
  if (Status s = require_direct(unit, record)) return s;
  unit.rec_number = record;
  unit.read_partial = false;
  if (Status s = begin_input(unit, for__get_d, format)) return s;
  if (Status s = for__get_d(unit)) return s;
  return read_direct_items(unit, items);
}

// ---- Internal files

constexpr StatementForm internal_form = {
    .kind = StatementKind::read,
    .keyword_rules = {"for_rint_fmt", 356},
    .internal_name = "Internal Formatted Read or DECODE",
};

Status read_internal_record(lub& unit) {
  return next_internal_record(unit) ? ok : msg::end_of_file;
}

Status read_internal(lub& unit, ItemList items, const void* format) {
  if (Status s = begin_input(unit, read_internal_record, format)) return s;
  if (Status s = open_internal_file(unit, items, Direction::input)) return s;
  unit.file_name = unit.int_file.type == FOR_TYPE_INTEGER1 ? "DECODE" : "Internal Formatted Read";
  return unit.maxrec == 0 ? msg::end_of_file : read_items(unit, items);
}

}  // namespace
}  // namespace tavrun

using namespace tavrun;

int32_t for_read_seq_fmt(for_io_stmt_block* block, int32_t unit, for_io_stmt_flags flags,
                         const for_item_desc* descs, const uint64_t* slots, const void* format,
                         ...) {
  const Call call = {block, unit, flags, TAVRUN_EXTENDED_KEYWORDS(flags, format)};
  return run_statement(call, sequential_form, [&](lub& held) {
    return read_sequential(held, {descs, slots}, format);
  });
}

int32_t for_read_dir_fmt(for_io_stmt_block* block, int32_t unit, for_io_stmt_flags flags,
                         const for_item_desc* descs, const uint64_t* slots, int64_t record,
                         const void* format, ...) {
  const Call call = {block, unit, flags, TAVRUN_EXTENDED_KEYWORDS(flags, format)};
  return run_statement(call, direct_form, [&](lub& held) {
    return read_direct(held, {descs, slots}, record, format);
  });
}

int32_t for_read_int_fmt(for_io_stmt_block* block, for_io_stmt_flags flags,
                         const for_item_desc* descs, const uint64_t* slots, const void* format,
                         ...) {
  const Call call = {block, FOR_UNIT_INTERNAL, flags, TAVRUN_EXTENDED_KEYWORDS(flags, format)};
  return run_statement(call, internal_form, [&](lub& held) {
    return read_internal(held, {descs, slots}, format);
  });
}

#define DEFINE_XMIT(name, form, transfer)                                                     \
  int32_t name(for_io_stmt_block* block, const for_item_desc* descs, const uint64_t* slots) { \
    return continue_statement(block, form, [&](lub& unit) {                                   \
      return transfer(unit, {descs, slots});                                                  \
    });                                                                                       \
  }

DEFINE_XMIT(for_read_seq_fmt_xmit, sequential_form, read_items)
DEFINE_XMIT(for_read_dir_fmt_xmit, direct_form, read_direct_items)
DEFINE_XMIT(for_read_int_fmt_xmit, internal_form, read_items)
