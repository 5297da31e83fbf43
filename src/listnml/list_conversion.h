// Giving an item a value of list-directed input, which need not be of the item's type.
#pragma once

#include <string_view>

#include "format/value_editing.h"
#include "listnml/list_scanner.h"

namespace tavrun {

// Assigns a logical, a string or a number to a variable that is not CHARACTER, or to one part of a
// complex one. A value that the variable cannot take is msg::input_conversion.
[[nodiscard]] Status assign_token(const lub& unit, const Token& token, const Value& variable);

// Reads `text` as a real and truncates it into an integer or logical variable. An integer must be
// able to hold the result; a logical of one or two bytes takes the low bytes of an INTEGER(4).
[[nodiscard]] Status for_ri_cvt_2step(const lub& unit, std::string_view text,
                                      const Value& variable);

}  // namespace tavrun
