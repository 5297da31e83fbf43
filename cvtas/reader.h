// Reads a number from text into an IEEE format: a scan, then one rounding.
#pragma once

#include "cvtas/long_decimal.h"
#include "cvtas/plain_number.h"

namespace tavrun::cvtas {

template <typename Format>
struct Reading {
  typename Format::Bits bits;
  int status;
  const char* end;
};

// The bits, without the sign, of significand * 2^exponent.
template <typename Format>
typename Format::Bits round_binary(uint128 significand, int64_t exponent, bool sticky,
                                   bool negative, Rounding rounding) {
  constexpr int beyond = 2 * Quad::max_exponent;
  const int twos = int(std::clamp<int64_t>(exponent, -beyond, beyond));
  return pack<Format>(normalize(significand, twos), sticky, negative, rounding);
}

// Deals with a number that was not zero and has left the normal range, as the options say.
template <typename Format>
void check_range(Reading<Format>& reading, cvt_options flags) {
  if (reading.bits == Format::infinity) [[unlikely]] {
    if (flags & CVT_OPT_REPORT_OVERFLOW) reading.status = CVT_TEXT_OVERFLOW;
  } else if (reading.bits < Format::smallest_normal) [[unlikely]] {
    if (flags & CVT_OPT_REPORT_UNDERFLOW) reading.status = CVT_TEXT_UNDERFLOW;
    if (flags & CVT_OPT_FLUSH_SUBNORMAL) reading.bits = 0;
  }
}

// Takes the text by value, so that the quick path can keep it in registers.
template <typename Format>
[[gnu::noinline]] Reading<Format> read_any_number(NumberText text) {
  const cvtas_scanned_number number = scan_number(text);
  Reading<Format> reading = {0, number.status, number.end};
  if (number.form == NumberForm::infinity) {
    reading.bits = Format::infinity;
  } else if (number.form == NumberForm::nan) {
    reading.bits = Format::quiet_nan;
  } else if (number.significand != 0) {
    const Rounding rounding = input_rounding(text.flags);
    reading.bits = number.form == NumberForm::decimal
                       ? round_scanned_decimal<Format>(number, rounding, text.flags)
                       : round_binary<Format>(number.significand, number.exponent, number.sticky,
                                              number.negative, rounding);
    check_range(reading, text.flags);
  }
  reading.bits |= Format::sign_bit * number.negative;
  return reading;
}

// The number that a quick scan found, which ends at `end`.
template <typename Format>
Reading<Format> round_plain_number(const PlainNumber& number, cvt_options flags, const char* end) {
  Reading<Format> reading = {0, CVT_TEXT_OK, end};
  if (number.significand != 0) {
    reading.bits = round_decimal<Format, typename Format::Word>(
        number.significand, number.exponent, false, number.negative, input_rounding(flags));
    check_range(reading, flags);
  }
  reading.bits |= Format::sign_bit * number.negative;
  return reading;
}

template <typename Format>
Reading<Format> read_number(const NumberText& text) {
  PlainNumber number;
  if (!scan_plain_number(text, number)) return read_any_number<Format>(text);
  return round_plain_number<Format>(number, text.flags, text.end);
}

}  // namespace tavrun::cvtas
