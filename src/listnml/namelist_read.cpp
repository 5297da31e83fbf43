// Namelist READ, from an external unit or an internal file: the grammar of a group.
#include <algorithm>
#include <utility>

#include "listnml/namelist_conversion.h"
#include "listnml/namelist_group.h"
#include "listnml/namelist_lexer.h"
#include "listnml/namelist_target.h"
#include "tavrun/namelist.h"
#include "units/records/output.h"
#include "units/statement/checks.h"
#include "units/statement/frame.h"
#include "units/statement/internal_file.h"

namespace tavrun {
namespace {

using Class = nml_token_class;

constexpr StatementForm external_form = {
    .kind = StatementKind::namelist_read,
    .keyword_rules = {"for_rseq_nml", 22},
    .implicit_open = {Access::sequential, OpenStatus::old, Form::formatted},
};

constexpr StatementForm internal_form = {
    .kind = StatementKind::namelist_read,
    .keyword_rules = {"for_rseq_nml", 28},
    .internal_name = "Internal Formatted NML Read",
};

// What the steps of one READ share. The token's texts last only until the lexer is called again,
// so a name has to be looked up before anything more is scanned.
struct Reader {
  lub& unit;
  ItemList group;  // from the group's name on
  ItemList variables;
  nml_target target;
  nml_token token;
};

// ---- References

Status read_subscripts(Reader& reader) {
  // The count is not compared with the variable's rank here; select_elements refuses a count that
  // differs from it.
  Range subscripts[FOR_MAX_ITEM_RANK];
  size_t count = 0;
  if (Status s = scan_subscripts(reader.unit, subscripts, count)) return s;
  return reader.target.select_elements({subscripts, count});
}

Status read_substring(Reader& reader) {
  Range range;
  if (Status s = scan_substring(reader.unit, range)) return s;
  return reader.target.select_substring(range);
}

// The subscripts and the substring that may follow a name, and the mark behind them.
Status read_parentheses(Reader& reader, char& mark) {
  // The first "(" means subscripts for an array or a structure, but a substring for a scalar. In
  // "C(2)(1:3)=" with an array C, the mark behind the subscripts is a second "(", which opens the
  // substring; in "S(1:3)=" with a scalar S, the first one does.
  if (Status s = scan_reference_mark(reader.unit, mark)) return s;
  const Member& member = reader.target.member();
  if (mark == '(' && (member.is_array() || member.is_structure())) {
    if (Status s = read_subscripts(reader)) return s;
    if (Status s = scan_reference_mark(reader.unit, mark)) return s;
  }
  if (mark != '(') return ok;
  if (Status s = read_substring(reader)) return s;
  return scan_reference_mark(reader.unit, mark);
}

// From the variable's name, which is the token, to the equals sign. Components are separated by
// "%" throughout or by "." throughout.
Status read_reference(Reader& reader) {
  nml_target& target = reader.target;
  if (Status s = target.select_variable(reader.variables, reader.token.text)) return s;
  // The separator is the mark of the round before, and 0 in the first. "A%B.C" fails in the second
  // round, where "." meets the "%" kept from the first.
  for (char mark = 0, separator = 0;; separator = mark) {
    if (Status s = read_parentheses(reader, mark)) return s;
    if (mark == '=') return ok;
    const bool mixed = separator != 0 && mark != separator;
    if (mixed || !target.has_components()) return msg::namelist_syntax;
    if (Status s = scan_name(reader.unit, reader.token)) return s;
    if (reader.token.kind != Class::name) return msg::namelist_syntax;
    if (Status s = target.select_component(reader.token.text)) return s;
  }
}

// ---- Values

Status assign_value(Reader& reader) {
  const nml_token& token = reader.token;
  // A value without a count has repeat 0 and is stored once. "3*5" stores 5 in three elements,
  // while "3*" steps past three and leaves them as they were.
  for (uint64_t left = std::max<uint64_t>(token.repeat, 1); left != 0; --left) {
    Value element;
    if (Status s = reader.target.element(element)) return s;
    if (Status s = token.kind == Class::nulls ? ok : do_nml_copy(reader.unit, token, element)) {
      return s;
    }
    if (Status s = reader.target.step()) return s;
  }
  return ok;
}

bool ends_values(Class kind) {
  return kind == Class::name || kind == Class::group_end || kind == Class::list_names ||
         kind == Class::list_values;
}

// Assigns the values behind an equals sign, and leaves the token that follows them. A comma that
// ends no value is a null value; only a scalar minds a spare one.
Status read_values(Reader& reader) {
  nml_target& target = reader.target;
  const nml_token& token = reader.token;
  // This must be asked before start(), which may descend from a structure to its components, so
  // that the current member is no longer the one that was named.
  const bool scalar = target.names_scalar();
  const bool takes_repeat = !scalar || target.names_component();
  if (Status s = target.start()) return s;

  // Set while a value still waits for its comma. In "A = 1,,3" the first comma only clears it, the
  // second finds it clear and skips an element, and 3 goes to the third.
  bool comma_due = false;
  for (bool first = true;; first = false) {
    // The type is asked for in each round, since a step can lead to a component of another type.
    if (Status s = for__nml_lex(reader.unit, target.member().storage.type, reader.token)) return s;
    if (ends_values(token.kind)) {
      // "A = /" is accepted and changes nothing, but a name or a listing request directly behind
      // the equals sign is an error.
      return first && token.kind != Class::group_end ? Status{msg::namelist_syntax} : ok;
    }
    if (token.kind != Class::comma) {
      // Any written count is refused for a plain scalar, even the 1 of "1*5". A scalar component
      // passes here.
      if (token.repeat != 0 && !takes_repeat) return msg::namelist_too_many_values;
      if (Status s = assign_value(reader)) return s;
      comma_due = true;
    } else if (!std::exchange(comma_due, false)) {
      if (scalar && !first) return msg::namelist_too_many_values;
      if (Status s = target.step()) return s;
    }
  }
}

// ---- The group

// A failure of the listing is reported as one of the READ.
Status list_group(const Reader& reader) {
  // This call passes no keyword arguments, so the flag that announces them must go. The names-only
  // flag is cleared too, and comes back below only for "?".
  constexpr for_io_stmt_flags not_passed_on =
      FOR_IO_EXTENDED_KEYWORDS | FOR_IO_NML_NAMES_ONLY | FOR_IO_TAKES_END;
  const for_io_stmt_flags flags =
      (reader.unit.stmt_flags & ~not_passed_on) | FOR_IO_TAKES_ERRORS | FOR_IO_NML_LISTING |
      (reader.token.kind == Class::list_names ? FOR_IO_NML_NAMES_ONLY : 0);
  for_io_stmt_block block = {};
  return for_write_seq_nml(&block, FOR_UNIT_TYPE, flags, reader.group.descs, reader.group.slots);
}

Status find_group(Reader& reader, std::string_view name) {
  // Groups of other names are passed over, and a listing does not end the search. Without a match
  // it goes on until a scan fails, as at the end of the file.
  for (;;) {
    if (Status s = scan_outside_group(reader.unit, reader.token)) return s;
    if (reader.token.kind != Class::name) {
      if (Status s = list_group(reader)) return s;
    } else if (is_same_name(reader.unit, reader.token.text, name)) {
      return ok;
    }
  }
}

Status read_assignments(Reader& reader) {
  for (;;) {
    if (Status s = scan_name(reader.unit, reader.token)) return s;
    // read_values has already fetched the token behind the values. In "A=1 B=2 /" it stops at B,
    // which the next round uses directly; scanning again here would lose that name.
    while (reader.token.kind == Class::name) {
      if (Status s = read_reference(reader)) return s;
      if (Status s = read_values(reader)) return s;
    }
    if (reader.token.kind == Class::group_end) return ok;
    if (Status s = list_group(reader)) return s;
  }
}

Status begin_read(lub& unit, ItemList& items) {
  if (unit.is_internal()) {
    // This comes before the Reader copies the list, because open_internal_file gets the items by
    // reference and may advance them.
    if (Status s = open_internal_file(unit, items, Direction::input)) return s;
    if (unit.int_file.type == FOR_TYPE_INTEGER1) unit.file_name = "NML DECODE";
  } else {
    if (unit.acc_direct) return msg::sequential_on_direct;
    if (Status s = require_formatted(unit)) return s;
    if (Status s = seek_to_requested_position(unit, msg::read_error)) return s;
  }
  return begin_namelist_input(unit);
}

Status read_group(lub& unit, ItemList items) {
  if (Status s = begin_read(unit, items)) return s;
  // Both lists start at the group's name. take_name then moves only `variables` past it, so
  // `group` still has the name that a listing needs.
  Reader reader = {unit, items, items, nml_target(unit), {}};
  std::string_view name;
  if (Status s = take_name(reader.variables, name)) return s;
  if (Status s = find_group(reader, name)) return s;
  return read_assignments(reader);
}

int32_t run_read(const Call& call, ItemList items) {
  return run_statement(call, call.unit == FOR_UNIT_INTERNAL ? internal_form : external_form,
                       [&](lub& unit) { return read_group(unit, items); });
}

}  // namespace
}  // namespace tavrun

using namespace tavrun;

int32_t for_read_seq_nml(for_io_stmt_block* block, int32_t number, for_io_stmt_flags flags,
                         const for_item_desc* descs, const uint64_t* slots, ...) {
  return run_read({block, number, flags, TAVRUN_EXTENDED_KEYWORDS(flags, slots)}, {descs, slots});
}

// There is no unit number to pass: FOR_UNIT_INTERNAL selects internal_form, and begin_read opens
// the internal file from the items.
int32_t for_read_int_nml(for_io_stmt_block* block, for_io_stmt_flags flags,
                         const for_item_desc* descs, const uint64_t* slots, ...) {
  return run_read({block, FOR_UNIT_INTERNAL, flags, TAVRUN_EXTENDED_KEYWORDS(flags, slots)},
                  {descs, slots});
}
