// The format compiler: one pass over the text. A descriptor that takes numbers behind its letters
// stays pending until a separator shows which of its forms it is.
#include "format/compiler.h"

#include <utility>

#include "core/bytes.h"
#include "core/diagnostics.h"
#include "core/text.h"
#include "format/edit_kinds.h"

namespace tavrun {
namespace {

// Shorthand for checks whose failure the message may show at its place; unplaced_format_syntax is
// returned by name where it is meant.
constexpr Status syntax_error_if(bool condition) {
  return condition ? Status{msg::format_syntax} : ok;
}

// The code of each form of a descriptor, by the count of the numbers behind its letters.
using Forms = std::array<for_fmt_code, 4>;
// The values index Forms and must agree with the numbering of Edit::written, by which
// collect_forms fills the array.
enum NumbersGiven : uint8_t { given_none, given_w, given_w_d, given_w_d_e };

// Gathers the table rows that share one bare code. A form that no row supplies keeps the zero
// fill, which has to equal FOR_FMT_NONE, because complete_descriptor and point test for that.
constexpr Forms collect_forms(for_fmt_code bare) {
  Forms forms = {};
  for (int code = 0; code < FOR_FMT_CODE_COUNT; ++code) {
    const Edit& edit = edits[code];
    if (edit.bare == bare && edit.compiled != FOR_FMT_NONE) {
      forms[size_t(edit.written)] = edit.compiled;
    }
  }
  return forms;
}

// One constant for each bare code. Comparing forms_ with such a constant tells which descriptor is
// pending, as the tests for F and G do.
template <int bare>
constexpr Forms forms_of = collect_forms(for_fmt_code(bare));

constexpr bool has_minimum_digits(const Forms& forms) {
  return edits[forms[given_none]].has_minimum_digits();
}

// Whether a width of 0 may stand before a point, as in F0.3. Only point asks this.
constexpr bool allows_minimal_width(const Forms& forms) {
  return has_minimum_digits(forms) || forms == forms_of<FOR_FMT_F> || forms == forms_of<FOR_FMT_G>;
}

class Compiler {
 public:
  Compiler(std::string_view text, WorkArea& area, size_t offset)
      : rest_(text), place_(text.data()), area_(area), offset_(offset) {}

  // Depth is 1 after the first parenthesis, and the loop ends when the matching one brings it to
  // 0. An unclosed format cannot loop forever: at the end of the text the NUL reaches letter,
  // which answers a syntax error.
  Status compile() {
    if (take_character() != '(') return msg::format_syntax;
    Status status = open_parenthesis(FOR_FMT_BEGIN, 0);
    while (status == ok && depth_ != 0) status = step(take_character());
    return status;
  }

  const char* place() const { return place_; }
  size_t size() const { return size_; }

 private:
  // ---- The text. Outside strings, blanks mean nothing and its end reads as a NUL.

  char next_character() {
    while (!rest_.empty() && is_blank_or_tab(rest_.front())) rest_.remove_prefix(1);
    return rest_.empty() ? '\0' : to_upper(rest_.front());
  }

  // Moves place_ to the character taken; at the end of the text it stays on the last one. take_if
  // and take_text leave it alone, so an error inside a string or after a second letter is shown
  // from where that element starts.
  char take_character() {
    const char c = next_character();
    if (!rest_.empty()) place_ = take_text(1).data();
    return c;
  }

  bool take_if(char c) {
    if (next_character() != c) return false;
    rest_.remove_prefix(1);
    return true;
  }

  // Takes raw characters, blanks and case included. The caller must have checked that `length` of
  // them are left.
  std::string_view take_text(size_t length) {
    const std::string_view text(rest_.data(), length);
    rest_.remove_prefix(length);
    return text;
  }

  // Clears both the number and its flag, so that the next digits start from 0 and no number is
  // used twice.
  int32_t take_number(int32_t if_absent) {
    const int32_t number = std::exchange(number_, 0);
    return std::exchange(has_digits_, false) ? number : if_absent;
  }

  // A sign counts as an open descriptor because only scale_factor can use it up; whatever else
  // follows it is refused.
  bool in_descriptor() const { return pending_ || sign_ != 0; }
  bool between_descriptors() const { return !in_descriptor() && !has_digits_; }

  // ---- The items

