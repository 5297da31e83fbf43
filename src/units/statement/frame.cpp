// The beginning and the end of a statement.
#include "units/statement/frame.h"

#include "core/diagnostics.h"
#include "units/connection/connect.h"
#include "units/records/output.h"
#include "units/statement/io_return.h"
#include "units/table/file_table.h"

namespace tavrun {
namespace {

// The modes come last: a connection made here has the default ones again after this statement.
[[gnu::noinline]] Status prepare_unit(lub& unit, const Call& call, const StatementForm& form) {
  // Collected here and applied only at the end, because connecting may come in between.
  ModeRequest modes = {};
  if (Status s = read_extended_keywords(unit, call.keywords, form.keyword_rules, modes)) return s;
  if (Status s = process_existing_lub(unit)) return s;
  if (!unit.connected && form.implicit_open.access != Access::unset && !form.internal_name) {
    if (Status s = connect_implicitly(unit, form.implicit_open)) return s;
  }
  change_modes(unit, modes);
  return ok;
}

}  // namespace

UnitOptions options_of(for_io_stmt_flags flags) {
  // The carriage control is a two-bit field within the flags, unlike the single-bit conventions
  // above it. Two flags set two options each, and take_unit_options() relies on this: it can keep
  // dos_style for a connected unit while dos_open_rules follows the statement.
  constexpr unsigned carriage_control_mask = 3;
  auto has = [flags](for_io_stmt_flags flag) { return (flags & flag) != 0; };
  return {
      .compat_defaults = has(FOR_IO_COMPAT_DEFAULTS),
      .std_style = has(FOR_IO_STD_STYLE),
      .dos_style = has(FOR_IO_DOS_STYLE),
      .dos_open_rules = has(FOR_IO_DOS_STYLE),
      .true_is_one = false,
      .no_character_separator = has(FOR_IO_NO_CHARACTER_SEPARATOR),
      .alt_list_widths = has(FOR_IO_ALT_LAYOUTS),
      .blocked_default = has(FOR_IO_ALT_LAYOUTS),
      .cmdline_names = has(FOR_IO_CMDLINE_NAMES),
      .keep_minus_zero = has(FOR_IO_KEEP_MINUS_ZERO),
      .buffered_default = has(FOR_IO_BUFFERED),
      .default_cc = CarriageControl(flags >> FOR_IO_CARRIAGE_CONTROL_SHIFT & carriage_control_mask),
  };
}

void take_unit_options(lub& unit, for_io_stmt_flags flags) {
  constexpr uint8_t no_convert_kind = 0xFF;
  // Saved before the assignment below replaces all the options.
  const bool dos_records = unit.options.dos_style;
  unit.options = options_of(valid_flags(flags));
  if (unit.connected) {  // its file keeps the layout and the byte order that it has
    unit.options.dos_style = dos_records;
    return;
  }

  const auto kind = uint8_t(flags >> FOR_IO_CONVERT_SHIFT);
  // 0xFF means that the statement names no conversion, so it must not switch one on. Byte swapping
  // alone does make conversion active.
  const bool foreign = kind != FOR_CONVERT_NATIVE && kind != no_convert_kind;
  unit.byte_swap = (flags & FOR_IO_BYTE_SWAP) != 0;
  unit.convert_active = unit.byte_swap || foreign;
  unit.convert_kind = kind <= FOR_CONVERT_FGX ? kind : uint8_t{FOR_CONVERT_NATIVE};
}

Status connect_implicitly(lub& unit, const ImplicitOpen& how) {
  // The options must be in place before the open, which works on the unit that carries them.
  // stmt_flags must already be set, as take_call() does.
  take_unit_options(unit, unit.stmt_flags);
  return for__open_default(unit, how.access, how.status, how.form);
}

Status process_existing_lub(lub& unit) {
  switch (unit.stmt_kind) {
    case StatementKind::text_write:
      // A formatted write continues the unit's own partial record, so that stays in the buffer for
      // start_or_continue_output(). A partial record of another unit on the same file is still
      // written first.
      return owns_partial_record(unit) ? ok : write_partial_record(unit);
    case StatementKind::close:  // writes it as a step of closing, where a failure is its own
    case StatementKind::inquire:
    case StatementKind::wait:
    case StatementKind::flush:
    case StatementKind::gerror: return ok;
    default: return write_partial_record(unit);
  }
}

// The flags and the name are kept as the key by which begin_internal_statement() decides whether
// to come here again. Names are compared as pointers, not as text. A null name marks the unit
// unformatted.
void take_internal_conventions(lub& unit, const char* name) {
  const for_io_stmt_flags flags = unit.stmt_flags;
  unit.int_prepared = true;
  unit.int_prepared_flags = flags;
  unit.int_prepared_name = name;
  unit.options = options_of(flags);
  unit.modes = {};
  unit.modes.blank_null = (flags & FOR_IO_COMPAT_DEFAULTS) == 0;
  unit.modes.pad_yes = (flags & FOR_IO_STD_STYLE) != 0;
  unit.formatted = name != nullptr;
}

// Answers at once when there is nothing to prepare: no extended keywords, and either a named
// internal file or a connected unit whose file has no partial record. Anything else goes through
// prepare_unit().
Status begin_statement(lub& unit, const Call& call, const StatementForm& form) {
  bool ready = false;
  if (call.unit == FOR_UNIT_INTERNAL) {
    begin_internal_statement(unit, call, form);
    ready = form.internal_name != nullptr;
  } else {
    take_call(unit, call);
    ready = unit.connected && !(unit.file_info && unit.file_info->has_partial_record());
  }
  return ready && call.keywords.keys == nullptr ? ok : prepare_unit(unit, call, form);
}

int32_t conclude_unfinished_statement(lub& unit, Status status) {
  // A paused statement keeps its unit and its stmt_form, by which continue_statement() recognises
  // its family.
  if (status == paused) return 0;
  // Cleared while the unit is still held, since another statement may take it once it is released.
  unit.stmt_form = nullptr;
  return for__io_return(unit.connecting ? Cleanup::discard : Cleanup::release, status, unit);
}

void refuse_other_family(const StatementForm& form) {
  internal_error(form.keyword_rules.source, form.keyword_rules.line);
}

int32_t fail_without_unit(const Call& call, Status status) {
  // Leaves no unit in the block, so that later calls for this statement find nothing to continue.
  if (call.block != nullptr) call.block->unit = nullptr;
  if (!(call.flags & FOR_IO_TAKES_ERRORS)) {
    issue_diagnostic(status, {call.unit, "unknown"});
    return status;
  }

  ErrorSite site = {call.unit, FOR_IO_TAKES_ERRORS, call.iomsg};
  // No unit means that the keyword list was never read, so IOMSG is looked for here, and only as
  // the first key. Its first slot holds the length and its second the address; it replaces a
  // variable passed in the call.
  if (!call.keywords.at_end() && call.keywords.keys->code == FOR_KEY_IOMSG) {
    site.iomsg = {reinterpret_cast<char*>(call.keywords.slots[1]), call.keywords.slots[0]};
  }
  // Without a message variable there is nothing to fill in, and the status alone goes back to the
  // caller.
  return site.iomsg.empty() ? status : take_error_exit(site, status);
}

}  // namespace tavrun
