// The tokens of namelist input.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "units/lub.h"

namespace tavrun {

enum class nml_token_class : uint8_t {
  name,
  group_end,
  list_names,   // "?"
  list_values,  // "=?"
  comma,
  nulls,  // a repeat count without a value
  number,
  complex,
  logical,  // the text starts with the T or F
  string,   // the text is without delimiters
};

// Its texts are good until the lexer is called again.
struct nml_token {
  nml_token_class kind;
  std::string_view text;  // of a complex value: the real part
  std::string_view imaginary;
  uint64_t repeat;      // 0 when the value has no count
  char last_of_record;  // the delimiter of a string that ends with its record, or 0
};

// A subscript, a subscript triplet or a substring range. A number too large for it is the largest.
struct Range {
  std::optional<int64_t> first;
  std::optional<int64_t> last;
  int64_t step;
  bool has_colon;
};

// The lexer starts at the cursor, passes blanks and comments, and moves to further records as it
// needs them. It fails with msg::namelist_syntax, leaving the cursor behind the character at fault,
// with msg::end_of_file, or as reading a record fails.

// Makes the first record of the statement current.
[[nodiscard]] Status begin_namelist_input(lub& unit);

// Outside a group: finds the next group's name, or a request for a listing.
[[nodiscard]] Status scan_outside_group(lub& unit, nml_token& token);

// In a group, where no value may stand: a name, the end of the group, or a request for a listing.
[[nodiscard]] Status scan_name(lub& unit, nml_token& token);

// Behind an equals sign or a value: any token. What counts as a value depends on the `type` that
// would get it, and so, under DECIMAL='COMMA', does whether a comma behind a number ends it.
[[nodiscard]] Status for__nml_lex(lub& unit, int type, nml_token& token);

// Within a reference: takes the next character, which is "(", "%", "." or the final "=".
[[nodiscard]] Status scan_reference_mark(lub& unit, char& mark);

// Behind the "(" of a reference: each takes all up to and with the ")".
[[nodiscard]] Status scan_subscripts(lub& unit, std::span<Range> subscripts, size_t& count);
[[nodiscard]] Status scan_substring(lub& unit, Range& range);

}  // namespace tavrun
