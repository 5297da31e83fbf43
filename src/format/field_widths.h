// What a data edit descriptor leaves to the value that it meets: the width of the field, and the
// type as which the value is edited.
#pragma once

#include <string_view>

#include "format/edit_kinds.h"

namespace tavrun {

constexpr bool gives_no_width(for_fmt_code code) { return edits[code].gives_no_width(); }

// Whether w as given is the width of the field; otherwise the value fits the field to itself.
// B, O and Z widen a field of w columns to the m digits that they show.
constexpr bool has_given_width(const for_fmt_state& fs) {
  return fs.w > fs.d || (fs.w != 0 && edits[fs.code].kind != EditKind::bits);
}

inline EditKind edit_of(const for_fmt_state& fs, const Value& value) {
  const EditKind kind = edits[fs.code].kind;
  return kind == EditKind::general ? natural_edit(value.type) : kind;
}

// Lets an integer pass for a real, or a real for an integer, if the statement allows that.
inline void coerce_type(const lub& unit, const for_fmt_state& fs, Value& value) {
  if (!unit.has_flag(FOR_IO_COERCE_TYPES)) return;
  const for_type_map* map = for__coerce_data_types.of[fs.code];
  if (map != nullptr && map->of[value.type] != 0) value.type = map->of[value.type];
}

// Gives `field` the default w of the value's type, and for a real its d and e too. Fails with
// msg::format_type_mismatch.
[[nodiscard]] Status take_default_field(for_fmt_state& field, const Value& value);

// Edits a real in the default field that take_default_field gave it, and leaves the field in
// `text`; a value too wide for it gets just the columns that it needs instead. The results are
// those of for__format_value, and msg::out_of_memory.
[[nodiscard]] Status edit_default_real(const for_fmt_state& field, const Value& value,
                                       WorkArea& scratch, std::string_view& text);

// Whether the descriptor asks for no more columns than this value needs.
bool has_minimal_width(const for_fmt_state& fs, const Value& value);

// The number of those columns where it is known without editing: for a signed integer that shows at
// least one digit. Otherwise 0.
int64_t known_minimal_width(const for_fmt_state& fs, const Value& value);

// Edits such a value in `scratch` and leaves its characters in `text`. The results are those of
// for__format_value, and msg::out_of_memory.
[[nodiscard]] Status edit_minimal_width(const for_fmt_state& fs, const Value& value,
                                        WorkArea& scratch, std::string_view& text);

}  // namespace tavrun