  Status append(size_t size, char*& item) {
    if (size_ + size > FOR_FMT_MAX_SIZE) return msg::format_syntax;
    // The item's address is worked out after this call, and the class keeps offsets instead of
    // pointers, so the area may move when it grows.
    if (Status s = area_.reserve(offset_ + size_ + size)) return s;
    item = area_.data + offset_ + size_;
    size_ += size;
    return ok;
  }

  Status emit_comp_fmt(const for_compiled_fmt_item& item) {
    char* room = nullptr;
    if (Status s = append(sizeof item, room)) return s;
    store(room, item);
    return ok;
  }

  Status emit(for_fmt_code code, int32_t repeat = 0, int32_t w = 0) {
    return emit_comp_fmt({code, 0, 0, 0, repeat, w});
  }

  Status emit_string(std::string_view text) {
    char* room = nullptr;
    // The size is rounded up to a multiple of the head, which keeps the item behind the text
    // aligned.
    if (Status s = append(string_item_size(text.size()), room)) return s;
    store(room, for_fmt_string_item{FOR_FMT_STRING, 0, uint16_t(text.size())});
    std::memcpy(room + sizeof(for_fmt_string_item), text.data(), text.size());
    return ok;
  }

  // ---- The pending descriptor

  Status begin_descriptor(const Forms& forms) {
    const int32_t repeat = take_number(1);
    if (in_descriptor() || repeat == 0) return msg::format_syntax;
    pending_ = true;
    forms_ = forms;
    given_ = given_none;
    // The fourth field starts at 1 for descriptors with a minimum number of digits, and at 0 for
    // the others.
    item_ = {FOR_FMT_NONE, 0, 0, has_minimum_digits(forms), repeat, 0};
    return ok;
  }

  Status begin_unrepeated(const Forms& forms) {
    return has_digits_ ? msg::format_syntax : begin_descriptor(forms);
  }

  // The number becomes the next of w, d and e.
  Status store_number() {
    const int32_t number = take_number(0);
    ++given_;
    if (given_ == given_w) {
      item_.w = number;
      return ok;
    }
    (given_ == given_w_d ? item_.d : item_.e) = uint8_t(number);
    // Only w may exceed 255, since d and e are kept in a byte each.
    return syntax_error_if(number > UINT8_MAX);
  }

  Status complete_descriptor() {
    if (sign_ != 0) return msg::format_syntax;
    // With nothing pending, as after a string or a group, there is nothing to emit, but a number
    // that nobody claimed is an error.
    if (!std::exchange(pending_, false)) return syntax_error_if(has_digits_);
    if (has_digits_) {
      if (Status s = store_number()) return s;
    }
    // G with an explicit width of 0 gets the same code however many numbers follow. A bare G also
    // has w equal to 0, hence the test of given_.
    const bool g0 = forms_ == forms_of<FOR_FMT_G> && given_ != given_none && item_.w == 0;
    item_.code = g0 ? for_fmt_code{FOR_FMT_G_WDE} : forms_[given_];
    // "E12.3E" without digits after the second E has stored only w and d, and would otherwise pass
    // as E12.3.
    const bool lacks_e = given_ == given_w_d && has_exponent_letter_;
    has_exponent_letter_ = false;
    return item_.code == FOR_FMT_NONE || lacks_e ? unplaced_format_syntax : emit_comp_fmt(item_);
  }

  Status point() {
    if (!pending_ || !has_digits_ || sign_ != 0 || given_ != given_none) return msg::format_syntax;
    if (number_ == 0 && !allows_minimal_width(forms_)) return msg::format_syntax;
    // If w alone is no form of the descriptor, a digit has to follow the point.
    const bool needs_digits = forms_[given_w] == FOR_FMT_NONE;
    if (needs_digits && !is_digit(next_character())) return msg::format_syntax;
    const Status status = store_number();
    // store_number has just cleared the flag. Setting it again makes complete_descriptor store a d
    // of 0 when no digits come; digits that do come build on the 0 in number_.
    has_digits_ = true;  // "I5." is I5.0
    return status;
  }

  Status exponent_letter() {
    // The exponent letter needs a point before it, which has stored w; the number stored here is
    // d, and e is left to complete_descriptor.
    if (given_ != given_w || forms_[given_w_d_e] == FOR_FMT_NONE) return msg::format_syntax;
    has_exponent_letter_ = true;
    return store_number();
  }

  // ---- Numbers, parentheses and separators

