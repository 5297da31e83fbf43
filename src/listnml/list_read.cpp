// List-directed READ, from an external unit or an internal file.
#include <cstring>

#include "core/text.h"
#include "listnml/list_conversion.h"
#include "listnml/list_items.h"
#include "listnml/list_scanner.h"
#include "listnml/scanning.h"
#include "tavrun/list_io.h"
#include "units/records/output.h"
#include "units/statement/checks.h"
#include "units/statement/internal_file.h"

namespace tavrun {
namespace {

constexpr StatementForm external_form = {
    .kind = StatementKind::list_read,
    .keyword_rules = {"for_rseq_lis", 19},
    .implicit_open = {Access::sequential, OpenStatus::old, Form::formatted},
};

constexpr StatementForm internal_form = {
    .kind = StatementKind::list_read,
    .keyword_rules = {"for_rint_lis", 25},
    .internal_name = "Internal List-Directed Read",
};

Status next_value(lub& unit, lis_field_state& state, int type) {
  if (state.repeat_count > 0) {
    --state.repeat_count;
    return ok;
  }
  const Status status = find_field(unit, state, type);
  return state.pending_error != ok ? state.pending_error : status;
}

void assign_string(lis_field_state& state, const Value& variable) {
  if (state.value.kind == TokenKind::string) {
    copy_blank_padded(variable.address, variable.size, state.value.text);
  } else {
    state.pending_error = msg::list_syntax;
  }
}

// A value without an imaginary part has one of zero.
Status read_imaginary_part(lub& unit, lis_field_state& state, const Value& part) {
  if (state.complex == ComplexScan::after_real_part) {
    if (Status s = find_imaginary_part(unit, state)) return s;
  }
  if (!state.imaginary.empty()) {
    return assign_token(unit, {TokenKind::number, state.imaginary}, part);
  }
  std::memset(part.address, 0, part.size);
  return ok;
}

// A plain number for a real or integer variable is read as it is found; the general path reads
// every other.
Status read_element(lub& unit, lis_field_state& state, const Value& variable) {
  if (state.value.kind == TokenKind::slash) return ok;
  if (state.repeat_count <= 0 && state.pending_error == ok && takes_plain_number(variable.type)) {
    bool read = false;
    const Status status = find_or_read_number(unit, state, variable, read);
    if (read || status != ok) return status;
  } else if (Status s = next_value(unit, state, variable.type)) {
    return s;
  }
  if (state.value.kind == TokenKind::null || state.value.kind == TokenKind::slash) return ok;
  if (variable.type == FOR_TYPE_CHARACTER) {
    assign_string(state, variable);
    return ok;
  }

  if (Status s = assign_token(unit, state.value, variable)) return s;
  if (is_complex_type(variable.type)) {
    return read_imaginary_part(unit, state, imaginary_part(variable));
  }
  if (state.complex == ComplexScan::after_real_part && is_real_or_complex_type(variable.type)) {
    return for__swallow_imaginary_part(unit, state);
  }
  return ok;
}

Status read_items(lub& unit, ItemList items) {
  auto& state = statement_state<lis_field_state>(unit);
  const Status status = for_each_element(
      unit, items, [&](const Value& variable) { return read_element(unit, state, variable); });
  return status == ok ? state.pending_error : status;
}

Status begin_external_read(lub& unit) {
  if (unit.acc_keyed) return msg::direct_on_keyed;
  if (Status s = require_formatted(unit)) return s;
  if (Status s = require_sequential(unit)) return s;
  auto& state = new_statement_state<lis_field_state>(unit);
  unit.strip_crs = true;
  if (Status s = seek_to_requested_position(unit, msg::read_error)) return s;
  if (unit.read_partial) resume_scan(unit, state);
  return start_or_continue_values(unit);
}

int32_t continue_read(for_io_stmt_block* block, const StatementForm& form, ItemList items) {
  return continue_statement(block, form, [&](lub& unit) { return read_items(unit, items); });
}

}  // namespace
}  // namespace tavrun

using namespace tavrun;

int32_t for_read_seq_lis(for_io_stmt_block* block, int32_t number, for_io_stmt_flags flags,
                         const for_item_desc* descs, const uint64_t* slots, ...) {
  const Call call = {block, number, flags, TAVRUN_EXTENDED_KEYWORDS(flags, slots)};
  return run_statement(call, external_form, [&](lub& unit) {
    if (Status s = begin_external_read(unit)) return s;
    return read_items(unit, {descs, slots});
  });
}

int32_t for_read_seq_lis_xmit(for_io_stmt_block* block, const for_item_desc* descs,
                              const uint64_t* slots) {
  return continue_read(block, external_form, {descs, slots});
}

int32_t for_read_int_lis(for_io_stmt_block* block, for_io_stmt_flags flags,
                         const for_item_desc* descs, const uint64_t* slots, ...) {
  const Call call = {block, FOR_UNIT_INTERNAL, flags, TAVRUN_EXTENDED_KEYWORDS(flags, slots)};
  return run_statement(call, internal_form, [&](lub& unit) {
    ItemList items = {descs, slots};
    if (Status s = open_internal_file(unit, items, Direction::input)) return s;
    new_statement_state<lis_field_state>(unit);
    return read_items(unit, items);
  });
}

int32_t for_read_int_lis_xmit(for_io_stmt_block* block, const for_item_desc* descs,
                              const uint64_t* slots) {
  return continue_read(block, internal_form, {descs, slots});
}
