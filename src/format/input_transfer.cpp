// The transfer loop of formatted input.
#include "format/input_transfer.h"

#include "core/text.h"
#include "format/columns.h"
#include "format/field_widths.h"
#include "units/records/input.h"

namespace tavrun {
namespace {

// ---- Fields

// Every change of record inside the statement comes through here, so that what was known of the
// old record's commas is not taken for the new one's.
Status go_to_next_record(lub& unit, InputState& state) {
  state.commas = {};
  return state.next_record(unit);
}

[[gnu::noinline]] Status extend_stream_field(lub& unit, InputState& state, int64_t width) {
  const int64_t column = current_column(unit);
  const Status status = extend_stream_record(unit, column + width);
  state.commas = {};  // the record may lie elsewhere in the buffer now
  if (status != ok) return status;
  move_to_column(unit, column);
  return ok;
}

// A STREAM record ends only with its file, wherever the buffer may end.
Status bring_in_columns(lub& unit, InputState& state, int64_t width) {
  if (width <= columns_left(unit) || unit.record_type != RecordType::stream || !unit.seekable)
    return ok;
  return extend_stream_field(unit, state, width);
}

std::string_view take_characters(lub& unit, InputState& state, int64_t count) {
  const std::string_view text(unit.buf_cursor, count);
  unit.buf_cursor += count;
  state.size_count += count;
  return text;
}

Status convert(for_fmt_state field, std::string_view text, const Value& value) {
  field.w = int64_t(text.size());
  return for__cvt_value(field, text.data(), value);
}

// More zeros after a number's text than this change nothing: they are more than the digits of any
// integer or bit pattern of the value's size, and they carry an exponent, or digits without a
// point, beyond the range of any real even after the most that d (255) and a scale factor (127)
// take off.
size_t zeros_that_settle(const Value& value) { return 8 * value.size + 5500; }

// Converts `text` as if blanks followed it up to the field's width. They have to be there only
// where they count as zeros, and then only as many as can change the value: a field as wide as a
// format allows must not take memory to match.
Status convert_padded(lub& unit, const for_fmt_state& field, std::string_view text,
                      const Value& value) {
  const size_t width = field.w;
  if (edit_of(field, value) == EditKind::character) {
    if (width > value.size) text.remove_prefix(std::min(text.size(), width - value.size));
  } else if (field.blank == BlankEdit::zero && !text.empty()) {
    const size_t kept = text.size() + std::min(width - text.size(), zeros_that_settle(value));
    if (Status s = unit.text_area.reserve(kept)) return s;
    copy_blank_padded(unit.text_area.data, kept, text);
    text = {unit.text_area.data, kept};
  }
  return convert(field, text, value);
}

// The record ends before the field does.
[[gnu::noinline]] Status read_short_field(lub& unit, InputState& state, const for_fmt_state& field,
                                          const Value& value) {
  const bool pads = unit.modes.pad_yes;
  if (!pads && unit.options.std_style) {
    return unit.read_partial ? msg::end_of_record : msg::too_much_data;
  }
  const std::string_view text = take_characters(unit, state, columns_left(unit));
  if (pads) unit.pending_x += field.w - int64_t(text.size());
  if (Status s = pads ? convert_padded(unit, field, text, value) : convert(field, text, value))
    return s;
  return unit.read_partial ? Status{msg::end_of_record} : ok;
}

// Whether a comma ends a field of this descriptor early: not with A editing, nor where the comma
// is the decimal point.
bool commas_end_fields(const lub& unit, const for_fmt_state& field) {
  if (field.code == FOR_FMT_A || field.code == FOR_FMT_A_W) return false;
  return !field.decimal_comma && unit.modes.decimal != DecimalMode::comma;
}

// Searches from the cursor through the field and a stretch of the record beyond it, so that the
// fields that follow find the answer without a search of their own. The stretch is short, so a
// format that keeps tabbing back costs a bounded search a field.
[[gnu::noinline]] void search_for_comma(const lub& unit, CommaSearch& known,
                                        const char* field_end) {
  constexpr int64_t stretch = 256;
  const char* const cursor = unit.buf_cursor;
  const int64_t length =
      std::min(std::max<int64_t>(field_end - cursor, stretch), columns_left(unit));
  const char* comma = static_cast<const char*>(std::memchr(cursor, ',', length));
  known = {cursor, comma != nullptr ? comma : cursor + length, comma != nullptr};
}

// The comma that ends the field at the cursor early, if one does.
[[gnu::always_inline]] inline const char* find_comma(const lub& unit, InputState& state,
                                                     const for_fmt_state& field) {
  const char* const cursor = unit.buf_cursor;
  const char* const end = cursor + std::min(field.w, columns_left(unit));
  CommaSearch& known = state.commas;
  const bool covered =
      known.clear_to != nullptr && known.from <= cursor && cursor <= known.clear_to;
  if (!covered || (end > known.clear_to && !known.comma_at_end)) {
    search_for_comma(unit, known, end);
  }
  return end > known.clear_to ? known.clear_to : nullptr;
}

// `read(text)` converts a field of the full width; one that a comma or the record's end cuts short
// goes to for__cvt_value with the width that it has.
template <typename Read>
Status read_field(lub& unit, InputState& state, const for_fmt_state& field, const Value& value,
                  bool commas_count, Read read) {
  if (Status s = bring_in_columns(unit, state, field.w)) return s;
  if (const char* comma = commas_count ? find_comma(unit, state, field) : nullptr) {
    std::string_view text = take_characters(unit, state, comma + 1 - unit.buf_cursor);
    text.remove_suffix(1);
    return convert(field, text, value);
  }
  if (field.w > columns_left(unit)) return read_short_field(unit, state, field, value);
  return read(take_characters(unit, state, field.w).data());
}

[[gnu::noinline]] Status read_default_field(lub& unit, InputState& state, const Value& value) {
  for_fmt_state field = state.format.fs;
  if (Status s = take_default_field(field, value)) return s;
  return read_field(unit, state, field, value, commas_end_fields(unit, field),
                    [&](const char* text) { return for__cvt_value(field, text, value); });
}

// ---- Descriptors

// The repeats of a data edit descriptor, one value after another, with what the descriptor alone
// decides settled once. It leaves the walk as the transfer loop would: on a value that does not
// come, repeat_left still counts the field that waits for it.
Status read_values(lub& unit, InputState& state, DataList& list) {
  const for_fmt_state& fs = state.format.fs;
  const bool default_width = fs.w == 0 && gives_no_width(fs.code);
  const bool commas_count = commas_end_fields(unit, fs);
  FieldReader reader = {};
  for (int32_t& left = state.format.repeat_left;; --left) {
    Value value;
    if (Status s = list.take<true>(value)) return s;
    coerce_type(unit, fs, value);
    Status read;
    if (default_width) {
      read = read_default_field(unit, state, value);
    } else {
      if (reader.read == nullptr || reader.type != value.type) {
        choose_reader(reader, fs, value.type);
      }
      read = read_field(unit, state, fs, value, commas_count,
                        [&](const char* text) { return reader(text, value); });
    }
    if (read != ok || left == 1) return read;
  }
}

// Q.
Status tell_columns_left(const lub& unit, DataList& list) {
  Value value;
  if (Status s = list.take(value)) return s;
  const bool stored = store_by_type(value.address, value.type, columns_left(unit)) == ok;
  return stored ? ok : msg::format_type_mismatch;
}

// The characters replace those of the program's compiled format, for a later WRITE to use. A format
// that came as text is gone with the statement, so the unit's copy of it stays as it is.
Status read_into_string(lub& unit, InputState& state) {
  const int64_t length = state.format.fs.w;
  if (Status s = bring_in_columns(unit, state, length)) return s;
  const std::string_view text = take_characters(unit, state, std::min(length, columns_left(unit)));
  state.size_count += length - int64_t(text.size());
  if (!unit.has_flag(FOR_IO_FORMAT_IS_TEXT)) {
    copy_blank_padded(const_cast<char*>(state.format.literal_text), length, text);
  }
  return ok;
}

Status perform(lub& unit, InputState& state, DataList& list) {
  switch (state.format.fs.code) {
    case FOR_FMT_END:
      if (Status s = check_reversion(state.format, unit, list)) return s;
      if (Status s = list.outlook_past_empty_items()) return s;
      return go_to_next_record(unit, state);
    case FOR_FMT_SLASH: return go_to_next_record(unit, state);
    case FOR_FMT_COLON: return list.outlook_past_empty_items();
    case FOR_FMT_DOLLAR: return ok;
    case FOR_FMT_T:
    case FOR_FMT_TL:
    case FOR_FMT_TR: tabulate(unit, state.format.fs); return ok;
    case FOR_FMT_STRING: return read_into_string(unit, state);
    case FOR_FMT_Q: return tell_columns_left(unit, list);
    default: return read_values(unit, state, list);
  }
}

}  // namespace

Status begin_input(lub& unit, NextRecord next_record, const void* format) {
  auto& state = new_statement_state<InputState>(unit);
  state.next_record = next_record;
  take_input_modes(state.format.fs, unit);
  return start_format(state.format, unit, format);
}

Status read_items(lub& unit, ItemList items) {
  auto& state = statement_state<InputState>(unit);
  DataList list(items);
  const Status status =
      run_format(state.format, unit, list, [&] { return perform(unit, state, list); });
  if (state.size_variable != nullptr && status != paused && status != msg::end_of_file) {
    if (Status s = store_by_type(state.size_variable, state.size_type, state.size_count)) return s;
  }
  return status == list_ended ? ok : status;
}

}  // namespace tavrun