  Status digit(char c) {
    has_digits_ = true;
    // A number too large for 32 bits is a syntax error instead of wrapping round.
    return syntax_error_if(__builtin_mul_overflow(number_, decimal_radix, &number_) ||
                           __builtin_add_overflow(number_, c - '0', &number_));
  }

  Status sign(int8_t value) {
    return syntax_error_if(std::exchange(sign_, value) != 0 || has_digits_);
  }

  Status open_parenthesis(for_fmt_code code, int32_t repeat) {
    // The outermost parenthesis counts towards the depth limit too.
    if (in_descriptor() || ++depth_ > FOR_FMT_MAX_DEPTH) return msg::format_syntax;
    return emit(code, repeat);
  }

  Status unlimited_group() {
    if (std::exchange(has_unlimited_group_, true) || has_digits_ || !take_if('(')) {
      return msg::format_syntax;
    }
    return open_parenthesis(FOR_FMT_GROUP_BEGIN, FOR_FMT_UNLIMITED_REPEAT);
  }

  Status close_parenthesis() {
    // Here the fault lies directly before the parenthesis, so it is worth showing and becomes the
    // ordinary error.
    if (Status s = complete_descriptor())
      return s == unplaced_format_syntax ? msg::format_syntax : s;
    return emit(--depth_ == 0 ? FOR_FMT_END : FOR_FMT_GROUP_END);
  }

  // Nothing can follow an unlimited group.
  Status comma() {
    // Inside the group depth_ is at least 2, so its own commas pass.
    if (!pending_ && depth_ == 1 && has_unlimited_group_) return msg::format_syntax;
    return complete_descriptor();
  }

  // A descriptor that needs no comma before it.
  Status separator(for_fmt_code code, int32_t repeat = 0) {
    if (Status s = complete_descriptor()) return s;
    return emit(code, repeat);
  }

  // ---- Descriptors that are complete with their letters

  Status plain(for_fmt_code code) {
    return between_descriptors() ? emit(code) : msg::format_syntax;
  }

  Status scale_factor() {
    if (pending_ || (sign_ != 0 && !has_digits_)) return msg::format_syntax;
    // For "-2P" k is -2. The sign must be cleared here, or the E of "-2PE12.4" would be refused.
    // No comma is needed between the two, as P is emitted at once.
    const int32_t k = std::exchange(sign_, 0) < 0 ? -take_number(0) : take_number(0);
    return k == int8_t(k) ? emit(FOR_FMT_P, 1, k) : msg::format_syntax;
  }

  Status skip() {
    const int32_t count = take_number(1);
    if (sign_ != 0 || count == 0) return msg::format_syntax;
    // In "I5X" the 5 belonged to the I, so the fault lies before the X and no place is given.
    return pending_ ? unplaced_format_syntax : emit(FOR_FMT_X, count);
  }

  Status rounding() {
    constexpr std::string_view letters = "UDZNCP";  // in the order of their codes
    const size_t index = letters.find(next_character());
    if (index == letters.npos) return msg::format_syntax;
    rest_.remove_prefix(1);
    // This relies on the six rounding codes being consecutive: RZ has index 2 and becomes
    // FOR_FMT_RU + 2.
    return plain(FOR_FMT_RU + index);
  }

  Status hollerith_string() {
    const size_t length = take_number(1);
    // The length is checked against the remaining text before take_text, which does not check.
    if (in_descriptor() || length == 0 || length > rest_.size()) return msg::format_syntax;
    return emit_string(take_text(length));
  }

  // A doubled quote ends one item with a quote and starts another. Two quotes alone are a string of
  // no characters, but what is left of a string behind a doubled quote may be nothing.
  Status quoted_string(char quote) {
    if (Status s = complete_descriptor()) return s;
    for (bool first = true;; first = false) {
      const size_t length = rest_.find(quote);
      if (length == rest_.npos) return msg::format_syntax;
      const bool doubled = length + 1 < rest_.size() && rest_[length + 1] == quote;
      // The first quote of a doubled pair stays in the text and the next line drops the second:
      // 'it''s' gives the items it' and s.
      const std::string_view text = take_text(length + doubled);
      rest_.remove_prefix(1);
      if (text.empty() && !first) return ok;
      if (Status s = emit_string(text); s != ok || !doubled) return s;
    }
  }

