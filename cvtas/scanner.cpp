// Scans every form of number that the readers accept.
#include "cvtas/scanner.h"

#include <algorithm>
#include <string_view>

#include "cvtas/digit_text.h"
#include "platform/ascii.h"
#include "platform/unaligned.h"

namespace tavrun::cvtas {
namespace {

constexpr bool is_space(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }
constexpr bool is_sign(char c) { return c == '+' || c == '-'; }

// An exponent that reaches seven digits is out of range, whatever digits, d and k come with it.
constexpr int64_t exponent_limit = 1'000'000;
// Stands in for an exponent that reached the limit. With a text length, d and k that each fit an
// int, the other terms of unit_exponent() stay below 2^35 and can't bring 2^40 back into range.
constexpr int64_t out_of_range = int64_t(1) << 40;

// Good for one scan(), since nothing resets the counters. The phases share the cursor `next_`:
// each takes what it recognizes and leaves the rest to the one after it.
class Scanner {
 public:
  explicit Scanner(const NumberText& text) : text_(text), next_(text.begin) {}

  cvtas_scanned_number scan() {
    while (has(CVT_OPT_SKIP_LEADING_SPACE) && is_space(peek())) ++next_;
    const char* const start = next_;
    const char sign = is_sign(peek()) ? *next_++ : '\0';
    number_.negative = sign == '-';
    scan_significand();
    // Words are tried only where the significand took no digit and no point. A hexadecimal prefix
    // clears digit_seen_, so the form is tested too; otherwise "0xINF" could pass for infinity.
    if (has(CVT_OPT_SPECIAL_WORDS) && !digit_seen_ && !point_seen_ && !hexadecimal()) {
      if (take_word("NAN")) return finish_nan(sign);
      if (take_infinity()) return finish_infinity();
    }
    const char* const significand_end = next_;
    if (further_digits_) number_.further_digits = {further_digits_, significand_end};
    scan_exponent();
    number_.end = next_;
    // "1.5E+" ends after the 5 here, as its exponent has no digit. Without any digits the end goes
    // back to `start`, before the sign but after skipped spaces.
    if (has(CVT_OPT_END_AT_NUMBER) && !exponent_digit_seen_) {
      number_.end = digit_seen_ ? significand_end : start;
    }
    return finish_number();
  }

 private:
  bool has(cvt_options option) const { return text_.flags & option; }
  bool hexadecimal() const { return number_.form == NumberForm::hexadecimal; }
  char peek() const { return next_ < text_.end ? *next_ : '\0'; }
  // The bounds test comes first, so *next_ is not read at the end of the text.
  bool at_end() const { return next_ == text_.end || (has(CVT_OPT_ROUND_GIVEN) && *next_ == '\0'); }

  bool is_ignored(char c) const {
    switch (c) {
      case ' ': return has(CVT_OPT_BLANKS_IGNORED);
      case '\t': return has(CVT_OPT_TABS_IGNORED);
      case '_': return has(CVT_OPT_UNDERSCORE_IGNORED);
      case ',': return has(CVT_OPT_COMMAS_IGNORED);
      case '.': return has(CVT_OPT_POINTS_IGNORED);
      default: return false;
    }
  }

  int decimal_digit(char c) const { return cvtas::decimal_digit(c, text_.flags); }

  int significand_digit(char c) const {
    return hexadecimal() && is_letter(c) ? hex_digit_value(c) : decimal_digit(c);
  }

  void scan_significand() {
    for (; !at_end(); ++next_) {
      take_digits_by_eight();
      const char c = *next_;
      if (const int digit = significand_digit(c); digit != not_a_digit) {
        add_digit(digit);
      } else if (is_ignored(c)) {
        // Tested before the point, so a '.' or ',' that is to be ignored never acts as the decimal
        // point.
        continue;
      } else if (c == text_.point && !point_seen_) {
        point_seen_ = true;
      } else if (to_upper(c) == 'X' && may_turn_hexadecimal()) {
        number_.form = NumberForm::hexadecimal;
        // The zero before the X was a prefix, so "0x" alone has no digits.
        digit_seen_ = false;
      } else {
        return;
      }
    }
  }

  bool may_turn_hexadecimal() const {
    return has(CVT_OPT_HEX_INPUT) && leading_zeros_ == 1 && significant_digits_ == 0 &&
           !point_seen_ && !hexadecimal();
  }

