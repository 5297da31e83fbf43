// List-directed WRITE to an internal file.
#include "listnml/list_editor.h"
#include "listnml/list_items.h"
#include "tavrun/list_io.h"
#include "units/statement/internal_file.h"

namespace tavrun {
namespace {

constexpr StatementForm form = {
    .kind = StatementKind::write,
    .keyword_rules = {"for_wint_lis", 12},
    .internal_name = "Internal List-Directed Write",
};

// Lives as long as the statement, so a value sent by a later transmit call still knows what kind
// of value came before it.
struct InternalWriteState {
  Status pending_error;
  // Logicals and complex values count as numbers here, since only the character type clears it.
  bool follows_number;  // the last value written was no string
};

size_t room_in(const lub& unit) { return unit.rec_limit - unit.buf_cursor; }
// A count of 1 means that the current record is the last, and 0 that there is none to write to,
// which write_value refuses first.
bool on_last_record(const lub& unit) { return unit.maxrec <= 1; }

// The last record is tested first, so no attempt is made to go beyond it. Either failure comes
// back as the same overflow.
Status next_record(lub& unit) {
  return !on_last_record(unit) && next_internal_record(unit) ? ok : msg::record_overflow;
}

// The standard style keeps a string apart from a number before it on the record, as it does on an
// external unit, so that a READ takes them as two values.
bool needs_separator(const lub& unit, bool follows_number) {
  return follows_number && unit.options.std_style && !unit.options.no_character_separator;
}

// At most one blank goes in front, because the two reasons for it exclude each other: one holds
// only at the start of a record, the other only behind it. In the standard style "ab" behind a
// number goes out as " ab", but behind another string as "ab".
Status write_string(lub& unit, std::string_view text, bool follows_number) {
  const bool at_start = unit.buf_cursor == unit.tab_origin;
  const bool leading_blank = (unit.options.compat_defaults || unit.options.std_style) && at_start;
  const bool separated = !at_start && needs_separator(unit, follows_number);
  return put_texts(unit, {leading_blank || separated ? " " : "", text});
}

Status write_complex(lub& unit, ListEditor& editor, const Value& value) {
  ComplexText text;
  if (Status s = text.edit(editor, value)) return s;
  return text.put(
      unit, unit.recl, [&] { return room_in(unit); }, [&] { return next_record(unit); });
}

Status write_value(lub& unit, ListEditor& editor, const Value& value, bool follows_number) {
  if (unit.maxrec == 0) return internal_file_exhausted;
  if (editor.width(value) == 0) return msg::invalid_argument;
  const bool is_string = value.type == FOR_TYPE_CHARACTER;
  // The separator is counted with the string, so that both stay on one record: behind a number, 5
  // characters need 6 columns and leave a record that has only 5.
  const size_t width =
      is_string ? value.size + needs_separator(unit, follows_number) : editor.width(value);
  // On the last record the value is tried where the cursor stands, and the call that writes it
  // decides the outcome.
  if (room_in(unit) < width && !on_last_record(unit)) {
    if (Status s = next_record(unit)) return s;
  }
  if (is_string) return write_string(unit, {value.address, value.size}, follows_number);
  if (is_complex_type(value.type)) return write_complex(unit, editor, value);
  return editor.put_field(unit, value);
}

Status write_items(lub& unit, ItemList items) {
  auto& state = statement_state<InternalWriteState>(unit);
  ListEditor editor(unit, false, state.pending_error);
  const Status status = for_each_element(unit, items, [&](const Value& value) {
    const Status written = write_value(unit, editor, value, state.follows_number);
    state.follows_number = value.type != FOR_TYPE_CHARACTER;
    return written;
  });
  // A pending error does not stop the items that follow. It is reported once they are all written,
  // and an error that ended the loop takes precedence.
  return status == ok ? state.pending_error : status;
}

}  // namespace
}  // namespace tavrun

using namespace tavrun;

int32_t for_write_int_lis(for_io_stmt_block* block, for_io_stmt_flags flags,
                          const for_item_desc* descs, const uint64_t* slots, ...) {
  const Call call = {block, FOR_UNIT_INTERNAL, flags, TAVRUN_EXTENDED_KEYWORDS(flags, slots)};
  return run_statement(call, form, [&](lub& unit) {
    ItemList items = {descs, slots};
    if (Status s = open_internal_file(unit, items, Direction::output)) return s;
    // Must come before write_items, which looks this state up.
    new_statement_state<InternalWriteState>(unit);
    return write_items(unit, items);
  });
}

int32_t for_write_int_lis_xmit(for_io_stmt_block* block, const for_item_desc* descs,
                               const uint64_t* slots) {
  // Makes no new state: the items continue with the one that the first call set up.
  return continue_statement(block, form, [&](lub& unit) {
    return write_items(unit, {descs, slots});
  });
}
