// Namelist WRITE, to an external unit or an internal file.
#include <algorithm>
#include <charconv>
#include <cstring>
#include <utility>

#include "core/text.h"
#include "listnml/list_editor.h"
#include "listnml/namelist_group.h"
#include "listnml/namelist_lines.h"
#include "tavrun/namelist.h"
#include "units/statement/checks.h"
#include "units/statement/internal_file.h"

namespace tavrun {
namespace {

constexpr StatementForm external_form = {
    .kind = StatementKind::write,
    .keyword_rules = {"for_wseq_nml", 20},
    .implicit_open = {Access::sequential, OpenStatus::unknown, Form::formatted},
};

constexpr StatementForm internal_form = {
    .kind = StatementKind::write,
    .keyword_rules = {"for_wseq_nml", 26},
    .internal_name = "Internal NML Write or ENCODE",
};

struct Writer {
  lub& unit;
  ListEditor editor;
  NamelistLines lines;
  size_t path_length = 0;   // of the "P(2,1)%R%" in front of a component, kept in the text area
  bool entry_open = false;  // an entry has been written and no separator behind it
};

// A number between two punctuation marks.
class MarkedNumber {
 public:
  std::string_view edit(char before, int64_t number, std::string_view after) {
    text_[0] = before;
    char* const end = std::to_chars(text_ + 1, std::end(text_) - 1, number).ptr;
    return {text_, std::ranges::copy(after, end).out};
  }