  // 10^38 is below 2^128, so 38 decimal digits fit; 32 hexadecimal ones fill the significand
  // exactly.
  int digits_held() const { return hexadecimal() ? bits_in<uint128> / 4 : 2 * word_digits; }

  // Leading zeros take no room in the significand but do count as fraction digits: "0.0012" holds
  // 12 with four fraction digits, which gives 12 * 10^-4.
  void add_digit(int digit) {
    digit_seen_ = true;
    fraction_digits_ += point_seen_;
    if (digit == 0 && significant_digits_ == 0) {
      ++leading_zeros_;
    } else if (significant_digits_++ < digits_held()) {
      number_.significand = number_.significand * (hexadecimal() ? 16 : 10) + digit;
    } else {
      if (significant_digits_ == digits_held() + 1) further_digits_ = next_;
      number_.sticky |= digit != 0;
    }
  }

  // Hurries through the middle of a long decimal significand, leaving a character to follow. Of
  // the digits beyond those held, only whether they are all zeros counts here.
  void take_digits_by_eight() {
    // Leading zeros must go through add_digit(), which counts them apart. From the first nonzero
    // digit on, every digit is significant.
    if (hexadecimal() || significant_digits_ == 0) return;
    while (text_.end - next_ > text_word_size && all_digits(load<TextWord>(next_))) {
      const TextWord digits = load<TextWord>(next_);
      if (significant_digits_ + text_word_size <= digits_held()) {
        number_.significand = number_.significand * word_base + value_of_digits(digits);
      } else if (significant_digits_ >= digits_held()) {
        if (significant_digits_ == digits_held()) further_digits_ = next_;
        number_.sticky |= digits != repeated('0');
      } else {
        // For example, 33 + 8 exceeds 38, so add_digit() takes five digits singly. Blocks resume
        // at exactly 38, where further_digits_ is set.
        return;  // the held digits end inside these eight
      }
      significant_digits_ += text_word_size;
      fraction_digits_ += point_seen_ ? text_word_size : 0;
      next_ += text_word_size;
    }
  }

  bool is_exponent_letter(char c) const {
    const char letter = to_upper(c);
    // E and D are digits in hexadecimal, so only P can start the exponent.
    if (hexadecimal()) return letter == 'P';
    return letter == 'E' || (!has(CVT_OPT_E_ONLY) && (letter == 'D' || letter == 'Q'));
  }

  void scan_exponent() {
    if (is_exponent_letter(peek())) {
      ++next_;
      // A letter that ends the text starts no exponent, so the scale factor still applies to
      // "1.5E".
      exponent_started_ = !at_end();
    } else {
      // A sign alone may open the exponent: "1.5+3" is 1500. It stays unread for the loop below to
      // take.
      exponent_started_ = is_sign(peek()) && !has(CVT_OPT_NO_SIGNED_EXPONENT);
    }
    for (; exponent_started_ && !at_end(); ++next_) {
      const char c = *next_;
      if (const int digit = decimal_digit(c); digit != not_a_digit) {
        exponent_digit_seen_ = true;
        // Clamping at every step keeps any number of digits from overflowing.
        exponent_ = std::min(exponent_ * 10 + digit, exponent_limit);
      } else if (is_sign(c) && !exponent_sign_ && exponent_ == 0) {
        exponent_sign_ = c;
      } else if (!is_ignored(c)) {
        return;
      }
    }
  }

  // The power of ten, or of two, that the last digit held stands for.
  int64_t unit_exponent() const {
    const int64_t written = exponent_ < exponent_limit ? exponent_ : out_of_range;
    const bool scaled = !exponent_started_ || has(CVT_OPT_SCALE_WITH_EXPONENT);
    // "12.345E2" holds 12345 with three fraction digits, so its exponent is 2 - 3 = -1. Digits
    // that were not held raise it: 40 digits without a point, and d = 0, give 2.
    const int64_t places = std::max<int64_t>(significant_digits_ - digits_held(), 0) -
                           (point_seen_ ? fraction_digits_ : text_.implied_digits);
    return (exponent_sign_ == '-' ? -written : written) - (scaled ? text_.scale_factor : 0) +
           places * (hexadecimal() ? 4 : 1);
  }

