// The scanner of list-directed input.
#include "listnml/list_scanner.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "core/text.h"
#include "listnml/list_conversion.h"
#include "listnml/list_items.h"
#include "listnml/scanning.h"
#include "tavrun/list_io.h"
#include "units/statement/internal_file.h"

namespace tavrun {
namespace {

// ---- Characters

constexpr bool ends_number(char c) { return is_one_of(c, ' ', '\t', ',', '/', ')'); }

char decimal_symbol(const lub& unit) {
  return unit.modes.decimal == DecimalMode::comma ? ',' : '.';
}

bool is_blank(const lub& unit, char c) {
  return is_one_of(c, ' ', '\t', '\n') || (c == '\r' && !unit.is_internal());
}

// Answers whether there were any.
bool pass_digits(lub& unit) {
  char* const start = std::exchange(unit.buf_cursor, past_digits(unit));
  return unit.buf_cursor != start;
}

// ---- Records

Status next_record(lub& unit) {
  if (!unit.is_internal()) return read_record_of_values(unit);
  return next_internal_record(unit) ? ok : internal_file_exhausted;
}

// A record of an internal file whose second byte is a NUL has never been given any text.
Status next_record_with_text(lub& unit) {
  if (Status s = next_record(unit)) return s;
  return unit.is_internal() && peek(unit, 1) == '\0' ? internal_file_exhausted : ok;
}

// Brings the cursor to a character that is no blank, in this record or a later one.
Status for__ignore_space(lub& unit) {
  for (;;) {
    unit.buf_cursor = NonBlanks(unit.buf_cursor, unit.rec_limit).next();
    if (at_record_end(unit)) {
      if (Status s = next_record_with_text(unit)) return s;
    } else if (*unit.buf_cursor > ' ' || !is_blank(unit, *unit.buf_cursor)) {
      return ok;
    } else {
      ++unit.buf_cursor;
    }
  }
}

Status expect(lub& unit, char punctuation) {
  if (Status s = for__ignore_space(unit)) return s;
  return take(unit, punctuation) ? ok : msg::list_syntax;
}

// ---- Strings and logicals

// The cursor is at the opening delimiter. The end of a record adds nothing to the string.
Status scan_delimited_string(lub& unit, Token& token) {
  if (Status s = unit.text_area.reserve(FOR_LIST_MAX_STRING)) return s;
  const char delimiter = *unit.buf_cursor++;
  size_t length = 0;
  for (;;) {
    if (at_record_end(unit) || (unit.is_internal() && is_one_of(*unit.buf_cursor, '\n', '\0'))) {
      if (next_record(unit) != ok) return msg::list_syntax;
      continue;
    }
    const char c = *unit.buf_cursor++;
    if (c == delimiter && !take(unit, delimiter)) break;
    if (length == FOR_LIST_MAX_STRING) return msg::list_syntax;
    unit.text_area.data[length++] = c;
  }
  token = {TokenKind::string, {unit.text_area.data, length}};
  return ok;
}

Status scan_undelimited_string(lub& unit, Token& token) {
  const char* const start = unit.buf_cursor;
  pass_until(unit, [](char c) { return is_one_of(c, ' ', '\t', '\n', '\0', ',', '/'); });
  token = {TokenKind::string, text_from(start, unit)};
  return token.text.size() <= FOR_LIST_MAX_STRING ? ok : msg::list_syntax;
}

Status scan_logical(lub& unit, Token& token) {
  take(unit, '.');
  token = {TokenKind::logical, {unit.buf_cursor, 1}};
  pass_until(unit, [](char c) { return ends_number(c) || c == '\n'; });
  return ok;
}

// ---- Numbers

// Infinity or NaN, as far as the first letter tells; the conversion looks at the rest.
void pass_word(lub& unit) {
  const bool nan = to_upper(*unit.buf_cursor) == 'N';
  pass_until(unit, [nan](char c) { return ends_number(c) || (nan && c == '('); });
  if (pass_parenthesis(unit)) pass_until(unit, ends_number);
}

// Takes the text up to a separator or an asterisk. It refuses only what no number can contain, and
// leaves the order of the pieces to the conversion. The cursor is at a character.
Status scan_number(lub& unit, Token& token) {
  const char point = decimal_symbol(unit);
  const char* const start = unit.buf_cursor;
  char* next = unit.buf_cursor;
  bool after_sign = is_sign(*next);
  next += after_sign;
  const char* const first_after_sign = next;
  bool has_point = false, has_exponent = false, needs_digit = true;

  for (NonDigits marks(next, unit.rec_limit);; ++next) {
    char* const digits = std::exchange(next, marks.next());
    if (next != digits) needs_digit = after_sign = false;
    const char c = next != unit.rec_limit ? *next : ' ';
    if (c == point && !has_point) {
      has_point = true;
    } else if (ends_number(c) || c == '*') {
      unit.buf_cursor = next;
      break;
    } else if (is_exponent_letter(c) && !has_exponent && !needs_digit) {
      has_exponent = true;
    } else if (is_sign(c) && !after_sign) {
      needs_digit = after_sign = true;
    } else if (next == first_after_sign && is_one_of(to_upper(c), 'I', 'N')) {
      unit.buf_cursor = next;
      pass_word(unit);
      needs_digit = false;
      break;
    } else {
      return msg::list_syntax;
    }
  }
  token = {has_point || has_exponent ? TokenKind::number : TokenKind::whole,
           text_from(start, unit)};
  return needs_digit ? Status{msg::list_syntax} : ok;
}

// Passes as much of the upper-case `word` as stands at the cursor, in either case.
void pass_start_of(lub& unit, std::string_view word) {
  while (!word.empty() && take(unit, [&](char c) { return to_upper(c) == word.front(); })) {
    word.remove_prefix(1);
  }
}

// An imaginary part that no item takes has a digit before its decimal symbol and no sign in its
// exponent.
Status pass_unwanted_number(lub& unit) {
  take(unit, is_sign);
  const char first = to_upper(peek(unit));
  if (is_one_of(first, 'I', 'N')) {
    pass_start_of(unit, first == 'I' ? "INFINITY" : "NAN");
    return ok;
  }
  if (!pass_digits(unit)) return msg::list_syntax;
  if (take(unit, decimal_symbol(unit))) pass_digits(unit);
  if (take(unit, is_exponent_letter)) pass_digits(unit);
  return ok;
}

// ---- Values

bool starts_repeat_count(const lub& unit) {
  const ptrdiff_t digits = past_digits(unit) - unit.buf_cursor;
  return digits != 0 && peek(unit, digits) == '*';
}

// A string, a logical or a number, of which the cursor is at the first character.
Status scan_constant(lub& unit, int type, Token& token) {
  const char first = *unit.buf_cursor;
  if (is_quote(first)) return scan_delimited_string(unit, token);
  if (first == '.' && is_truth_letter(peek(unit, 1))) return scan_logical(unit, token);

  // In an internal file it is a matter of syntax that logicals and numbers do not mix.
  const bool strict = unit.has_flag(FOR_IO_STRICT_LOGICALS) && unit.is_internal();
  if (is_truth_letter(first) && (!strict || is_logical_type(type))) {
    return scan_logical(unit, token);
  }
  if (strict && is_logical_type(type) && first != '.' && !starts_repeat_count(unit)) {
    return msg::list_syntax;
  }
  return scan_number(unit, token);
}

// Makes `text` outlast the record that it lies in.
Status keep_for_repeats(const lis_field_state& state, std::string_view& text, WorkArea& area) {
  if (state.repeat_count <= 0) return ok;
  if (Status s = area.reserve(text.size())) return s;
  std::memcpy(area.data, text.data(), text.size());
  text = {area.data, text.size()};
  return ok;
}

Status scan_complex_part(lub& unit, const lis_field_state& state, Token& part, WorkArea& area) {
  if (Status s = for__ignore_space(unit)) return s;
  if (Status s = scan_constant(unit, FOR_TYPE_COMPLEX, part)) return s;
  if (!part.is_number()) return msg::input_conversion;
  return peek(unit) == '*' ? msg::list_syntax : keep_for_repeats(state, part.text, area);
}

// What stands at the cursor, where there is no blank and no comma. With `counted` false it may be
// the number of a repeat count.
Status scan_value(lub& unit, lis_field_state& state, int type, bool counted) {
  const char first = *unit.buf_cursor;
  if (first == '/') {
    state.value.kind = TokenKind::slash;
    return ok;
  }
  if (type == FOR_TYPE_CHARACTER && unit.options.std_style && !is_quote(first) &&
      (counted || !starts_repeat_count(unit))) {
    return scan_undelimited_string(unit, state.value);
  }
  if (first != '(') return scan_constant(unit, type, state.value);

  if (state.complex != ComplexScan::outside) return msg::list_syntax;
  state.complex = ComplexScan::after_real_part;
  ++unit.buf_cursor;
  return scan_complex_part(unit, state, state.value, unit.text_area);
}

bool is_repeat_count(const lub& unit, const Token& token) {
  return peek(unit) == '*' && token.is_number();
}

// The token is r of r* or r*c, and the cursor is at the asterisk.
Status scan_repeated_value(lub& unit, lis_field_state& state, int type) {
  int32_t count = 0;
  const Value variable = {reinterpret_cast<char*>(&count), sizeof count, FOR_TYPE_INTEGER4};
  if (Status s = assign_token(unit, {TokenKind::whole, state.value.text}, variable)) return s;
  state.repeat_count = int64_t{count} - 1;

  ++unit.buf_cursor;
  if (at_record_end(unit) || take(unit, [](char c) { return is_one_of(c, ' ', '\t', ','); })) {
    state.value.kind = TokenKind::null;
    return ok;
  }
  if (Status s = for__ignore_space(unit)) return s;
  if (Status s = scan_value(unit, state, type, true)) return s;
  return is_repeat_count(unit, state.value) ? Status{msg::list_syntax} : ok;
}

// Brings the cursor to the first character of the next value, or finds that a comma stands for a
// null one.
Status pass_separators(lub& unit, lis_field_state& state, bool& null) {
  if (state.complex == ComplexScan::after_imaginary_part) {
    if (Status s = expect(unit, ')')) return s;
    state.complex = ComplexScan::outside;
    state.comma_due = true;
  }
  state.imaginary = {};

  for (;;) {
    if (Status s = for__ignore_space(unit)) return s;
    if (*unit.buf_cursor != ',') return ok;
    const bool separates = std::exchange(state.comma_due, false) &&
                           !(unit.is_internal() && unit.buf_cursor[-1] == '\n');
    ++unit.buf_cursor;
    if (!separates) {
      state.value.kind = TokenKind::null;
      null = true;
      return ok;
    }
  }
}

// A number that ends in its decimal comma counts as followed by a separator, as r*, is.
void note_value_end(const lub& unit, lis_field_state& state) {
  state.comma_due = unit.buf_cursor == unit.buf_base || unit.buf_cursor[-1] != ',';
}

Status scan_found_value(lub& unit, lis_field_state& state, int type) {
  if (Status s = scan_value(unit, state, type, false)) return s;
  if (is_repeat_count(unit, state.value)) {
    if (Status s = scan_repeated_value(unit, state, type)) return s;
  }
  note_value_end(unit, state);
  return ok;
}

// The sizes of the variables that take plain numbers, each a constant, so that a move copies it.
void copy_plain_value(const Value& variable, const char* bits) {
  switch (variable.size) {
    case 1: std::memcpy(variable.address, bits, 1); return;
    case 2: std::memcpy(variable.address, bits, 2); return;
    case 4: std::memcpy(variable.address, bits, 4); return;
    case 8: std::memcpy(variable.address, bits, 8); return;
    default: std::memcpy(variable.address, bits, 16); return;
  }
}

// Whether the character at `end` ends the number from `start` as it ends the token that
// scan_number() takes. Under DECIMAL='COMMA' the first comma of a number is its decimal comma, so
// only a later one ends it.
bool ends_plain_number(const lub& unit, const char* start, const char* end) {
  if (end == unit.rec_limit) return true;
  if (*end == ',' && unit.modes.decimal == DecimalMode::comma) {
    return std::find(start, end, ',') != end;
  }
  return is_one_of(*end, ' ', '\t', ',', '/');
}

// Reads a plain number in the pass that finds its end. The variable is left alone until that end
// is known to be the token's, since anything else is the general scan's to judge.
bool read_plain_value(lub& unit, const Value& variable, Status& status) {
  alignas(16) char bits[sizeof(__float128)];  // the widest variable that takes a plain number
  const char* const end = read_plain_number(unit, unit.buf_cursor, variable, bits, status);
  if (end == nullptr || !ends_plain_number(unit, unit.buf_cursor, end)) return false;
  copy_plain_value(variable, bits);
  unit.buf_cursor = const_cast<char*>(end);
  return true;
}

}  // namespace

void resume_scan(const lub& unit, lis_field_state& state) {
  const char* end = unit.buf_cursor;
  while (end != unit.buf_base && is_blank(unit, end[-1])) --end;
  state.comma_due = end == unit.buf_base || end[-1] != ',';
}

Status find_field(lub& unit, lis_field_state& state, int type) {
  bool null = false;
  if (Status s = pass_separators(unit, state, null)) return s;
  return null ? ok : scan_found_value(unit, state, type);
}

Status find_or_read_number(lub& unit, lis_field_state& state, const Value& variable, bool& read) {
  bool null = false;
  if (Status s = pass_separators(unit, state, null)) return s;
  if (null) return ok;
  Status status = ok;
  read = read_plain_value(unit, variable, status);
  if (!read) return scan_found_value(unit, state, variable.type);
  state.value = {TokenKind::number, {}};
  note_value_end(unit, state);
  return status;
}

Status find_imaginary_part(lub& unit, lis_field_state& state) {
  if (Status s = expect(unit, ',')) return s;
  Token part;
  if (Status s = scan_complex_part(unit, state, part, unit.scratch_area)) return s;
  state.imaginary = part.text;
  state.complex = ComplexScan::after_imaginary_part;
  return ok;
}

Status for__swallow_imaginary_part(lub& unit, lis_field_state& state) {
  if (Status s = expect(unit, ',')) return s;
  if (Status s = for__ignore_space(unit)) return s;
  const char* const start = unit.buf_cursor;
  const bool nan = to_upper(peek(unit, is_sign(*start))) == 'N';
  if (Status s = pass_unwanted_number(unit)) return s;
  // A complex item may yet get this value.
  state.imaginary = text_from(start, unit);
  if (Status s = keep_for_repeats(state, state.imaginary, unit.scratch_area)) return s;
  if (Status s = for__ignore_space(unit)) return s;
  if (nan) pass_parenthesis(unit);
  state.complex = ComplexScan::outside;
  state.comma_due = true;
  return expect(unit, ')');
}

}  // namespace tavrun