  Status letter(char c) {
    switch (c) {
      case 'A': return begin_descriptor(forms_of<FOR_FMT_A>);
      case 'B':
        if (take_if('N')) return plain(FOR_FMT_BN);
        return take_if('Z') ? plain(FOR_FMT_BZ) : begin_descriptor(forms_of<FOR_FMT_B>);
      case 'D':
        if (take_if('C')) return begin_unrepeated(forms_of<FOR_FMT_DC>);
        return take_if('P') ? begin_unrepeated(forms_of<FOR_FMT_DP>)
                            : begin_descriptor(forms_of<FOR_FMT_D>);
      case 'E':
        // This must come before the tests for N and S, since an E behind a pending descriptor
        // introduces its exponent width.
        if (pending_) return exponent_letter();
        return begin_descriptor(take_if('N')   ? forms_of<FOR_FMT_EN>
                                : take_if('S') ? forms_of<FOR_FMT_ES>
                                               : forms_of<FOR_FMT_E>);
      case 'F': return begin_descriptor(forms_of<FOR_FMT_F>);
      case 'G': return begin_descriptor(forms_of<FOR_FMT_G>);
      case 'H': return hollerith_string();
      case 'I': return begin_descriptor(forms_of<FOR_FMT_I>);
      case 'L': return begin_descriptor(forms_of<FOR_FMT_L>);
      case 'O': return begin_descriptor(forms_of<FOR_FMT_O>);
      case 'P': return scale_factor();
      case 'Q': return plain(FOR_FMT_Q);
      case 'R': return rounding();
      case 'S': return plain(take_if('P') ? FOR_FMT_SP : take_if('S') ? FOR_FMT_SS : FOR_FMT_S);
      case 'T':
        if (take_if('L')) return begin_unrepeated(forms_of<FOR_FMT_TL>);
        return begin_unrepeated(take_if('R') ? forms_of<FOR_FMT_TR> : forms_of<FOR_FMT_T>);
      case 'X': return skip();
      case 'Z': return begin_descriptor(forms_of<FOR_FMT_Z>);
      default: return msg::format_syntax;
    }
  }

  Status step(char c) {
    switch (c) {
      case '-': return sign(-1);
      case '+': return sign(1);
      case '.': return point();
      case ',': return comma();
      // Unlike a descriptor, a group with a repeat count of 0 is accepted and runs once.
      case '(': return open_parenthesis(FOR_FMT_GROUP_BEGIN, std::max(take_number(1), 1));
      case '*': return unlimited_group();
      case ')': return close_parenthesis();
      // The argument is evaluated before separator completes the descriptor. In "I5/" the 5 must
      // stay for the width, whereas in "2/" it is the slash's own count.
      case '/': return separator(FOR_FMT_SLASH, pending_ ? 0 : take_number(0));
      case ':': return separator(FOR_FMT_COLON);
      case '$':
      case '\\': return separator(FOR_FMT_DOLLAR);
      case '\'':
      case '"': return quoted_string(c);
      default: return is_digit(c) ? digit(c) : letter(c);
    }
  }

  std::string_view rest_;
  const char* place_;  // of the character that is being acted on
  WorkArea& area_;
  size_t offset_;
  size_t size_ = 0;

  int32_t number_ = 0;
  // Tells a written 0 from no number at all.
  bool has_digits_ = false;
  int8_t sign_ = 0;
  int depth_ = 0;
  bool has_unlimited_group_ = false;

  bool pending_ = false;
  bool has_exponent_letter_ = false;
  uint8_t given_ = given_none;
  Forms forms_ = {};
  for_compiled_fmt_item item_ = {};
};

}  // namespace

Status for__format_compiler(std::string_view text, WorkArea& area, size_t offset, bool report,
                            Compilation& result) {
  constexpr size_t longest_quotation = 80;
  Compiler compiler(text, area, offset);
  const Status status = compiler.compile();
  const size_t place = compiler.place() - text.data();
  // Set on failure as well. For "(I5)" the place is 3, that of the closing parenthesis, so
  // text_used is 4.
  result = {place + 1, compiler.size()};
  if (status == msg::format_syntax && report) {
    issue_diagnostic(msg::format_syntax_near,
                     {std::min(text.size() - place, longest_quotation), compiler.place()});
  }
  // The internal answer must not leave the compiler; it has also kept the message above from being
  // issued.
  return status == unplaced_format_syntax ? msg::format_syntax : status;
}

}  // namespace tavrun
