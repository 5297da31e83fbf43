// Logical values to and from text: L editing, and the word and digit forms.
#include <algorithm>
#include <cstring>
#include <string_view>

#include "convert/field.h"
#include "platform/unaligned.h"
#include "tavrun/convert_integer.h"

namespace tavrun {
namespace {

// Logicals are written as a letter, a word or a digit, right-justified in the field, and read back
// from the same forms. The exported functions only choose the integer width and whether any
// nonzero value counts as true; two shared routines do the rest. With no option set the digit form
// applies, in which 0 stands for true and 1 for false.
constexpr cvt_options digit_form = 0;
constexpr cvt_options letter_forms = CVT_OPT_LOGICAL_TF | CVT_OPT_LOGICAL_WORDS;

// Only the top bit makes options invalid. Other unknown bits pass: without a form option they
// leave `dst` unwritten on output and give false on input, with CVT_TEXT_OK.
constexpr bool are_logical_options(cvt_options opts) { return int32_t(opts) >= 0; }

int right_justify(std::string_view word, int w, char* dst) {
  const int blanks = w - int(word.size());
  if (blanks < 0) return overflow_field(dst, w);
  std::memset(dst, ' ', blanks);
  std::memcpy(dst + blanks, word.data(), word.size());
  return CVT_TEXT_OK;
}

int logical_to_text(uint64_t value, bool nonzero_is_true, int w, cvt_options opts, char* dst) {
  if (w == 0) return CVT_TEXT_OK;
  if (w < 0) return CVT_TEXT_BAD_LENGTH;
  if (!are_logical_options(opts)) return CVT_TEXT_BAD_OPTIONS;
  const bool odd = (value & 1) != 0;
  // The forms test differently: 2 is even, so it gives F here unless `nonzero_is_true`, yet the
  // word form tests the whole value and writes TRUE.
  if (opts & CVT_OPT_LOGICAL_TF) {
    return right_justify((nonzero_is_true ? value != 0 : odd) ? "T" : "F", w, dst);
  }
  if (opts & CVT_OPT_LOGICAL_WORDS) return right_justify(value != 0 ? "TRUE" : "FALSE", w, dst);
  if (opts == digit_form) return right_justify(odd ? "0" : "1", w, dst);
  return CVT_TEXT_OK;
}

// *out starts as false, and only a true value changes it.
template <typename Logical>
int text_to_logical(const char* text, int len, cvt_options opts, Logical* out) {
  store(out, Logical{0});
  if (len == 0) return CVT_TEXT_OK;
  if (len < 0) return CVT_TEXT_BAD_LENGTH;
  if (!are_logical_options(opts)) return CVT_TEXT_BAD_OPTIONS;

  std::string_view field(text, len);
  // A field of blanks gives npos, which min() turns into the size. The field is then empty, which
  // is invalid as a digit but false in the letter forms.
  field.remove_prefix(std::min(field.find_first_not_of(' '), field.size()));
  if (opts == digit_form) {
    if (!field.starts_with('0')) return field.starts_with('1') ? CVT_TEXT_OK : CVT_TEXT_INVALID;
    store(out, Logical{1});
    return CVT_TEXT_OK;
  }
  if (!(opts & letter_forms) || field.empty()) return CVT_TEXT_OK;
  if (field.starts_with('.')) field.remove_prefix(1);
  if (field.starts_with('F') || field.starts_with('f')) return CVT_TEXT_OK;
  if (!field.starts_with('T') && !field.starts_with('t')) return CVT_TEXT_INVALID;
  // One letter after an optional point decides, so .TRUE. and Tx are both true. All bits are set
  // here, where the digit form stores 1; both are odd.
  store(out, ~Logical{0});
  return CVT_TEXT_OK;
}

}  // namespace
}  // namespace tavrun

int cvt_boolean_to_text_ex(uint32_t value, int w, cvt_options opts, char* dst,
                           cvt_extended_options ext) {
  return tavrun::logical_to_text(value, (ext.val & CVT_EXT_ALT_FORM) != 0, w, opts, dst);
}

int cvt_boolean_to_text(uint32_t value, int w, cvt_options opts, char* dst) {
  return tavrun::logical_to_text(value, false, w, opts, dst);
}

int cvt_boolean64_to_text(uint64_t value, int w, cvt_options opts, char* dst) {
  return tavrun::logical_to_text(value, false, w, opts, dst);
}

int cvt_text_to_boolean(const char* text, int len, cvt_options opts, uint32_t* out) {
  return tavrun::text_to_logical(text, len, opts, out);
}

int cvt_text_to_boolean64(const char* text, int len, cvt_options opts, uint64_t* out) {
  return tavrun::text_to_logical(text, len, opts, out);
}
