// Finding the values of list-directed input, on an external unit or in an internal file.
#pragma once

#include <cstdint>
#include <string_view>

#include "core/status.h"
#include "format/value_editing.h"
#include "units/lub.h"

namespace tavrun {

enum class TokenKind : uint8_t {
  null,     // the item keeps its value
  slash,    // and so do all that follow
  logical,  // the text is the T or F alone
  string,   // the text is without delimiters
  whole,    // a number with neither a point nor an exponent letter
  number,   // any other number
};

struct Token {
  TokenKind kind;
  std::string_view text;  // good until the scanner is called again, or for all of a repeat

  bool is_number() const { return kind == TokenKind::whole || kind == TokenKind::number; }
};

// How far the scan has come in a complex value.
enum class ComplexScan : uint8_t {
  outside,
  after_real_part,
  after_imaginary_part,  // the ")" is looked for along with the next value
};

// What a list-directed READ keeps from one value to the next. It starts as all zeros.
struct lis_field_state {
  Token value;                 // the real part, for a complex value
  std::string_view imaginary;  // empty when the value has none, or it has not been reached
  int64_t repeat_count;        // the items that are still to get this value
  Status pending_error;        // reported when the next value is due, or at the end of the list
  ComplexScan complex;
  bool comma_due;  // a comma would end the last value, rather than stand for a null one
};

// The scanner starts at the cursor and moves to further records as it needs them. It fails with
// msg::list_syntax, with msg::end_of_file, or as reading a record or a repeat count fails.

// Prepares to go on in a record that an earlier statement has read a part of.
void resume_scan(const lub& unit, lis_field_state& state);

// Finds the next value and its repeat count. What counts as one depends on the item's `type`. Of a
// complex value only the real part is scanned.
[[nodiscard]] Status find_field(lub& unit, lis_field_state& state, int type);

// The same for a variable of a type that takes_plain_number(). A plain number that ends at a blank,
// a separating comma, a slash or the end of the record is assigned to the variable in the same
// pass, and `read` tells so; the answer is then the assignment's status.
[[nodiscard]] Status find_or_read_number(lub& unit, lis_field_state& state, const Value& variable,
                                         bool& read);

// After a real part: finds the imaginary part, or passes over all the rest of the value.
[[nodiscard]] Status find_imaginary_part(lub& unit, lis_field_state& state);
[[nodiscard]] Status for__swallow_imaginary_part(lub& unit, lis_field_state& state);

}  // namespace tavrun
