// The lexer of namelist input.
#include "listnml/namelist_lexer.h"

#include <algorithm>
#include <utility>

#include "convert/radix.h"
#include "core/text.h"
#include "listnml/scanning.h"
#include "units/statement/internal_file.h"
#include "units/statement/items.h"

namespace tavrun {
namespace {

using Class = nml_token_class;

// ---- Characters

constexpr bool is_group_marker(char c) { return is_one_of(c, '&', '$'); }
constexpr bool is_word_character(char c) { return is_letter(c) || is_digit(c) || c == '_'; }
constexpr bool is_numeral(char c) { return (int{is_digit(c)} | int{is_sign(c)}) != 0; }
constexpr bool starts_special_real(char c) { return is_one_of(to_upper(c), 'I', 'N'); }
constexpr bool ends_value(char c) { return is_one_of(c, ' ', '\t', '\n', '!', '$', '&', ','); }

// Only in the standard style may the final slash touch a value.
bool ends_value(const lub& unit, char c) {
  return ends_value(c) || (c == '/' && unit.options.std_style);
}

inline void pass_blanks(lub& unit) {
  do {
    unit.buf_cursor = NonBlanks(unit.buf_cursor, unit.rec_limit).next();
  } while (take(unit, '\t'));
}

// Internal files and streams may hold line feeds within a record.
void pass_rest_of_line(lub& unit) {
  pass_until(unit, [](char c) { return c == '\n'; });
}

bool at_line_end(const lub& unit) {
  return at_record_end(unit) || is_one_of(*unit.buf_cursor, '\n', '!');
}

Status refuse_next_character(lub& unit) {
  if (!at_record_end(unit)) ++unit.buf_cursor;
  return msg::namelist_syntax;
}

// The value of the digits at the cursor, or the largest there is.
int64_t take_digits(lub& unit) {
  int64_t value = 0;
  for (; is_digit(peek(unit)); ++unit.buf_cursor) {
    if (__builtin_mul_overflow(value, decimal_radix, &value) ||
        __builtin_add_overflow(value, *unit.buf_cursor - '0', &value)) {
      value = INT64_MAX;
    }
  }
  return value;
}

// ---- Records

// The record is the statement's own copy.
void enter_internal_record(lub& unit) {
  std::replace(unit.buf_cursor, unit.rec_limit, '\0', ' ');
  count_record(unit);
}

// Outside the standard style, the first column of a file is that of carriage control.
Status enter_next_record(lub& unit) {
  if (unit.is_internal()) {
    if (!next_internal_record(unit)) return msg::end_of_file;
    enter_internal_record(unit);
    return ok;
  }
  if (Status s = read_record_of_values(unit)) return s;
  const bool has_columns = unit.record_type != RecordType::stream;
  if (has_columns && !unit.options.std_style && !at_record_end(unit)) ++unit.buf_cursor;
  return ok;
}

// Brings the cursor to a character that counts, in this record or a later one.
Status pass_space(lub& unit) {
  for (pass_blanks(unit); at_line_end(unit); pass_blanks(unit)) {
    pass_rest_of_line(unit);
    if (Status s = take(unit, '\n') ? ok : enter_next_record(unit)) return s;
  }
  return ok;
}

Status expect(lub& unit, char punctuation) {
  if (Status s = pass_space(unit)) return s;
  return take(unit, punctuation) ? ok : refuse_next_character(unit);
}

// Adds `more` to `text`, which lies in the text area and so outlasts the record.
Status append(lub& unit, std::string_view& text, std::string_view more) {
  WorkArea& area = unit.text_area;
  if (Status s = area.reserve(text.size() + more.size())) return s;
  text = {area.data, std::ranges::copy(more, area.data + text.size()).out};
  return ok;
}

Status keep(lub& unit, std::string_view& text) {
  return append(unit, text, std::exchange(text, {}));
}

// ---- Names and marks

// A name that is not a token, such as one outside the group that is read.
void pass_word(lub& unit) {
  pass_until(unit, [](char c) { return !is_word_character(c) && c != '$'; });
}

void take_name(lub& unit, nml_token& token) {
  const char* const start = unit.buf_cursor;
  pass_word(unit);
  token.kind = Class::name;
  token.text = text_from(start, unit);
}

bool at_equals_sign(const lub& unit) { return peek(unit) == '=' && peek(unit, 1) != '?'; }

bool take_listing_request(lub& unit, nml_token& token) {
  if (at_equals_sign(unit) || !is_one_of(peek(unit), '=', '?')) return false;
  token.kind = take(unit, '=') ? Class::list_values : Class::list_names;
  ++unit.buf_cursor;
  return true;
}

// The cursor is at a character that counts.
Status take_name_or_mark(lub& unit, nml_token& token) {
  if (is_letter(*unit.buf_cursor)) {
    take_name(unit, token);
  } else if (take(unit, is_group_marker) || take(unit, '/')) {
    token.kind = Class::group_end;
  } else if (!take_listing_request(unit, token)) {
    return refuse_next_character(unit);
  }
  return ok;
}

// The cursor is behind a group marker. An internal file has no column of carriage control, and
// output puts the marker in its first.
bool marker_starts_group(const lub& unit) {
  const ptrdiff_t column = unit.buf_cursor - unit.tab_origin;
  return unit.options.std_style || column == 2 || (column == 1 && unit.is_internal());
}

// An internal file may hold several groups in one record.
void skip_nml_buffer(lub& unit) {
  pass_until(unit, [&](char c) { return c == '\n' || (c == '&' && unit.is_internal()); });
}

// ---- Strings

// The standard style has no doubled delimiter with a half in each of two records. It is looked for
// along with the next token, so that a mistake in the string itself is reported on its own line.
Status refuse_split_delimiter(lub& unit, char delimiter) {
  if (Status s = enter_next_record(unit)) return s;
  return take(unit, delimiter) ? Status{msg::namelist_syntax} : ok;
}

// The end of a record adds nothing to the string.
Status scan_string(lub& unit, nml_token& token) {
  const char delimiter = *unit.buf_cursor++;
  token.kind = Class::string;
  token.text = {};
  for (;;) {
    const char* const start = unit.buf_cursor;
    pass_until(unit, [=](char c) { return c == delimiter; });
    if (Status s = append(unit, token.text, text_from(start, unit))) return s;
    if (!take(unit, delimiter)) {
      if (Status s = enter_next_record(unit)) return s;
      continue;
    }
    if (at_record_end(unit) && unit.options.std_style) {
      token.last_of_record = delimiter;
    } else if (Status s = at_record_end(unit) ? enter_next_record(unit) : ok) {
      return s;
    }
    if (!take(unit, delimiter)) return ok;
    if (Status s = append(unit, token.text, {&delimiter, 1})) return s;
  }
}

// Takes a string without delimiters, unless the text at the cursor is the start of a reference.
bool take_bare_string(lub& unit, nml_token& token) {
  constexpr auto follows_name = [](char c) { return is_one_of(c, '%', '(', '='); };
  char* const start = unit.buf_cursor;
  pass_until(unit, [&](char c) {
    return ends_value(c) || is_one_of(c, '\0', '/', '?') || follows_name(c);
  });
  char* const end = unit.buf_cursor;
  pass_blanks(unit);
  const bool is_name = follows_name(peek(unit));
  unit.buf_cursor = is_name ? start : end;
  token.kind = Class::string;
  token.text = {start, end};
  return !is_name;
}

// ---- Numbers and logicals

// Infinity or NaN, as far as the first letter tells; the conversion looks at the rest.
void pass_special_real(lub& unit) {
  const bool nan = to_upper(*unit.buf_cursor) == 'N';
  pass_until(unit, [](char c) { return !is_letter(c); });
  if (nan) pass_parenthesis(unit);
}

// Under DECIMAL='COMMA' a variable of `type` reads what output writes for it. Output writes a real
// with its decimal comma and an integer or a logical without one, each with the separating comma
// right behind: so the first comma of a number is its decimal comma only for a real or a complex
// variable, and for any other variable it ends the number. A decimal point is no number's.
void pass_numerals(lub& unit, int type) {
  const bool decimal_comma = unit.modes.decimal == DecimalMode::comma;
  bool comma_due = decimal_comma && is_real_or_complex_type(type);
  for (NonDigits others(unit.buf_cursor, unit.rec_limit);;) {
    char* const next = others.next();
    const char c = next != unit.rec_limit ? *next : ' ';
    const bool is_point = decimal_comma ? c == ',' && std::exchange(comma_due, false) : c == '.';
    if (!is_point && !is_exponent_letter(c) && !is_sign(c)) {
      unit.buf_cursor = next;
      return;
    }
  }
}

// Refuses only what no number can contain, and leaves the order of the pieces to the conversion.
Status scan_number(lub& unit, int type, std::string_view& text) {
  const char* const start = unit.buf_cursor;
  if (is_exponent_letter(*start)) return refuse_next_character(unit);
  unit.buf_cursor += is_sign(*start);
  if (starts_special_real(peek(unit))) {
    pass_special_real(unit);
  } else {
    pass_numerals(unit, type);
  }
  text = text_from(start, unit);
  const bool ended = ends_value(unit, peek(unit)) || peek(unit) == ')';
  return ended && !text.empty() ? ok : refuse_next_character(unit);
}

Status scan_complex(lub& unit, int type, nml_token& token) {
  std::string_view part;
  ++unit.buf_cursor;
  if (Status s = pass_space(unit)) return s;
  if (Status s = scan_number(unit, type, token.text)) return s;
  if (Status s = keep(unit, token.text)) return s;
  if (Status s = expect(unit, ',')) return s;
  if (Status s = pass_space(unit)) return s;
  if (Status s = scan_number(unit, type, part)) return s;
  if (Status s = append(unit, token.text, part)) return s;

  token.kind = Class::complex;
  token.text.remove_suffix(part.size());
  token.imaginary = {token.text.data() + token.text.size(), part.size()};
  return expect(unit, ')');
}

void take_dotted_logical(lub& unit, nml_token& token) {
  token.kind = Class::logical;
  token.text = {++unit.buf_cursor, 1};
  pass_until(unit, [&](char c) { return ends_value(unit, c); });
}

// ---- Words that may be names or values: T, FALSE, INF, NAN and all that start like them

// Whether the record goes on as it would behind a name. The cursor is behind the word, and stays.
bool continues_as_reference(lub& unit, std::string_view word) {
  constexpr int most_parentheses = 2;
  char* const behind_word = unit.buf_cursor;
  int parentheses = 0;
  for (pass_blanks(unit); parentheses < most_parentheses && pass_parenthesis(unit); ++parentheses) {
    pass_blanks(unit);
  }
  const bool period_separates =
      unit.options.std_style && (parentheses != 0 || unit.buf_cursor == behind_word);
  const bool answer = at_equals_sign(unit) || peek(unit) == '%' ||
                      (peek(unit) == '.' && period_separates) ||
                      (parentheses != 0 && at_line_end(unit) && !equal_ignoring_case(word, "NAN"));
  unit.buf_cursor = behind_word;
  return answer;
}

// A value that starts with a period may follow behind blanks, as in list-directed input.
bool may_follow_word(const lub& unit, Class kind, char c, bool spaced) {
  if (is_one_of(c, '/', '"')) return unit.options.std_style;
  if (c == '?') return kind == Class::logical;
  if (c == '.') return spaced;
  return is_one_of(c, ',', '$', '&', '=', '\'') || is_sign(c) || is_letter(c) || is_digit(c);
}

// The equals sign that makes it a name may stand in a later record.
Status scan_word(lub& unit, nml_token& token) {
  const char* const start = unit.buf_cursor;
  pass_until(unit, [](char c) { return !is_word_character(c); });
  token.kind = Class::name;
  token.text = text_from(start, unit);
  if (continues_as_reference(unit, token.text)) return ok;

  const Class value_kind = is_truth_letter(*start) ? Class::logical : Class::number;
  if (equal_ignoring_case(token.text, "NAN") && pass_parenthesis(unit)) {
    token.text = text_from(start, unit);
  }
  if (Status s = keep(unit, token.text)) return s;
  const bool spaced = at_line_end(unit) || is_blank_or_tab(peek(unit));
  if (Status s = pass_space(unit); s != ok || at_equals_sign(unit)) return s;
  token.kind = value_kind;
  return may_follow_word(unit, value_kind, peek(unit), spaced) ? ok : refuse_next_character(unit);
}

// ---- Values

bool at_repeat_count(const lub& unit) {
  char* const digits = unit.buf_cursor + (*unit.buf_cursor == '+');
  const char* const end = NonDigits(digits, unit.rec_limit).next();
  return end != digits && end != unit.rec_limit && *end == '*';
}

// Most values are such, and are looked at only once.
bool take_plain_number(lub& unit, int type, nml_token& token) {
  char* const start = unit.buf_cursor;
  token.kind = Class::number;
  if (is_numeral(*start) && scan_number(unit, type, token.text) == ok) return true;
  unit.buf_cursor = start;
  return false;
}

// The cursor is at a character that counts.
Status scan_value_or_name(lub& unit, int type, nml_token& token) {
  const char first = *unit.buf_cursor;
  const bool numeral = is_numeral(first);
  if (type == FOR_TYPE_CHARACTER && (numeral || is_letter(first)) && !at_repeat_count(unit) &&
      take_bare_string(unit, token)) {
    return ok;
  }
  if (first == '.' && is_truth_letter(peek(unit, 1))) {
    take_dotted_logical(unit, token);
    return ok;
  }
  if (numeral || first == '.') {
    token.kind = Class::number;
    return scan_number(unit, type, token.text);
  }
  if (is_quote(first)) return scan_string(unit, token);
  if (first == '(') return scan_complex(unit, type, token);
  if (is_truth_letter(first) || starts_special_real(first)) return scan_word(unit, token);
  return take_name_or_mark(unit, token);
}

// ---- Ranges

// A number that may be left out, and what space there is around it.
Status scan_bound(lub& unit, std::optional<int64_t>& bound) {
  if (Status s = pass_space(unit)) return s;
  const bool negative = peek(unit) == '-';
  const bool has_sign = take(unit, is_sign);
  if (!is_digit(peek(unit))) return has_sign ? refuse_next_character(unit) : ok;
  bound = negative ? -take_digits(unit) : take_digits(unit);
  return pass_space(unit);
}

Status scan_range(lub& unit, Range& range) {
  range = {.first = {}, .last = {}, .step = 1, .has_colon = false};
  if (Status s = scan_bound(unit, range.first)) return s;
  range.has_colon = take(unit, ':');
  if (range.has_colon) return scan_bound(unit, range.last);
  range.last = range.first;
  return range.first ? ok : refuse_next_character(unit);
}

Status scan_triplet(lub& unit, Range& range) {
  if (Status s = scan_range(unit, range); s != ok || !take(unit, ':')) return s;
  std::optional<int64_t> step;
  if (Status s = scan_bound(unit, step)) return s;
  range.step = step.value_or(1);
  return range.step == 0 ? Status{msg::namelist_syntax} : ok;
}

}  // namespace

Status begin_namelist_input(lub& unit) {
  if (unit.is_internal()) {
    unit.rec_number = 1;
    enter_internal_record(unit);
  } else if (Status s = start_or_continue_values(unit)) {
    return s;
  }
  unit.tab_origin = unit.buf_cursor;
  unit.nml_read = true;
  return ok;
}

Status scan_outside_group(lub& unit, nml_token& token) {
  for (;;) {
    if (Status s = pass_space(unit)) return s;
    if (take_listing_request(unit, token)) return ok;
    if (is_letter(*unit.buf_cursor)) {
      pass_word(unit);
    } else if (!take(unit, is_group_marker)) {
      if (!take(unit, ',') && !take(unit, '=')) skip_nml_buffer(unit);
    } else if (!marker_starts_group(unit)) {
      pass_rest_of_line(unit);
    } else if (pass_blanks(unit); is_letter(peek(unit))) {
      take_name(unit, token);
      return ok;
    } else {
      take(unit, [](char c) { return is_group_marker(c) || c == '?'; });
    }
  }
}

Status scan_name(lub& unit, nml_token& token) {
  if (Status s = pass_space(unit)) return s;
  return take_name_or_mark(unit, token);
}

Status for__nml_lex(lub& unit, int type, nml_token& token) {
  token.repeat = 0;
  if (const char delimiter = std::exchange(token.last_of_record, '\0')) {
    if (Status s = refuse_split_delimiter(unit, delimiter)) return s;
  }
  if (Status s = pass_space(unit)) return s;
  if (take(unit, ',')) {
    token.kind = Class::comma;
    return ok;
  }
  if (type != FOR_TYPE_CHARACTER && take_plain_number(unit, type, token)) return ok;
  if (at_repeat_count(unit)) {
    take(unit, '+');
    token.repeat = take_digits(unit);
    ++unit.buf_cursor;
    if (token.repeat == 0) return msg::namelist_syntax;
    if (at_line_end(unit) || is_blank_or_tab(peek(unit)) || peek(unit) == ',') {
      token.kind = Class::nulls;
      return ok;
    }
  }
  return scan_value_or_name(unit, type, token);
}

Status scan_reference_mark(lub& unit, char& mark) {
  if (Status s = pass_space(unit)) return s;
  const bool is_mark = at_equals_sign(unit) || is_one_of(*unit.buf_cursor, '(', '%', '.');
  mark = *unit.buf_cursor++;
  return is_mark ? ok : msg::namelist_syntax;
}

Status scan_subscripts(lub& unit, std::span<Range> subscripts, size_t& count) {
  count = 0;
  do {
    if (count == subscripts.size()) return msg::namelist_syntax;
    if (Status s = scan_triplet(unit, subscripts[count++])) return s;
  } while (take(unit, ','));
  return expect(unit, ')');
}

Status scan_substring(lub& unit, Range& range) {
  if (Status s = scan_range(unit, range)) return s;
  if (!range.has_colon) return refuse_next_character(unit);
  if (range.first.value_or(1) < 1 || range.last.value_or(1) < 1) return msg::namelist_syntax;
  return expect(unit, ')');
}

}  // namespace tavrun
