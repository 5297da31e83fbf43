// The properties of a new connection. The order of the steps is the order in which faults are
// reported, and none of them touches the file.
#include "units/connection/properties.h"

#include <unistd.h>

#include <algorithm>

#include "core/environment.h"
#include "units/connection/dispositions.h"
#include "units/connection/foreign_options.h"
#include "units/records/descriptor.h"
#include "units/records/layouts.h"

namespace tavrun {
namespace {

using Spec = const for_open_spec_block&;

// No memory could hold more, and sums and products of a few such sizes do not overflow.
constexpr int64_t largest_size = int64_t{1} << 48;

Status inconsistent_if(bool conflict) {
  return conflict ? Status{msg::inconsistent_parameters} : ok;
}

// At most one of the two is set, since choose_access() derives both from a single code.
bool by_number_or_key(const lub& unit) { return unit.acc_direct || unit.acc_keyed; }

// ACTION= and MODE= pass through the same loop, so the second is tested against what the first
// left behind. After ACTION=read, a MODE=write finds `readonly` set and fails, just as it would
// after READONLY.
Status choose_action(Spec spec, lub& unit) {
  // Only READONLY sets `no_write`. ACTION=read sets `readonly` alone.
  unit.readonly = unit.no_write = spec.readonly;
  for (auto [keyword, action] :
       {std::pair{FOR_KEY_ACTION, spec.action}, std::pair{FOR_KEY_MODE, spec.mode}}) {
    if (Status s = check_code(unit, keyword, action)) return s;
    if (action == Action::unset) continue;
    if (action != Action::read && unit.readonly) return msg::inconsistent_parameters;
    unit.readonly = action == Action::read;
    unit.write_only = action == Action::write;
  }
  return ok;
}

// `acc_sequential` means neither direct nor keyed, so it is also set for append, stream and unset
// access. Code that wants plain sequential access must test `acc_stream` as well.
Status choose_access(Spec spec, lub& unit) {
  if (Status s = check_code(unit, FOR_KEY_ACCESS, spec.access)) return s;
  unit.acc_direct = spec.access == Access::direct;
  unit.acc_keyed = spec.access == Access::keyed;
  unit.acc_append = spec.access == Access::append;
  unit.acc_stream = spec.access == Access::stream;
  unit.acc_sequential = !by_number_or_key(unit);
  // This has to come before the later steps, which read both options to pick forms, lengths and
  // buffering. `dos_open_rules` stays, so the choice of message numbers is unaffected.
  if (unit.acc_stream) unit.options.dos_style = unit.options.blocked_default = false;
  return inconsistent_if(unit.acc_append && unit.readonly);
}

// A missing STATUS= counts as a new file here. Unless `dos_style` is set, append access without
// STATUS= is therefore refused, while STATUS=replace passes.
Status check_status(Spec spec, lub& unit) {
  if (Status s = check_code(unit, FOR_KEY_STATUS, spec.status)) return s;
  const bool file_is_new = spec.status == OpenStatus::unset ||
                           spec.status == OpenStatus::new_file ||
                           spec.status == OpenStatus::scratch;
  return inconsistent_if(file_is_new && unit.acc_append && !unit.options.dos_style);
}

// Needs `readonly` from choose_action().
Status choose_disposition(Spec spec, lub& unit) {
  if (Status s = check_code(unit, FOR_KEY_DISPOSE, spec.dispose)) return s;
  return set_disposition(unit, spec.dispose, !unit.readonly);
}

// At most one of `formatted`, `binary`, `blocked` and `unformatted` ends up set. An unformatted
// request sets `blocked` instead of `unformatted` when `blocked_default` is on, so a test of
// `unformatted` alone misses blocked units.
Status choose_form(Spec spec, lub& unit) {
  // A second code for binary, replaced before check_code() sees it.
  constexpr auto binary_too = Form{3};
  Form form = spec.form == binary_too ? Form::binary : spec.form;
  if (Status s = check_code(unit, FOR_KEY_FORM, form)) return s;
  if (form == Form::unset) {
    form = unit.acc_sequential && !unit.acc_stream ? Form::formatted : Form::unformatted;
  }
  unit.formatted = form == Form::formatted;
  unit.binary = form == Form::binary;
  unit.blocked = form == Form::unformatted && unit.options.blocked_default;
  unit.unformatted = form == Form::unformatted && !unit.blocked;
  return ok;
}

// An unset type is stored as it is, and choose_record_type() fills it in once form, carriage
// control and organization are known.
Status take_record_type(Spec spec, lub& unit) {
  const RecordType type =
      spec.record_type == variable_keyword ? RecordType::variable : spec.record_type;
  // Relies on `stream_crlf` being the highest valid enumerator.
  if (type > RecordType::stream_crlf) return msg::invalid_argument;
  unit.record_type = type;
  if (type == RecordType::fixed) return inconsistent_if(unit.acc_stream);
  // Both types wrap their data in length words, which only plain sequential access to unformatted,
  // blocked or binary data can use.
  const bool framed = type == RecordType::segmented || type == RecordType::variable;
  return inconsistent_if(framed && (by_number_or_key(unit) || unit.acc_stream || unit.formatted));
}

// It may stay unset here; choose_sizes() then decides by the kind of file.
Status take_carriage_control(Spec spec, lub& unit) {
  using enum CarriageControl;
  CarriageControl control = spec.carriage_control;
  if (Status s = check_code(unit, FOR_KEY_CARRIAGECONTROL, control)) return s;
  if (unit.acc_stream && (control == fortran || control == list))
    return msg::inconsistent_parameters;

  // A comparison by enumerator order: the stream types must stay together at the upper end, with
  // `stream` first.
  const bool stream_type_given = unit.formatted && unit.record_type >= RecordType::stream;
  if (control == unset && has_dos_line_ends(unit)) {
    control = list;
  } else if (control == unset) {
    // What remains unset is a formatted unit without RECORDTYPE=, because take_record_type() has
    // already refused segmented and variable records for formatted units.
    if (!unit.formatted || stream_type_given || unit.record_type == RecordType::fixed)
      control = none;
  } else if (control == list && stream_type_given) {
    control = none;
  }
  unit.carriage_control = control;
  return ok;
}

// Keyed access and indexed organization are checked from both sides: keyed access needs an indexed
// file, and an indexed file takes keyed or plain sequential access but not direct, append or
// stream.
Status choose_organization(Spec spec, lub& unit) {
  if (Status s = check_code(unit, FOR_KEY_ORGANIZATION, spec.organization)) return s;
  unit.organization = spec.organization;
  if (unit.organization == Organization::unset) {
    unit.organization = unit.acc_keyed ? Organization::indexed : Organization::sequential;
  }
  if (unit.organization != Organization::indexed) return inconsistent_if(unit.acc_keyed);
  return inconsistent_if(unit.acc_direct || unit.acc_append || unit.acc_stream);
}

// Depends on the form and carriage control being settled. An unset control counts as lines, so an
// ordinary formatted unit gets `stream_lf`. Binary and blocked units get `stream`.
RecordType default_sequential_record_type(const lub& unit) {
  if (unit.unformatted) return unit.acc_stream ? RecordType::stream : RecordType::variable;
  const bool lines = unit.formatted && unit.carriage_control != CarriageControl::none;
  return lines ? RecordType::stream_lf : RecordType::stream;
}

Status choose_record_type(Spec, lub& unit) {
  // Indexed files need fixed records even when they are read sequentially, hence the test of the
  // organization beside that of the access.
  const bool needs_fixed = unit.organization != Organization::sequential || by_number_or_key(unit);
  if (unit.record_type == RecordType::unset) {
    unit.record_type = needs_fixed ? RecordType::fixed : default_sequential_record_type(unit);
  }
  if (needs_fixed && unit.record_type != RecordType::fixed) return msg::inconsistent_parameters;
  if (unit.blocked && unit.acc_sequential) {
    return inconsistent_if(unit.record_type != RecordType::stream);
  }
  // Unformatted units without CARRIAGECONTROL= normally have `none` by now, so this mostly catches
  // a control that was asked for, such as RECORDTYPE=variable with CARRIAGECONTROL=list.
  return inconsistent_if(unit.record_type == RecordType::variable &&
                         unit.carriage_control != CarriageControl::none);
}

// Only validates the code; choose_modes() applies it later. Keeping it here fixes its place in the
// order of faults.
Status check_blank(Spec spec, lub& unit) {
  return check_code(unit, FOR_KEY_BLANK, spec.modes.blank);
}

// `recl_growable` records that nobody chose the length, which list_width_of() later uses to decide
// between a normal line width and the record length.
void use_default_record_length(lub& unit) {
  struct Lengths {
    size_t recl, recl_given;
  };
  // The two numbers of a pair differ because `recl` counts bytes with framing and `recl_given`
  // counts as OPEN does. For unformatted, 510 words of four bytes are 2040 bytes, 8 short of the
  // 2048.
  constexpr Lengths bytes = {1024, 65536}, dos_text = {1024, 1024}, unformatted = {2048, 510},
                    stream_text = {1025, 1024}, text = {133, 132};
  Lengths lengths = text;
  if (!unit.formatted) {
    lengths = unit.unformatted && !unit.acc_stream ? unformatted : bytes;
  } else if (unit.options.dos_style || unit.acc_stream) {
    lengths = unit.acc_stream ? stream_text : dos_text;
  }
  unit.recl = lengths.recl;
  unit.recl_given = lengths.recl_given;
  unit.recl_growable = true;
}

// The last line yields 1 or 0. The terminator byte is counted here only when carriage control is
// `none`; otherwise add_record_overhead() adds it, so it is never counted twice.
size_t framing_size(const lub& unit) {
  if (unit.record_type == RecordType::variable) return 2 * length_word_size;
  if (unit.record_type == RecordType::segmented) return 2 * segment_word_size;
  return has_terminator(unit.record_type) && unit.carriage_control == CarriageControl::none;
}

// RECL=100 on an unformatted unit with variable records gives `recl_given` 100 and `recl` 400 plus
// two length words. With `in_bytes` it gives 100 plus the same framing. Blocked units count in
// bytes, as their `unformatted` is false.
Status use_record_length(int64_t recl, bool in_bytes, lub& unit) {
  constexpr int64_t longest_dos_record = 4294967290;
  if (unit.acc_stream) return msg::recl_on_stream;
  if (unit.options.dos_style && (recl < 1 || recl > longest_dos_record)) return msg::illegal_recl;
  if (recl < 1) return msg::inconsistent_record_length;
  // Must precede the multiplication below: four times 2^48 still fits easily.
  if (recl > largest_size) return msg::out_of_memory;
  // The length is ignored here, but only after the range checks, so a negative RECL= is still an
  // error.
  if (unit.binary && unit.record_type == RecordType::stream) {
    use_default_record_length(unit);
    return ok;
  }
  const bool in_words = unit.unformatted && !in_bytes && !unit.define_file_given;
  unit.recl_given = recl;
  unit.recl = recl * (in_words ? sizeof(int32_t) : 1) + framing_size(unit);
  return ok;
}

// A length of 0 means that none was given. Then the preset for the form applies, then the built-in
// default. Binary and blocked units have no preset. Runs after choose_record_type(), since fixed
// records have no default length.
Status choose_record_length(Spec spec, lub& unit) {
  int64_t recl = spec.recl;
  if (recl == 0 && !unit.acc_stream && (unit.formatted || unit.unformatted)) {
    const int32_t preset = unit.formatted ? for__l_fmtrecl : for__l_ufmtrecl;
    // Tested before std::max(), which would turn a negative preset into 0 and so into "not given".
    if (preset == env_unusable) {
      return unit.formatted ? msg::bad_fmt_recl_variable : msg::bad_ufmt_recl_variable;
    }
    recl = std::max(preset, 0);
  }
  if (recl != 0) return use_record_length(recl, spec.recl_in_bytes, unit);
  if (unit.record_type == RecordType::fixed) {
    return open_message(unit, msg::inconsistent_record_length, msg::illegal_recl);
  }
  use_default_record_length(unit);
  return ok;
}

// The form is checked before the value, so a bad DELIM= word on an unformatted unit is reported as
// a conflict with the form.
Status choose_modes(Spec spec, lub& unit) {
  const ModeRequest& modes = spec.modes;
  if (modes.delim != Delim::unset && !unit.formatted) {
    return open_message(unit, msg::inconsistent_parameters, msg::delim_on_unformatted);
  }
  if (Status s = check_code(unit, FOR_KEY_DELIM, modes.delim)) return s;
  if (modes.pad != YesNo::unset && !unit.formatted) {
    return open_message(unit, msg::inconsistent_parameters, msg::pad_on_unformatted);
  }
  if (Status s = check_code(unit, FOR_KEY_PAD, modes.pad)) return s;

  // Defaults first, then the requested modes on top; apply_modes() after these lines lets the
  // statement win.
  unit.modes = {};
  // Tests whether FILE= was given at all, not how long its text is.
  unit.modes.blank_null = !unit.options.compat_defaults || spec.file.data() != nullptr;
  unit.modes.pad_yes = unit.options.std_style;
  apply_modes(unit.modes, modes, unit.options);
  unit.encoding = spec.encoding;
  return ok;
}

// Any POSITION= conflicts with direct or keyed access, even one that asks for the start of the
// file.
Status check_position(Spec spec, lub& unit) {
  if (Status s = check_code(unit, FOR_KEY_POSITION, spec.position)) return s;
  return inconsistent_if(spec.position != Position::unset && by_number_or_key(unit));
}

// SHARE= takes precedence over the two keywords, and SHARED over NOSHARED. Only the two deny modes
// and unset get through.
Status choose_sharing(Spec spec, lub& unit) {
  using enum ShareMode;
  ShareMode mode = spec.share;
  if (mode == unset) mode = spec.shared ? deny_none : spec.noshared ? deny_both : unset;
  if (mode != unset && mode != deny_none && mode != deny_both) return msg::invalid_argument;
  unit.share_mode = mode;
  return ok;
}

Status check_text_specifiers(Spec spec, lub& unit) {
  const bool given = spec.modes.round != RoundMode::unset || spec.modes.sign != SignMode::unset ||
                     spec.modes.decimal != DecimalMode::unset || spec.encoding != Encoding::unset;
  return inconsistent_if(given && !unit.formatted);
}

// The descriptor is tested first, so a formatted unit on descriptor 1 is `standard_output`.
// Blocked has a kind of its own for sequential access only; with direct access it is
// `unformatted_direct`.
FileKind file_kind_of(const lub& unit) {
  using enum FileKind;
  if (unit.fd == STDOUT_FILENO || unit.fd == STDERR_FILENO) return standard_output;
  auto by_access = [&](FileKind sequential, FileKind direct, FileKind keyed) {
    return unit.acc_sequential ? sequential : unit.acc_direct ? direct : keyed;
  };
  if (unit.formatted) return by_access(formatted_sequential, formatted_direct, formatted_keyed);
  if (unit.binary) return by_access(binary_sequential, binary_direct, binary_keyed);
  return by_access(unit.blocked ? blocked_sequential : unformatted_sequential, unformatted_direct,
                   unformatted_keyed);
}

// BUFFERED= decides if given, and then neither the option nor FORT_BUFFERED is consulted. Standard
// output, and direct access under `dos_style`, stay unbuffered even with BUFFERED=yes.
Status choose_buffering(Spec spec, lub& unit) {
  if (Status s = check_code(unit, FOR_KEY_BUFFERED, spec.buffered)) return s;
  unit.file_kind = file_kind_of(unit);
  const bool wanted = spec.buffered == YesNo::unset
                          ? unit.options.buffered_default || for_check_env_name("FORT_BUFFERED")
                          : spec.buffered == YesNo::yes;
  unit.buffered = wanted && unit.file_kind != FileKind::standard_output &&
                  !(unit.options.dos_style && unit.acc_direct);

  // An unusable variable is a fault only when its value would be needed. The block size variable
  // is not needed under `dos_style`, where choose_block_size() ignores it.
  if (spec.buffer_count < 1 && for__l_buffercount == env_unusable) {
    return msg::bad_buffercount_variable;
  }
  const bool needs_block_size = spec.block_size < 1 && !unit.options.dos_style;
  return needs_block_size && for__l_blocksize == env_unusable ? Status{msg::bad_blocksize_variable}
                                                              : ok;
}

Status choose_data_format(Spec spec, lub& unit) {
  return unit.formatted ? ok : for__set_foreign_bits(unit, spec.convert);
}

// Calls is_terminal(), so the descriptor must be open. With `compat_defaults` and without
// `dos_style`, a formatted unit on a terminal gets `fortran` and one on a disk file gets `list`.
CarriageControl default_carriage_control(const lub& unit) {
  if (unit.record_type == RecordType::fixed) return CarriageControl::none;
  const bool prints =
      unit.unit == FOR_UNIT_STDOUT || unit.unit == FOR_UNIT_PRINT || unit.unit == FOR_UNIT_TYPE;
  if (prints && unit.options.default_cc != CarriageControl::unset) return unit.options.default_cc;
  const bool fortran = unit.options.dos_style
                           ? unit.file_kind == FileKind::standard_output || is_terminal(unit)
                           : unit.options.compat_defaults && is_terminal(unit);
  return fortran ? CarriageControl::fortran : CarriageControl::list;
}

// Adds to `recl` in place, so it must run once per connection and after carriage control is
// settled. A default text length of 133 becomes 134 with `list`, before any DOS line end.
void add_record_overhead(lub& unit) {
  if (unit.carriage_control != CarriageControl::none && unit.record_type != RecordType::fixed) {
    unit.recl +=
        1 + (unit.carriage_control == CarriageControl::fortran ? carriage_control_room : 0);
  }
  if (unit.acc_direct && has_deletion_marks(unit)) ++unit.recl;
  if (has_dos_line_ends(unit)) unit.recl += dos_line_end_size;
}

// A chosen record length is clamped to 16 bits, so 70000 gives 65535. Otherwise the width is 80,
// or 79 under `dos_style`, plus the room for a carriage control.
uint16_t list_width_of(const lub& unit) {
  constexpr size_t line_width = 80;
  if (!unit.recl_growable) return uint16_t(std::min<size_t>(unit.recl, UINT16_MAX));
  const size_t room = unit.carriage_control == CarriageControl::fortran ? carriage_control_room : 0;
  return uint16_t(line_width + room - unit.options.dos_style);
}

// Sets block_size, and answers the size of one of the unit's buffers.
size_t choose_block_size(Spec spec, lub& unit, size_t preferred) {
  constexpr size_t sector = 512, usual_buffer = 8192, usual_block = 128 * 1024, dos_block = 1024;
  // A multiple of the sector size, so rounding up below cannot push a clamped size past it.
  constexpr int64_t largest_dos_block = 0x7FFFFE00;
  const bool dos = unit.options.dos_style;
  const int64_t given = spec.block_size < 1 && !dos ? for__l_blocksize : spec.block_size;
  // Without a given size, the block and the buffer differ: a preferred size of 4096 gives a block
  // of 131072 bytes and a buffer of 8192.
  if (given < 1) {
    unit.block_size = dos ? dos_block : std::max(usual_block, preferred);
    return usual_buffer;
  }
  const size_t size = std::min(given, dos ? largest_dos_block : largest_size);
  // Rounds up to whole sectors: 1000 becomes 1024.
  unit.block_size = (size + sector - 1) / sector * sector;
  return unit.block_size;
}

}  // namespace

// Later steps read what earlier ones stored, so reordering changes results as well as messages.
// The first fault ends the loop and leaves `unit` partly filled in.
Status choose_properties(Spec spec, lub& unit) {
  for (auto step :
       {choose_action, choose_access, check_status, choose_disposition, choose_form,
        take_record_type, take_carriage_control, choose_organization, choose_record_type,
        check_blank, choose_record_length, choose_modes, check_position, choose_sharing,
        check_text_specifiers, choose_buffering, choose_data_format}) {
    if (Status s = step(spec, unit)) return s;
  }
  unit.assoc_var = spec.assoc_var;
  unit.assoc_var_type = spec.assoc_var_type;
  unit.maxrec = spec.maxrec;
  return ok;
}

// Expects a unit that choose_properties() accepted. Carriage control comes first because the
// overhead depends on it, and the list width and buffer size then depend on the enlarged `recl`.
size_t choose_sizes(Spec spec, lub& unit, size_t preferred_block_size) {
  if (unit.carriage_control == CarriageControl::unset) {
    unit.carriage_control = default_carriage_control(unit);
  }
  add_record_overhead(unit);
  unit.list_width = list_width_of(unit);
  if (unit.formatted && spec.record_type == RecordType::unset) for__set_terminator_option(unit);

  size_t one_buffer = choose_block_size(spec, unit, preferred_block_size);
  if (!unit.acc_sequential) {
    if (!unit.buffered) return unit.recl;
    // Keeps whole records in a buffer: 8192 bytes with records of 300 become 8100, and with
    // records of 10000 become 10000. `recl` is not 0 here, because direct and keyed units have
    // fixed records, which need a length.
    one_buffer = std::max(one_buffer - one_buffer % unit.recl, unit.recl);
  }
  const size_t count = spec.buffer_count >= 1 ? spec.buffer_count : std::max(for__l_buffercount, 1);
  size_t size = 0;
  // An overflowing product becomes the largest size instead of wrapping round to a small one.
  if (__builtin_mul_overflow(count, one_buffer, &size)) return SIZE_MAX;
  if (!unit.acc_sequential) return size;

  // A sequential buffer must hold at least one whole record and a length word, however small the
  // requested blocks are. Segmented records need 8 bytes beyond `recl`, added below only when they
  // are lacking.
  size = std::max(size, unit.recl + length_word_size);
  constexpr size_t segment_room = 8;
  const bool tight = unit.record_type == RecordType::segmented && size < unit.recl + segment_room;
  return tight ? size + segment_room : size;
}

}  // namespace tavrun
