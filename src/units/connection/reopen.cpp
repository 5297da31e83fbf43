// Reopening a connection. Nothing here moves the unit in its file.
#include "units/connection/reopen.h"

#include "units/connection/foreign_options.h"
#include "units/records/buffer.h"
#include "units/records/descriptor.h"

namespace tavrun {
namespace {

using Spec = const for_open_spec_block&;

// For a formatted sequential unit the record type follows the control: `none` gives `stream`, the
// others `stream_lf`. RECORDTYPE= is compared later, and so with the new type.
Status change_carriage_control(CarriageControl control, lub& unit) {
  if (Status s = check_code(unit, FOR_KEY_CARRIAGECONTROL, control)) return s;
  if (control == CarriageControl::unset) return ok;
  unit.carriage_control = control;
  if (unit.organization != Organization::sequential || !unit.acc_sequential || !unit.formatted) {
    return ok;
  }
  // The record types mark their place in the buffer differently; with no current record they agree.
  if (unit.ra_held && !move_unit_to(unit, logical_pos(unit))) return msg::needs_seek;
  unit.record_type = control == CarriageControl::none ? RecordType::stream : RecordType::stream_lf;
  return ok;
}

// These changes come before the agreement checks and stay in force even if check_agreement() then
// refuses the OPEN.
Status change_connection(Spec spec, lub& unit) {
  const ModeRequest& given = spec.modes;
  if (Status s = check_code(unit, FOR_KEY_BLANK, given.blank)) return s;
  if (Status s = change_carriage_control(spec.carriage_control, unit)) return s;
  if (Status s = check_code(unit, FOR_KEY_DELIM, given.delim)) return s;
  if (Status s = check_code(unit, FOR_KEY_PAD, given.pad)) return s;
  // Only three modes go in now. DECIMAL=, ROUND= and SIGN= wait until the other specifiers have
  // been found to agree.
  ModeRequest changed_at_once = {};
  changed_at_once.blank = given.blank;
  changed_at_once.delim = given.delim;
  changed_at_once.pad = given.pad;
  apply_modes(unit.modes, changed_at_once, unit.options);
  return unit.formatted ? ok : for__set_foreign_bits(unit, spec.convert);
}

// Append agrees only with an empty seekable file. `file_size` is real only if the caller looked it
// up, which it does for append. Plain sequential excludes stream access, which also has
// `acc_sequential` set.
bool access_agrees(Access access, const lub& unit, int64_t file_size) {
  switch (access) {
    case Access::sequential: return unit.acc_sequential && !unit.acc_stream;
    case Access::direct: return unit.acc_direct;
    case Access::keyed: return unit.acc_keyed;
    case Access::stream: return unit.acc_stream;
    case Access::append: return unit.acc_sequential && unit.seekable && file_size == 0;
    default: return true;
  }
}

// Compares with the one action that the two flags stand for; neither flag set means `readwrite`.
bool action_agrees(Action action, const lub& unit) {
  return action == Action::unset || action == (unit.readonly     ? Action::read
                                               : unit.write_only ? Action::write
                                                                 : Action::readwrite);
}

// The two cases in which choose_buffering() forces `buffered` off. BUFFERED=yes was accepted there
// without effect, so it must not count as a disagreement here. Keep the two conditions alike.
bool buffering_agrees(YesNo buffered, const lub& unit) {
  const bool never_buffered =
      unit.file_kind == FileKind::standard_output || (unit.acc_direct && unit.options.dos_style);
  return buffered == YesNo::unset || never_buffered || (buffered == YesNo::yes) == unit.buffered;
}

bool disposition_agrees(Disposition disposition, const lub& unit) {
  switch (disposition) {
    case Disposition::unset: return true;
    case Disposition::keep: return !unit.disp_scratch;
    case Disposition::print: return unit.disp_print;
    case Disposition::submit: return unit.disp_submit;
    default: return unit.disp_delete;
  }
}

// choose_form() turns an unformatted request into either flag, so both agree. The default case
// also takes code 3, the second code for binary.
bool form_agrees(Form form, const lub& unit) {
  switch (form) {
    case Form::unset: return true;
    case Form::formatted: return unit.formatted;
    case Form::unformatted: return unit.unformatted || unit.blocked;
    default: return unit.binary;
  }
}

// A unit that cannot seek has no position to compare, so anything agrees. Append compares with
// `file_size`, which the caller fetches for that case.
bool position_agrees(Position position, const lub& unit, int64_t file_size) {
  if (!unit.seekable) return true;
  if (position == Position::rewind) return logical_pos(unit) == 0;
  return position != Position::append || logical_pos(unit) == file_size;
}

// The file is connected already, so a request to create or replace it can never agree.
bool status_agrees(OpenStatus status, const lub& unit) {
  if (status == OpenStatus::scratch) return unit.disp_scratch;
  return status != OpenStatus::new_file && status != OpenStatus::replace;
}

// A value-initialised `Value` stands for a missing specifier: null for a pointer, 0 for a number.
template <typename Value>
bool unset_or(Value given, Value connected) {
  return given == Value{} || given == connected;
}

// All rows are evaluated while the table is built; the loop then reports the first that disagrees.
// The order of the rows is thus the order of the messages, and a row must be harmless to evaluate
// whatever the others say.
Status check_agreement(Spec spec, lub& unit, int64_t file_size) {
  constexpr Status value = msg::bad_value_for_connected_file;
  constexpr Status specifier = msg::bad_specifier_for_connected_file;
  // NOSHARED agrees with an unset share mode as well, whereas SHARED demands `deny_none`.
  const bool shared = unit.share_mode == ShareMode::deny_none;
  const bool positions = spec.position == Position::append || spec.position == Position::rewind;
  const RecordType type =
      spec.record_type == variable_keyword ? RecordType::variable : spec.record_type;
  const ShareMode share = spec.share == ShareMode::compat ? ShareMode::deny_none : spec.share;
  const struct {
    bool agrees;
    Status otherwise;
    const char* name;
  } checks[] = {
      {access_agrees(spec.access, unit, file_size), value, "ACCESS="},
      {action_agrees(spec.action, unit), value, "ACTION="},
      {unset_or(spec.assoc_var, unit.assoc_var) &&
           unset_or(spec.assoc_var_type, unit.assoc_var_type),
       value, "ASSOCIATEVARIABLE="},
      {unset_or(spec.asynchronous, unit.aio_state != nullptr ? YesNo::yes : YesNo::no), value,
       "ASYNCHRONOUS="},
      {buffering_agrees(spec.buffered, unit), value, "BUFFERED="},
      {disposition_agrees(spec.dispose, unit), value, "DISPOSE="},
      {form_agrees(spec.form, unit), value, "FORM="},
      {unset_or(spec.maxrec, unit.maxrec), value, "MAXREC="},
      {action_agrees(spec.mode, unit), value, "MODE="},
      {!spec.noshared || !shared, specifier, "NOSHARED"},
      {unset_or(spec.organization, unit.organization), value, "ORGANIZATION="},
      {!positions || unit.acc_sequential, msg::inconsistent_parameters, nullptr},
      {position_agrees(spec.position, unit, file_size), value, "POSITION="},
      {!spec.readonly || unit.readonly, specifier, "READONLY"},
      {unset_or(size_t(spec.recl), unit.recl_given), value, "RECL="},
      {unset_or(type, unit.record_type), value, "RECORDTYPE="},
      {unset_or(share, unit.share_mode), value, "SHARE="},
      {!spec.shared || shared, specifier, "SHARED"},
      {status_agrees(spec.status, unit), value, "STATUS="},
  };
  for (const auto& check : checks) {
    // Set before the test, so that on refusal it names the faulty specifier. It is null for the
    // conflict between POSITION= and access, which has no single culprit.
    unit.spec_text = check.name;
    if (!check.agrees) return check.otherwise;
  }
  return ok;
}

}  // namespace

// First the immediate changes, then the checks, then the modes and encoding that had to wait.
// Applying blank, delim and pad a second time changes nothing.
Status for__update_reopen_keywords(Spec spec, lub& unit) {
  if (Status s = change_connection(spec, unit)) return s;

  struct stat64 info = {};
  // Only the two append cases read the size. For other requests it stays 0 and the descriptor is
  // not queried, so units without a file size can be reopened.
  const bool needs_size = spec.access == Access::append || spec.position == Position::append;
  if (needs_size && !stat_descriptor(unit, info)) return msg::needs_seek;
  if (Status s = check_agreement(spec, unit, info.st_size)) return s;

  apply_modes(unit.modes, spec.modes, unit.options);
  if (spec.encoding != Encoding::unset) unit.encoding = spec.encoding;
  return ok;
}

}  // namespace tavrun