  // Reports characters that are left over, if asked to.
  bool reject_rest() {
    // Looks at `next_`, not at number_.end, which may have been moved back.
    if (!has(CVT_OPT_REPORT_SYNTAX) || at_end()) return false;
    number_.status |= CVT_TEXT_BAD_CHARACTER;
    return true;
  }

  void require_nonzero() {
    if (has(CVT_OPT_REPORT_SYNTAX) && has(CVT_OPT_REQUIRE_NONZERO) && significant_digits_ == 0) {
      number_.status |= CVT_TEXT_BAD_CHARACTER;
    }
  }

  cvtas_scanned_number finish_number() {
    // Drops the digits and the sign, so a rejected text is a positive zero.
    if (reject_rest()) return {.end = number_.end, .status = number_.status};
    require_nonzero();
    // "-0" keeps its sign, but a "-" without digits becomes a positive zero.
    number_.negative &= digit_seen_;
    number_.exponent = unit_exponent();
    return number_;
  }

  // How many letters of `word`, which is in upper case, come next.
  size_t matching_letters(std::string_view word) const {
    const size_t limit = std::min<size_t>(word.size(), text_.end - next_);
    size_t count = 0;
    while (count < limit && to_upper(next_[count]) == word[count]) ++count;
    return count;
  }

  bool take_word(std::string_view word) {
    if (matching_letters(word) != word.size()) return false;
    next_ += word.size();
    return true;
  }

  bool take_infinity() {
    constexpr std::string_view word = "INFINITY", short_word = "INF";
    // Exactly three letters must match, so "INFIN" is refused as a whole instead of being read as
    // "INF" with a rest.
    return take_word(word) ||
           (matching_letters(word) == short_word.size() && take_word(short_word));
  }

  void finish_word(NumberForm form, int status) {
    while (has(CVT_OPT_BLANKS_IGNORED) && peek() == ' ') ++next_;
    number_.form = form;
    number_.end = next_;
    // Assigned before reject_rest(), which adds its bit to the status; the other order would lose
    // that bit.
    if (has(CVT_OPT_SPECIAL_STATUS)) number_.status = status;
    reject_rest();
  }

  cvtas_scanned_number finish_infinity() {
    const char* const word_end = next_;
    finish_word(NumberForm::infinity, CVT_TEXT_INFINITY);
    // Moves the end back before any blanks that finish_word() skipped.
    if (has(CVT_OPT_END_AT_NUMBER)) number_.end = word_end;
    require_nonzero();
    return number_;
  }

  cvtas_scanned_number finish_nan(char sign) {
    // The payload has to be taken before finish_word(), which would report it as left over.
    if (has(CVT_OPT_ROUND_GIVEN)) next_ += payload_length(next_, text_.end - next_);
    // A NaN is negative unless it has an explicit plus under CVT_OPT_ROUND_GIVEN; a plain "NAN" is
    // negative too.
    number_.negative = !(has(CVT_OPT_ROUND_GIVEN) && sign == '+');
    finish_word(NumberForm::nan, CVT_TEXT_NAN);
    return number_;
  }

  const NumberText text_;
  const char* next_;
  cvtas_scanned_number number_;

  bool digit_seen_ = false;
  bool point_seen_ = false;
  int64_t leading_zeros_ = 0;
  // Counts digits beyond those held as well, which unit_exponent() relies on.
  int64_t significant_digits_ = 0;
  int64_t fraction_digits_ = 0;
  const char* further_digits_ = nullptr;

  bool exponent_started_ = false;
  bool exponent_digit_seen_ = false;
  char exponent_sign_ = '\0';
  int64_t exponent_ = 0;
};

}  // namespace

cvtas_scanned_number scan_number(const NumberText& text) {
  if (text.begin == text.end) return {.end = text.begin, .status = CVT_TEXT_BAD_LENGTH};
  return Scanner(text).scan();
}

size_t payload_length(const char* text, size_t limit) {
  size_t i = 0;
  // Yields a 0 at the limit, so one test ends the loops both there and at a real 0 byte.
  const auto next = [&] { return i < limit ? text[i] : '\0'; };
  while (is_space(next())) ++i;
  if (next() != '(') return 0;
  ++i;
  while (is_letter(next()) || is_digit(next()) || next() == '_') ++i;
  // Leading spaces and both parentheses count: " (1a)" gives 5, and "(1a" gives 0.
  return next() == ')' ? i + 1 : 0;
}

}  // namespace tavrun::cvtas
