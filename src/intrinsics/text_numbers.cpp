// INUM to QNUM: a text read as one field of formatted input.
#include "tavrun/text_numbers.h"

#include "core/diagnostics.h"
#include "format/value_editing.h"
#include "intrinsics/character_value.h"

namespace tavrun {
namespace {

// Text is converted to a number by the same routine that formatted input uses. Trailing blanks are
// trimmed, what is left becomes a field exactly as wide as itself, and for__cvt_value stores the
// number through its address. Blank text gives 0, and a failed conversion issues a severe message
// that depends on the type.
template <typename Number>
Number number_in(const char* characters, int64_t length, uint8_t type) {
  const std::string_view text = trim_right(character_value(characters, length));
  Number number = 0;
  if (text.empty()) return number;

  for_fmt_state fs = {};
  fs.w = int64_t(text.size());
  // The edit code follows from the type, so no format is needed.
  fs.code = for__wfs_table.of[type].code;
  const Value value = {reinterpret_cast<char*>(&number), sizeof number, type};
  if (for__cvt_value(fs, text.data(), value) != ok) {
    issue_severe(is_integer_type(type) ? msg::invalid_integer : msg::invalid_real);
  }
  return number;
}

}  // namespace
}  // namespace tavrun

#define DEFINE_READER(name, Number, type)                 \
  Number name(const char* text, int64_t length) {         \
    return tavrun::number_in<Number>(text, length, type); \
  }

// The C++ type and the type code must agree, since `value` pairs the size of one with the other.
DEFINE_READER(for_inum, int16_t, FOR_TYPE_INTEGER2)
DEFINE_READER(for_jnum, int32_t, FOR_TYPE_INTEGER4)
DEFINE_READER(for_knum, int64_t, FOR_TYPE_INTEGER8)
DEFINE_READER(for_rnum, float, FOR_TYPE_REAL4)
DEFINE_READER(for_dnum, double, FOR_TYPE_REAL8)
DEFINE_READER(for_qnum, for_real16, FOR_TYPE_REAL16)