 private:
  char text_[sizeof "(-9223372036854775808)"];
};

std::string_view separator(const lub& unit) { return unit.options.dos_style ? " " : ","; }

// ---- Values
//
// A value comes with its repeat count as " r*", or with an empty `repeat`. No record ends between
// the two, because input would then take the count for one of null values.

std::string_view or_blank(std::string_view repeat) { return repeat.empty() ? " " : repeat; }

Status write_number(Writer& writer, std::string_view repeat, const Value& value) {
  lub& unit = writer.unit;
  const size_t width = writer.editor.width(value);
  if (Status s = writer.lines.find_room(repeat.size() + width)) return s;
  if (repeat.empty() && !unit.has_flag(FOR_IO_COMPACT_G)) {
    return writer.editor.put_field(unit, value);
  }

  FieldBuffer buffer;
  std::string_view text;
  if (Status s = writer.editor.shortest(value, buffer, text)) return s;
  // A repeated value that starts in the first column of its field keeps the blanks behind it.
  if (!repeat.empty() && text.data() == buffer) text = {buffer, width};
  return put_texts(unit, {or_blank(repeat), text});
}

Status write_complex(Writer& writer, std::string_view repeat, const Value& value) {
  const size_t width = writer.editor.width(value);
  FieldBuffer buffer;
  std::string_view text;
  if (Status s = writer.editor.shortest(value, buffer, text)) return s;
  if (Status s = writer.lines.find_room(or_blank(repeat).size() + width + strlen("(,"))) return s;
  if (Status s = put_texts(writer.unit, {or_blank(repeat), "(", text, ","})) return s;

  if (Status s = writer.editor.shortest(imaginary_part(value), buffer, text)) return s;
  if (Status s = writer.lines.find_room(std::max(width, text.size() + strlen(")")))) return s;
  return put_texts(writer.unit, {text, ")"});
}

// Empty when strings have none.
std::string_view delimiter_of(const lub& unit) {
  if (!unit.options.std_style) return "'";
  return {&unit.modes.delim, unit.modes.delim != '\0' ? 1U : 0U};
}

// In an internal file a string lies within one record, whose padding would else be a part of it.
Status write_string(Writer& writer, std::string_view lead, std::string_view text) {
  NamelistLines& lines = writer.lines;
  const std::string_view delimiter = delimiter_of(writer.unit);
  size_t unbroken = lead.size() + delimiter.size();
  if (writer.unit.is_internal()) {
    unbroken += text.size() + (delimiter.empty() ? 0 : std::ranges::count(text, delimiter[0]) + 1);
  }
  if (Status s = lines.find_room(unbroken)) return s;
  if (Status s = put_texts(writer.unit, {lead, delimiter})) return s;

  for (size_t at = 0; !delimiter.empty() && (at = text.find(delimiter)) != text.npos;) {
    const char doubled[] = {text[at], text[at]};
    if (Status s = lines.put_in_string({text.data(), at}, false)) return s;
    if (Status s = lines.put_in_string({doubled, sizeof doubled}, true)) return s;
    text.remove_prefix(at + 1);
  }
  if (Status s = lines.put_in_string(text, false)) return s;
  return lines.put_in_string(delimiter, true);
}

Status write_value(Writer& writer, size_t count, const Value& value) {
  MarkedNumber number;
  const std::string_view repeat = count > 1 ? number.edit(' ', int64_t(count), "*") : "";
  if (value.type == FOR_TYPE_CHARACTER) {
    return write_string(writer, or_blank(repeat), {value.address, value.size});
  }
  if (writer.editor.width(value) == 0) return msg::invalid_argument;
  return is_complex_type(value.type) ? write_complex(writer, repeat, value)
                                     : write_number(writer, repeat, value);
}

// Strings without delimiters follow one another with nothing between them.
Status write_bare_strings(Writer& writer, const for_item_info& storage) {
  std::string_view lead = " ";
  for (ValueWalk walk(storage); walk.left() != 0; lead = "") {
    if (Status s = write_string(writer, lead, {walk.next(), storage.element_size})) return s;
  }
  return ok;
}

// Elements are equal when their bytes are, so that the sign of a zero is kept.
Status write_values(Writer& writer, const Member& member) {
  const for_item_info& storage = member.storage;
  if (storage.type == FOR_TYPE_CHARACTER && delimiter_of(writer.unit).empty()) {
    return write_bare_strings(writer, storage);
  }
  ValueWalk walk(storage);
  const bool complex = is_complex_type(storage.type);
  if (walk.left() <= size_t{complex}) return ok;

  Value run = {next_element(walk, complex), storage.element_size, storage.type};
  size_t count = 1;
  while (walk.left() > size_t{complex}) {
    char* const next = next_element(walk, complex);
    if (member.is_array() && std::memcmp(next, run.address, member.element_size()) == 0) {
      ++count;
      continue;
    }
    if (Status s = write_value(writer, std::exchange(count, 1), run)) return s;
    if (Status s = writer.lines.put(separator(writer.unit))) return s;
    run.address = next;
  }
  return write_value(writer, count, run);
}

// ---- Names

void copy_name(const lub& unit, std::string_view name, char* into) {
  const bool keep_case = unit.has_flag(FOR_IO_NML_KEEP_CASE);
  std::ranges::transform(name, into, [=](char c) { return keep_case ? c : to_upper(c); });
}

Status extend_path(Writer& writer, std::string_view text) {
  WorkArea& path = writer.unit.text_area;
  if (Status s = path.reserve(writer.path_length + text.size())) return s;
  copy_name(writer.unit, text, path.data + writer.path_length);
  writer.path_length += text.size();
  return ok;
}

// Adds the name of the structure that comes `ordinal` places behind the member's first.
Status extend_path(Writer& writer, const Member& member, size_t ordinal) {
  if (Status s = extend_path(writer, member.name)) return s;
  char mark = '(';
  for (const Dimension& dimension : std::span(member.storage.dims, member.storage.rank)) {
    MarkedNumber number;
    const int64_t subscript = dimension.lower + int64_t(ordinal % dimension.extent());
    if (Status s = extend_path(writer, number.edit(mark, subscript, ""))) return s;
    ordinal /= dimension.extent();
    mark = ',';
  }
  return extend_path(writer, member.is_array() ? ")%" : "%");
}

// A record may end behind each "%" and ")".
Status write_path(Writer& writer) {
  for (std::string_view rest(writer.unit.text_area.data, writer.path_length); !rest.empty();) {
    const std::string_view piece(rest.data(), rest.find_first_of("%)") + 1);
    if (Status s = writer.lines.require_room(piece.size())) return s;
    if (Status s = put_text(writer.unit, piece)) return s;
    rest.remove_prefix(piece.size());
  }
  return ok;
}

// There is room for it. On an external unit it stands at a tab stop of the name.
void write_equals_sign(Writer& writer, size_t name_length) {
  constexpr size_t tab_width = 8;
  const size_t wanted = writer.unit.is_internal() ? 0 : tab_width - name_length % tab_width;
  const size_t blanks = std::min(wanted, writer.lines.room() - 1);
  *std::fill_n(take_columns(writer.unit, blanks + 1), blanks, ' ') = '=';
}

// ---- Entries

Status write_entry(Writer& writer, const Member& member) {
  lub& unit = writer.unit;
  writer.entry_open = true;
  if (Status s = write_path(writer)) return s;
  if (Status s = writer.lines.require_room(member.name.size() + strlen("="))) return s;
  copy_name(unit, member.name, take_columns(unit, member.name.size()));
  if (unit.has_flag(FOR_IO_NML_NAMES_ONLY)) return ok;
  write_equals_sign(writer, member.name.size());
  return write_values(writer, member);
}

// A second separator behind an entry would stand for a null value.
Status close_entry(Writer& writer, std::string_view mark) {
  if (!std::exchange(writer.entry_open, false)) return ok;
  if (Status s = writer.lines.put(mark)) return s;
  return writer.lines.end_entry();
}

Status write_members(Writer& writer, ItemList members, ptrdiff_t offset);

// NOLINTNEXTLINE(misc-no-recursion): as deep as the program's types are nested
Status write_structures(Writer& writer, const Member& member, ptrdiff_t offset) {
  const size_t outer_path = writer.path_length;
  ValueWalk walk(member.storage);
  for (size_t ordinal = 0; walk.left() != 0; ++ordinal) {
    const ptrdiff_t from_first = walk.next() - member.storage.address;
    if (Status s = close_entry(writer, ",")) return s;
    if (Status s = extend_path(writer, member, ordinal)) return s;
    if (Status s = write_members(writer, member.components, offset + from_first)) return s;
    writer.path_length = outer_path;
  }
  return ok;
}

// The members lie `offset` bytes from where the list has them.
// NOLINTNEXTLINE(misc-no-recursion)
Status write_members(Writer& writer, ItemList members, ptrdiff_t offset) {
  const bool are_components = writer.path_length != 0;
  while (has_members(members)) {
    if (Status s = close_entry(writer, are_components ? "," : separator(writer.unit))) return s;
    Member member;
    if (Status s = take_member(members, member)) return s;
    const bool may_be_left_out = member.is_structure() || (writer.unit.options.std_style &&
                                                           (member.is_array() || are_components));
    if (may_be_left_out && member.has_no_bytes()) continue;

    if (member.is_structure()) {
      if (Status s = write_structures(writer, member, offset)) return s;
    } else {
      member.storage.address += offset;
      if (Status s = write_entry(writer, member)) return s;
    }
  }
  return ok;
}

// ---- The statement

Status write_group_name(Writer& writer, std::string_view name) {
  lub& unit = writer.unit;
  const std::string_view marker = unit.options.std_style ? "&" : "$";
  if (Status s = writer.lines.require_room(marker.size() + name.size())) return s;
  if (Status s = put_text(unit, marker)) return s;
  copy_name(unit, name, take_columns(unit, name.size()));
  if (Status s = unit.is_internal() ? writer.lines.put(" ") : ok) return s;
  return writer.lines.end_entry();
}

Status write_group_end(Writer& writer) {
  lub& unit = writer.unit;
  const bool keep_case = unit.has_flag(FOR_IO_NML_KEEP_CASE);
  const std::string_view marker = unit.options.std_style ? "/" : keep_case ? "$end" : "$END";
  if (Status s = unit.is_internal() ? ok : close_entry(writer, "")) return s;
  if (Status s = writer.lines.require_room(marker.size())) return s;
  if (Status s = put_text(unit, marker)) return s;
  return unit.is_internal() ? ok : end_text_record(unit);
}

Status begin_internal_write(lub& unit, ItemList& items) {
  if (Status s = open_internal_file(unit, items, Direction::output)) return s;
  unit.file_name = unit.int_file.type == FOR_TYPE_INTEGER1 ? "NML ENCODE" : "Internal NML Write";
  return unit.maxrec == 0 ? Status{msg::too_many_records} : ok;
}

Status begin_external_write(lub& unit, NamelistLines& lines) {
  if (Status s = require_writable(unit)) return s;
  if (unit.acc_direct) return msg::sequential_on_direct;
  if (Status s = require_formatted(unit)) return s;
  if (Status s = seek_to_requested_position(unit, msg::write_error)) return s;
  return lines.begin();
}

Status write_group(lub& unit, ItemList items) {
  Status pending_error = ok;
  Writer writer = {unit, ListEditor(unit, unit.has_flag(FOR_IO_COMPACT_G), pending_error),
                   NamelistLines(unit)};
  if (Status s = unit.is_internal() ? begin_internal_write(unit, items)
                                    : begin_external_write(unit, writer.lines)) {
    return s;
  }
  std::string_view name;
  if (Status s = take_name(items, name)) return s;
  if (Status s = write_group_name(writer, name)) return s;
  if (Status s = write_members(writer, items, 0)) return s;
  if (Status s = write_group_end(writer)) return s;
  return pending_error;
}

int32_t run_write(const Call& call, ItemList items) {
  return run_statement(call, call.unit == FOR_UNIT_INTERNAL ? internal_form : external_form,
                       [&](lub& unit) { return write_group(unit, items); });
}

}  // namespace
}  // namespace tavrun

using namespace tavrun;

int32_t for_write_seq_nml(for_io_stmt_block* block, int32_t number, for_io_stmt_flags flags,
                          const for_item_desc* descs, const uint64_t* slots, ...) {
  return run_write({block, number, flags, TAVRUN_EXTENDED_KEYWORDS(flags, slots)}, {descs, slots});
}

int32_t for_write_int_nml(for_io_stmt_block* block, for_io_stmt_flags flags,
                          const for_item_desc* descs, const uint64_t* slots, ...) {
  return run_write({block, FOR_UNIT_INTERNAL, flags, TAVRUN_EXTENDED_KEYWORDS(flags, slots)},
                   {descs, slots});
}
