// Giving an item a value of list-directed input, which need not be of the item's type.
#pragma once

#include <string_view>

#include "format/value_editing.h"
#include "listnml/list_scanner.h"

namespace tavrun {

// Assigns a logical, a string or a number to a variable that is not CHARACTER, or to one part of a
// complex one. A value that the variable cannot take is msg::input_conversion.
[[nodiscard]] Status assign_token(const lub& unit, const Token& token, const Value& variable);

// Whether a plain number that stands for a variable of this type may be read by
// read_plain_number().
constexpr bool takes_plain_number(int type) {
  return type == FOR_TYPE_REAL4 || type == FOR_TYPE_REAL8 || type == FOR_TYPE_REAL16 ||
         type == FOR_TYPE_INTEGER1 || type == FOR_TYPE_INTEGER2 || type == FOR_TYPE_INTEGER4 ||
         type == FOR_TYPE_INTEGER8;
}

// Reads the plain number that starts at `text`, before the end of the record, as assign_token()
// would read the token of just its characters into `variable`: for a real, a sign, digits with or
// without a point and an exponent with its letter; for an integer, a sign and digits of a value
// that the variable holds. The value goes to `bits`, of the variable's size, and `status` is what
// assign_token() would answer. Answers where the number ends, or null for any other value, which
// assign_token() is to read.
const char* read_plain_number(const lub& unit, const char* text, const Value& variable, void* bits,
                              Status& status);

// Reads `text` as a real and truncates it into an integer or logical variable. An integer must be
// able to hold the result; a logical of one or two bytes takes the low bytes of an INTEGER(4).
[[nodiscard]] Status for_ri_cvt_2step(const lub& unit, std::string_view text,
                                      const Value& variable);

}  // namespace tavrun
