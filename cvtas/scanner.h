// The syntax of a real number: from text to digits and an exponent, whatever the width to be read.
#pragma once

#include <string_view>

#include "cvtas/words.h"
#include "platform/ascii.h"
#include "tavrun/cvtas.h"

namespace tavrun::cvtas {

struct NumberText {
  const char* begin;
  const char* end;
  cvt_options flags;
  char point;
  int implied_digits;  // d
  int scale_factor;    // k
};

constexpr char decimal_point(cvt_options flags) {
  return flags & CVT_OPT_DECIMAL_COMMA ? ',' : '.';
}

// The value of a decimal digit, where a blank may stand for zero; not_a_digit for anything else.
constexpr int decimal_digit(char c, cvt_options flags) {
  constexpr cvt_options blank_options = CVT_OPT_BLANKS_ZERO | CVT_OPT_BLANKS_IGNORED;
  if (is_digit(c)) return c - '0';
  return c == ' ' && (flags & blank_options) == CVT_OPT_BLANKS_ZERO ? 0 : not_a_digit;
}

enum class NumberForm { decimal, hexadecimal, infinity, nan };

// significand * 10^exponent or, in hexadecimal form, significand * 2^exponent. A text that is
// rejected comes out as zero.
struct cvtas_scanned_number {
  NumberForm form = NumberForm::decimal;
  bool negative = false;
  uint128 significand = 0;  // the first 38 decimal or 32 hexadecimal significant digits
  bool sticky = false;      // a later digit is not zero
  // The text from the first significant digit beyond those, to the end of the significand. Any
  // character in it that is not a digit by decimal_digit() was skipped.
  std::string_view further_digits = {};
  int64_t exponent = 0;
  const char* end = nullptr;
  int status = CVT_TEXT_OK;
};

cvtas_scanned_number scan_number(const NumberText& text);

// The length of the NaN payload that starts `text`, or 0. Reads no further than `limit` characters,
// and not past a 0 byte.
size_t payload_length(const char* text, size_t limit);

}  // namespace tavrun::cvtas
