// A quick scan of the numbers that programs write: blanks, a sign, up to 19 significant digits with
// or without a point, and an exponent with its letter. Whatever it declines goes to scan_number(),
// which would read these the same way.
#pragma once

#include "cvtas/digit_text.h"
#include "cvtas/scanner.h"
#include "platform/ascii.h"
#include "platform/unaligned.h"

namespace tavrun::cvtas {

struct PlainNumber {
  uint64_t significand = 0;
  int64_t exponent = 0;
  bool negative = false;
};

inline const char* skip_blanks(const char* next, const char* end) {
  for (; end - next >= text_word_size; next += text_word_size) {
    const TextWord differences = load<TextWord>(next) ^ repeated(' ');
    if (differences) return next + std::countr_zero(differences) / 8;
  }
  while (next < end && *next == ' ') ++next;
  return next;
}

// Takes an optional sign without a branch on it, as signs follow no pattern. Tells if it is '-'.
inline bool take_sign(const char*& next) {
  const char sign = *next;
  next += (sign == '-') | (sign == '+');
  return sign == '-';
}

// Appends a run of digits to `value`, modulo 2^64, and returns how many there were.
inline int64_t take_digits(const char*& next, const char* end, uint64_t& value) {
  const char* const first = next;
  for (; next < end && is_digit(*next); ++next) value = value * 10 + (*next - '0');
  return next - first;
}

// The same for a run that is likely to be long.
inline int64_t take_many_digits(const char*& next, const char* end, uint64_t& value) {
  const char* const first = next;
  for (; end - next >= text_word_size && all_digits(load<TextWord>(next)); next += text_word_size) {
    value = value * word_base + value_of_digits(load<TextWord>(next));
  }
  take_digits(next, end, value);
  return next - first;
}

inline int64_t count_leading_zeros(const char* next, const char* end, char point) {
  int64_t zeros = 0;
  for (; next < end && (*next == '0' || *next == point); ++next) zeros += *next == '0';
  return zeros;
}

// The digits gather in a register: through the record, each step would wait for the last one's
// store to come back.
inline bool scan_plain_significand(const char*& next, const NumberText& text, PlainNumber& number) {
  const char* const first = next;
  uint64_t significand = 0;
  int64_t digits = take_digits(next, text.end, significand);
  number.exponent = -int64_t(text.implied_digits);
  if (next < text.end && *next == text.point) {
    number.exponent = -take_many_digits(++next, text.end, significand);
    digits -= number.exponent;
  }
  number.significand = significand;
  if (digits <= word_digits) return digits > 0;
  return digits - count_leading_zeros(first, next, text.point) <= word_digits;
}

inline bool scan_plain_exponent(const char*& next, const NumberText& text, PlainNumber& number) {
  constexpr int max_digits = 4;
  constexpr char case_bit = 'a' - 'A';
  if (text.end - next < 2 || ((*next | case_bit) != 'e' && (*next | case_bit) != 'd')) {
    number.exponent -= text.scale_factor;
    return true;
  }
  const bool negative = take_sign(++next);
  uint64_t written = 0;
  const int64_t digits = take_digits(next, text.end, written);
  if (digits == 0 || digits > max_digits) return false;
  number.exponent += (1 - 2 * negative) * int64_t(written);
  return true;
}

// Whether the options let a number be such a one.
constexpr bool allow_plain_numbers(cvt_options flags) {
  constexpr cvt_options unusual = CVT_OPT_COMMAS_IGNORED | CVT_OPT_POINTS_IGNORED |
                                  CVT_OPT_SCALE_WITH_EXPONENT | CVT_OPT_E_ONLY | CVT_OPT_POINT_ARG |
                                  CVT_OPT_REQUIRE_NONZERO;
  return (flags & unusual) == 0;
}

// Scans such a number from `next`, which is not the end, without blanks before it, under options
// that allow_plain_numbers(). Answers where the number ends, which may be short of the end of the
// text, or null when it is of any other kind.
inline const char* scan_plain_prefix(const char* next, const NumberText& text,
                                     PlainNumber& number) {
  number.negative = take_sign(next);
  if (!scan_plain_significand(next, text, number)) return nullptr;
  if (!scan_plain_exponent(next, text, number)) return nullptr;
  return next;
}

// True when the whole text is such a number. The steps of scan_plain_prefix() stand here again, so
// that the reader of a field keeps the order of its branches.
inline bool scan_plain_number(const NumberText& text, PlainNumber& number) {
  if (!allow_plain_numbers(text.flags)) return false;
  const char* next = text.begin;
  if (text.flags & CVT_OPT_SKIP_LEADING_SPACE) next = skip_blanks(next, text.end);
  if (next == text.end) return false;
  number.negative = take_sign(next);
  if (!scan_plain_significand(next, text, number)) return false;
  if (!scan_plain_exponent(next, text, number)) return false;
  if (next == text.end) return true;
  return (text.flags & CVT_OPT_BLANKS_IGNORED) && skip_blanks(next, text.end) == text.end;
}

}  // namespace tavrun::cvtas
