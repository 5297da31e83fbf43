// Giving an element a value of namelist input.
#pragma once

#include "format/value_editing.h"
#include "listnml/namelist_lexer.h"

namespace tavrun {

// Stores a number, a complex value, a logical or a string; a complex element is given as its real
// part. Text that is no constant of the element's type is msg::namelist_syntax, and a constant that
// the element cannot take msg::input_conversion. The element keeps its value after either.
[[nodiscard]] Status do_nml_copy(const lub& unit, const nml_token& token, const Value& element);

}  // namespace tavrun
