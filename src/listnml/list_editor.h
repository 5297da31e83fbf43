// The text of the values of list-directed output, which is the same on every kind of file.
#pragma once

#include <algorithm>
#include <cstring>
#include <string_view>

#include "core/text.h"
#include "format/value_editing.h"
#include "listnml/list_items.h"
#include "units/records/output.h"

namespace tavrun {

// Room for the widest field of a number.
using FieldBuffer = char[64];

[[nodiscard]] inline Status put_texts(lub& unit, std::initializer_list<std::string_view> texts) {
  for (std::string_view text : texts) {
    if (Status s = put_text(unit, text)) return s;
  }
  return ok;
}

// Edits values during one call of a statement.
class ListEditor {
 public:
  // Asterisks in a field do not stop the statement; they set its `pending_error`.
  ListEditor(const lub& unit, bool compact, Status& pending_error)
      : fields_(list_fields(unit)),
        pending_error_(pending_error),
        quiet_(unit.has_flag(FOR_IO_QUIET_OVERFLOW)) {
    take_list_output_modes(fs_, unit, compact);
  }

  // 0 for a type that has no list-directed form.
  size_t width(const Value& value) const { return fields_.of[value.type].w; }

  // Appends the value's whole field to the record.
  [[nodiscard]] Status put_field(lub& unit, const Value& value) {
    if (Status s = make_room(unit, width(value))) return s;
    return edit(value, false, take_columns(unit, width(value)));
  }

  // Edits the value in `buffer`, and gives its text without the blanks around it.
  [[nodiscard]] Status shortest(const Value& value, FieldBuffer& buffer, std::string_view& text) {
    if (Status s = edit(value, true, buffer)) return s;
    text = without_trailing_blanks(without_leading_blanks({buffer, width(value)}));
    return ok;
  }

 private:
  Status edit(const Value& value, bool free_form, char* field) {
    set_list_output_field(fs_, fields_.of[value.type]);
    fs_.free_form = free_form;
    const Status status = for__format_value(value, fs_, field);
    if (status != msg::output_conversion) return status;
    if (!quiet_) pending_error_ = status;
    return ok;
  }

  for_fmt_state fs_ = {};
  const for_list_fields& fields_;
  Status& pending_error_;
  bool quiet_;
};

// A complex value as the two pieces between which a line may end: "  (re," and "im)".
class ComplexText {
 public:
  [[nodiscard]] Status edit(ListEditor& editor, const Value& value) {
    if (Status s = editor.shortest(value, buffers_[0], real_)) return s;
    return editor.shortest(imaginary_part(value), buffers_[1], imaginary_);
  }

  // Puts more blanks than the usual one in front, so that the value takes `columns`.
  void pad_to(size_t columns) { pad_ += columns - std::min(columns, length()); }

  // Appends the value to lines of `width` columns. `room()` tells what is left of the current one,
  // and `next_line()` moves on from it. A value is broken only if no line can hold it whole.
  [[nodiscard]] Status put(lub& unit, size_t width, auto room, auto next_line) const {
    const size_t second = imaginary_.size() + strlen(")");
    const size_t first = length() - second;
    const bool too_long = width < length() - pad_ + 1;
    if (too_long && width < std::max(first, second)) {
      return with_iostat(msg::write_error, msg::record_overflow);
    }
    if (room() < (too_long ? first : length())) {
      if (Status s = next_line()) return s;
    }
    const bool broken = room() < length();
    if (Status s = put_blanks(unit, pad_)) return s;
    if (Status s = put_texts(unit, {"(", real_, ","})) return s;
    if (Status s = broken ? next_line() : ok) return s;
    return put_texts(unit, {broken ? " " : "", imaginary_, ")"});
  }

 private:
  size_t length() const { return pad_ + real_.size() + imaginary_.size() + strlen("(,)"); }

  static Status put_blanks(lub& unit, size_t count) {
    if (Status s = make_room(unit, count)) return s;
    std::fill_n(take_columns(unit, count), count, ' ');
    return ok;
  }

  FieldBuffer buffers_[2];
  std::string_view real_;
  std::string_view imaginary_;
  size_t pad_ = 1;
};

}  // namespace tavrun
