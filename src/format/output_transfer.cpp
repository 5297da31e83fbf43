// The transfer loop of formatted output.
#include "format/output_transfer.h"

#include <utility>

#include "convert/digits.h"
#include "convert/field.h"
#include "core/bytes.h"
#include "format/columns.h"
#include "format/field_widths.h"
#include "units/records/carriage_control.h"
#include "units/records/direct.h"
#include "units/records/output.h"
#include "units/statement/internal_file.h"
#include "units/table/file_table.h"

namespace tavrun {
namespace {

// ---- Records

// A function in the data list may have left a partial record on the file, through another unit.
Status write_others_record(lub& unit) {
  return unit.file_info->has_partial_record() ? write_partial_record(unit) : ok;
}

Status put_sequential_record(lub& unit) {
  if (Status s = write_others_record(unit)) return s;
  return end_text_record(unit);
}

Status put_direct_record(lub& unit) {
  const bool prompts = std::exchange(unit.partial_pending, false);
  if (prompts && unit.carriage_control == CarriageControl::fortran && !unit.options.dos_style) {
    keep_line_open(unit.tab_origin, unit.high_water);
  }
  return for__put_d(unit);
}

// "/" and the end of the format: the record goes out, and another takes its place.
Status start_next_record(lub& unit, OutputState& state) {
  state.record_has_data = false;
  unit.pending_x = 0;
  if (state.file == OutputFile::internal) {
    return next_internal_record(unit) ? ok : msg::too_many_records;
  }
  if (state.file == OutputFile::sequential) {
    if (Status s = put_sequential_record(unit)) return s;
    return start_record(unit);
  }
  if (Status s = put_direct_record(unit)) return s;
  start_direct_record(unit);
  return ok;
}

// "$" and the backslash.
void suppress_line_end(lub& unit, OutputState& state) {
  if (state.file == OutputFile::sequential && unit.options.dos_style) {
    state.keeps_record = true;
  } else if (state.file != OutputFile::internal) {
    unit.partial_pending = true;
  }
}

// ---- Columns

// Grows the record to hold `width` columns at a position that may lie beyond its end.
[[gnu::noinline]] Status grow_to_position(lub& unit, int64_t width) {
  if (Status s = make_room(unit, unit.pending_x + width)) return s;
  unit.buf_cursor += std::exchange(unit.pending_x, 0);
  return ok;
}

Status make_room_at_position(lub& unit, int64_t width) {
  return unit.pending_x == 0 && width <= columns_left(unit) ? ok : grow_to_position(unit, width);
}

// Elsewhere only a field beyond the end is an error. But in a WRITE to a unit that the program has
// numbered, TR and X must leave a column to write in, or end exactly with a FIXED record.
Status move_right(lub& unit, const for_fmt_state& fs) {
  tabulate(unit, fs);
  if (unit.unit < 0 || unit.stmt_kind == StatementKind::rewrite) return ok;
  return make_room_at_position(unit, unit.record_type == RecordType::fixed ? 0 : 1);
}

Status write_text(lub& unit, std::string_view text) {
  if (Status s = make_room_at_position(unit, int64_t(text.size()))) return s;
  std::memcpy(take_columns(unit, text.size()), text.data(), text.size());
  return ok;
}

// ---- Values

Status write_field(lub& unit, const for_fmt_state& fs, const Value& value) {
  if (Status s = make_room_at_position(unit, fs.w)) return s;
  return for__format_value(value, fs, take_columns(unit, fs.w));
}

Status write_minimal_field(lub& unit, const for_fmt_state& fs, const Value& value) {
  if (const int64_t width = known_minimal_width(fs, value)) {
    for_fmt_state field = fs;
    field.w = width;
    return write_field(unit, field, value);
  }
  std::string_view text;
  const Status edited = edit_minimal_width(fs, value, unit.scratch_area, text);
  if (edited != ok && edited != msg::output_conversion) return edited;
  if (Status s = write_text(unit, text)) return s;
  return edited;
}

// For a descriptor whose w is not simply the width.
[[gnu::noinline]] Status write_fitted_field(lub& unit, const for_fmt_state& fs,
                                            const Value& value) {
  if (has_minimal_width(fs, value)) return write_minimal_field(unit, fs, value);
  for_fmt_state field = fs;
  const EditKind kind = edits[fs.code].kind;
  if (gives_no_width(fs.code) || kind == EditKind::general) {
    if (Status s = take_default_field(field, value)) return s;
    if (edit_of(field, value) == EditKind::real) {
      std::string_view text;
      const Status edited = edit_default_real(field, value, unit.scratch_area, text);
      if (edited != ok && edited != msg::output_conversion) return edited;
      if (Status s = write_text(unit, text)) return s;
      return edited;
    }
  }
  if (kind == EditKind::bits) field.w = std::max<int64_t>(field.w, field.d);
  return write_field(unit, field, value);
}

// I editing of a signed integer, the field that statements write most, is done here in one step:
// the general road would find the kind, the type, the width and the digits again on its way. I0
// takes the columns that the sign and the digits need, at least one digit.
bool is_integer_field(const for_fmt_state& fs, const Value& value) {
  const bool i_edit = fs.code == FOR_FMT_I_W || fs.code == FOR_FMT_I_WM;
  return i_edit && is_integer_type(value.type) && !is_unsigned_type(value.type) &&
         fs.d >= int32_t{fs.w == 0};
}

// What I editing makes of an integer: its digits, at least m of them, and its sign.
struct IntegerText {
  uint64_t magnitude;
  int count;
  bool negative;
  bool plus;

