// Formatted WRITE and REWRITE: what each kind of file asks for before the first item is edited.
#include "format/output_transfer.h"
#include "tavrun/formatted_io.h"
#include "units/records/output.h"
#include "units/statement/checks.h"
#include "units/statement/internal_file.h"

namespace tavrun {
namespace {

constexpr StatementForm sequential_form = {
    .kind = StatementKind::text_write,
    .keyword_rules = {"for_wseq_fmt", 13},
    .implicit_open = {Access::sequential, OpenStatus::unknown, Form::formatted},
};

constexpr StatementForm direct_form = {
    .kind = StatementKind::write,
    .keyword_rules = {"for_wdir_fmt", 497},
    .implicit_open = {Access::direct, OpenStatus::unknown, Form::formatted},
};

constexpr StatementForm rewrite_form = {
    .kind = StatementKind::rewrite,
    .keyword_rules = {"for_rewrite", 25},
};

constexpr StatementForm internal_form = {
    .kind = StatementKind::write,
    .keyword_rules = {"for_wint_fmt", 376},
    .internal_name = "Internal Formatted Write or ENCODE",
};

// The records of a direct-access file have no room for what FORTRAN carriage control turns into.
Status check_sequential(const lub& unit) {
  if (Status s = require_writable(unit)) return s;
  if (Status s = require_formatted(unit)) return s;
  if (unit.acc_direct && unit.carriage_control == CarriageControl::fortran) {
    return msg::sequential_on_direct;
  }
  return require_sequential(unit);
}

Status write_sequential(lub& unit, ItemList items, const void* format) {
  if (Status s = check_sequential(unit)) return s;
  if (Status s = begin_output(unit, OutputFile::sequential, format)) return s;
  if (Status s = seek_to_requested_position(unit, msg::write_error)) return s;
  if (Status s = start_or_continue_output(unit)) return s;
  if (unit.has_flag(FOR_IO_ADVANCE)) {
    bool advance = true;
    if (Status s = take_advance(items, advance)) return s;
    statement_state<OutputState>(unit).keeps_record = !advance;
  }
  return write_items(unit, items);
}

Status write_current_record(lub& unit, ItemList items, const void* format) {
  if (Status s = begin_output(unit, OutputFile::direct, format)) return s;
  start_direct_record(unit);
  return write_items(unit, items);
}

Status write_direct(lub& unit, ItemList items, int64_t record, const void* format) {
  if (Status s = require_writable(unit)) return s;
  if (Status s = require_formatted(unit)) return s;
  if (Status s = require_direct(unit, record)) return s;
  unit.rec_number = record;
  return write_current_record(unit, items, format);
}

Status rewrite(lub& unit, ItemList items, const void* format) {
  if (Status s = select_record_to_rewrite(unit, /*formatted=*/true)) return s;
  return write_current_record(unit, items, format);
}

[[gnu::always_inline]] inline Status write_internal(lub& unit, ItemList items, const void* format) {
  if (Status s = begin_output(unit, OutputFile::internal, format)) return s;
  if (Status s = open_internal_file(unit, items, Direction::output)) return s;
  unit.file_name = unit.int_file.type == FOR_TYPE_INTEGER1 ? "ENCODE" : "Internal Formatted Write";
  return unit.maxrec == 0 ? ok : write_items(unit, items);
}

}  // namespace
}  // namespace tavrun

using namespace tavrun;

int32_t for_write_seq_fmt(for_io_stmt_block* block, int32_t unit, for_io_stmt_flags flags,
                          const for_item_desc* descs, const uint64_t* slots, const void* format,
                          ...) {
  const Call call = {block, unit, flags, TAVRUN_EXTENDED_KEYWORDS(flags, format)};
  return run_statement(call, sequential_form, [&](lub& held) {
    return write_sequential(held, {descs, slots}, format);
  });
}

int32_t for_write_dir_fmt(for_io_stmt_block* block, int32_t unit, for_io_stmt_flags flags,
                          const for_item_desc* descs, const uint64_t* slots, int64_t record,
                          const void* format, ...) {
  const Call call = {block, unit, flags, TAVRUN_EXTENDED_KEYWORDS(flags, format)};
  return run_statement(call, direct_form, [&](lub& held) {
    return write_direct(held, {descs, slots}, record, format);
  });
}

int32_t for_rewrite_fmt(for_io_stmt_block* block, int32_t unit, for_io_stmt_flags flags,
                        const for_item_desc* descs, const uint64_t* slots, const void* format,
                        ...) {
  const Call call = {block, unit, flags, TAVRUN_EXTENDED_KEYWORDS(flags, format)};
  return run_statement(call, rewrite_form, [&](lub& held) {
    return rewrite(held, {descs, slots}, format);
  });
}

int32_t for_write_int_fmt(for_io_stmt_block* block, for_io_stmt_flags flags,
                          const for_item_desc* descs, const uint64_t* slots, const void* format,
                          ...) {
  const Call call = {block, FOR_UNIT_INTERNAL, flags, TAVRUN_EXTENDED_KEYWORDS(flags, format)};
  return run_internal_statement(call, internal_form, [&](lub& held) {
    return write_internal(held, {descs, slots}, format);
  });
}

#define DEFINE_XMIT(name, form)                                                               \
  int32_t name(for_io_stmt_block* block, const for_item_desc* descs, const uint64_t* slots) { \
    return continue_statement(block, form, [&](lub& unit) {                                   \
      return write_items(unit, {descs, slots});                                               \
    });                                                                                       \
  }

DEFINE_XMIT(for_write_seq_fmt_xmit, sequential_form)
DEFINE_XMIT(for_write_dir_fmt_xmit, direct_form)
DEFINE_XMIT(for_rewrite_fmt_xmit, rewrite_form)
DEFINE_XMIT(for_write_int_fmt_xmit, internal_form)