  int columns() const { return count + int{negative || plus}; }  // what I0 takes
};

template <typename Int>
inline IntegerText integer_text(Int number, int m, bool plus_sign) {
  const uint64_t magnitude = magnitude_of(number);
  return {magnitude, std::max(decimal_length(magnitude), m), number < 0,
          shows_plus(number, m, plus_sign)};
}

// The text in the `width` columns at `field`: false, with asterisks there, if it does not fit.
[[gnu::always_inline]] inline bool put_integer(char* field, int width, const IntegerText& text) {
  if (write_signed_decimal(field, width, text.magnitude, text.count, text.negative, text.plus)) {
    return true;
  }
  overflow_field(field, width);
  return false;
}

template <typename Int>
[[gnu::always_inline]] inline bool edit_integer(char* field, int width, int m, bool plus_sign,
                                                Int number) {
  return put_integer(field, width, integer_text(number, m, plus_sign));
}

[[gnu::always_inline]] inline Status write_integer_field(lub& unit, const for_fmt_state& fs,
                                                         int64_t number) {
  const IntegerText text = integer_text(number, fs.d, fs.plus_sign);
  const int64_t width = fs.w != 0 ? fs.w : text.columns();
  if (Status s = make_room_at_position(unit, width)) return s;
  return put_integer(take_columns(unit, width), int(width), text) ? ok : msg::output_conversion;
}

Status conclude_field(OutputState& state, Status status) {
  if (status != msg::output_conversion) return status;
  state.overflowed = true;
  return ok;
}

// The integers that come one after another under I with a given width, as many fields as the
// record has room for, side by side from a cursor that lives in a register: the fields' stores
// could overwrite any field of the unit, which would otherwise be read again for each. `address`
// is the first value's; the answer is that of a value that was taken but found no room, or null
// when the run ends at the last repeat or at a value of another kind, which stays on the list.
// The values are of type Int, which is loaded once for each and tells how long its digits can be.
template <typename Int>
const char* write_integer_run(lub& unit, OutputState& state, DataList& list, const char* address,
                              uint8_t type) {
  const for_fmt_state& fs = state.format.fs;
  const int width = int(fs.w), m = fs.d;
  const bool plus_sign = fs.plus_sign;
  int32_t left = state.format.repeat_left;
  char* cursor = take_columns(unit, width);
  const char* const end = unit.rec_limit;
  bool overflowed = false;
  const char* waiting = nullptr;
  for (;;) {
    overflowed |= !edit_integer(cursor, width, m, plus_sign, load<Int>(address));
    cursor += width;
    if (left == 1) break;
    address = list.take_address_of(type);
    if (address == nullptr) break;
    --left;
    if (end - cursor < width) {
      waiting = address;
      break;
    }
  }
  unit.buf_cursor = cursor;
  unit.high_water = std::max(unit.high_water, cursor);
  state.format.repeat_left = left;
  state.overflowed |= overflowed;
  return waiting;
}

const char* write_integer_run(lub& unit, OutputState& state, DataList& list, const char* address,
                              uint8_t type, size_t size) {
  switch (size) {
    case sizeof(int8_t): return write_integer_run<int8_t>(unit, state, list, address, type);
    case sizeof(int16_t): return write_integer_run<int16_t>(unit, state, list, address, type);
    case sizeof(int32_t): return write_integer_run<int32_t>(unit, state, list, address, type);
    default: return write_integer_run<int64_t>(unit, state, list, address, type);
  }
}

// The integer `value` and those after it while the list gives values of its type, each in a field
// of the descriptor. repeat_left stays at the field of the last value written.
Status write_integers(lub& unit, OutputState& state, DataList& list, const Value& value) {
  const for_fmt_state& fs = state.format.fs;
  int32_t& left = state.format.repeat_left;
  const size_t size = value_size_of(value.type);
  const bool types_stay = !unit.has_flag(FOR_IO_COERCE_TYPES);
  const bool runs = types_stay && fs.w > 0 && fs.w <= short_field_limit;
  for (const char* address = value.address;;) {
    if (runs && unit.pending_x == 0 && fs.w <= columns_left(unit)) {
      address = write_integer_run(unit, state, list, address, value.type, size);
      if (address == nullptr) return ok;
    }
    const Status status =
        conclude_field(state, write_integer_field(unit, fs, load_integer(address, size)));
    if (status != ok || left == 1 || !types_stay) return status;
    address = list.take_address_of(value.type);
    if (address == nullptr) return ok;
    --left;
  }
}

Status write_value(lub& unit, OutputState& state, DataList& list) {
  Value value;
  if (Status s = list.take<true>(value)) return s;
  state.record_has_data = true;
  state.ends_in_empty_block = false;

  const for_fmt_state& fs = state.format.fs;
  coerce_type(unit, fs, value);
  Status status;
  if (is_integer_field(fs, value)) {
    if (state.format.repeat_left > 1) return write_integers(unit, state, list, value);
    status = write_integer_field(unit, fs, load_integer(value.address, value_size_of(value.type)));
  } else {
    status =
        has_given_width(fs) ? write_field(unit, fs, value) : write_fitted_field(unit, fs, value);
  }
  return conclude_field(state, status);
}

// ---- The statement

Status perform(lub& unit, OutputState& state, DataList& list) {
  const FormatWalk& format = state.format;
  switch (format.fs.code) {
    case FOR_FMT_END:
      if (Status s = check_reversion(format, unit, list)) return s;
      state.reverted = true;
      return start_next_record(unit, state);
    case FOR_FMT_SLASH: return start_next_record(unit, state);
    case FOR_FMT_COLON: return list.outlook_past_empty_items();
    case FOR_FMT_DOLLAR: suppress_line_end(unit, state); return ok;
    case FOR_FMT_T:
    case FOR_FMT_TL: tabulate(unit, format.fs); return ok;
    case FOR_FMT_TR: return move_right(unit, format.fs);
    case FOR_FMT_STRING:
      state.record_has_data = true;
      return write_text(unit, {format.literal_text, size_t(format.fs.w)});
    default: return write_value(unit, state, list);
  }
}

// The next WRITE goes on at the position reached, as far as the record can grow to it.
Status keep_record_open(lub& unit) {
  if (Status s = write_others_record(unit)) return s;
  hold_partial_record(unit);
  return unit.recl_growable ? make_room_at_position(unit, 0) : ok;
}

Status end_sequential(lub& unit, const OutputState& state, const DataList& list) {
  if (state.keeps_record) return keep_record_open(unit);
  // The format may have reverted for items that turned out to have no values.
  const bool met_empty = list.met_empty_item() || state.ends_in_empty_block;
  if (met_empty && state.reverted && !state.record_has_data) {
    unit.write_pending = unit.partial_pending = false;
    return ok;
  }
  return put_sequential_record(unit);
}

Status end_direct(lub& unit) {
  if (Status s = put_direct_record(unit)) return s;
  return update_associated_variable(unit);
}

Status end_statement(lub& unit, const OutputState& state, const DataList& list) {
  const Status status = state.file == OutputFile::sequential ? end_sequential(unit, state, list)
                        : state.file == OutputFile::direct   ? end_direct(unit)
                                                             : ok;
  if (status != ok) return status;
  return state.overflowed && !unit.has_flag(FOR_IO_QUIET_OVERFLOW) ? Status{msg::output_conversion}
                                                                   : ok;
}

}  // namespace

Status write_items(lub& unit, ItemList items) {
  auto& state = statement_state<OutputState>(unit);
  DataList list(items);
  const Status status =
      run_format(state.format, unit, list, [&] { return perform(unit, state, list); });
  if (status == list_ended) return end_statement(unit, state, list);
  if (list.ends_in_empty_block() && unit.options.std_style) state.ends_in_empty_block = true;
  return status;
}

}  // namespace tavrun
