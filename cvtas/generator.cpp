// The digit generators: an IEEE value as a bare string of digits and an exponent.
#include "cvtas/decimal.h"
#include "tavrun/cvtas.h"

namespace tavrun::cvtas {
namespace {

// Turns a binary value into digits in the caller's buffer, with the bounds of the text, an
// exponent, a class and a status. generate() takes the value apart, write_value() picks the writer
// for its kind, and the writer's Generated says where the text lies. Ordinary digits start at
// index 1, which leaves index 0 for a carry out of the rounding. The writers leave the text
// unterminated, as trimming may still move its end; generate() adds the terminator last.
struct Request {
  int ndig;
  int frac;
  cvt_options flags;
  char* buffer;

  bool fixed() const { return flags & CVT_OPT_F_FORM; }

  // How many digits a value with so many before the point gets.
  int64_t count(int integer_digits) const {
    // In fixed form 123.45 has 3 integer digits, so frac = 1 asks for 4. The result can be zero or
    // negative: 0.00012 counts as -3, and frac = 2 gives -1. The sum is 64 bits wide because a
    // huge frac would overflow an int.
    return fixed() ? std::min<int64_t>(int64_t(integer_digits) + frac, ndig) : ndig;
  }

  int special(int status) const { return flags & CVT_OPT_SPECIAL_STATUS ? status : CVT_TEXT_OK; }
};

// Where the text lies in the buffer.
struct Generated {
  int64_t first;
  int64_t last;
  int exponent;
  int status = CVT_TEXT_OK;
};

Generated write_nothing(const Request& request) {
  request.buffer[0] = '0';
  return {0, 1, 1, CVT_TEXT_BAD_LENGTH};
}

Generated write_word(const Request& request, cvtas_class kind) {
  const std::string_view word = special_word(kind, request.flags);
  std::memcpy(request.buffer, word.data(), word.size());
  const int length = int(word.size());
  return {0, length, length, request.special(special_status(kind))};
}

Generated write_zero(const Request& request) {
  // A zero counts as one integer digit, so frac = 2 gives "000" with exponent 1. As write_value()
  // has turned away a negative frac, the count is at least 1.
  const int64_t count = request.flags & CVT_OPT_TRIM_ZEROS ? 1 : request.count(1);
  std::memset(request.buffer, '0', count);
  return {0, count, 1, request.special(CVT_TEXT_ZERO)};
}

// A power of the radix that `count` digits were rounded up to: it starts in the carry slot.
Generated write_carried(const Request& request, int64_t count, int exponent) {
  // In fixed form the carry adds an integer digit: 9.99 with frac = 1 becomes "100" with exponent
  // 2, one digit more than the count. Otherwise the count stands and only the exponent grows.
  const int64_t length = request.fixed() ? std::max<int64_t>(count, 0) + 1 : count;
  std::memset(request.buffer, '0', length);
  request.buffer[0] = '1';
  return {0, length, exponent};
}

template <typename Word>
Generated write_decimal(const Request& request, const Unpacked<Word>& value) {
  const int exponent = decimal_exponent(value.magnitude);
  const int64_t count = request.count(exponent);
  const Decimal decimal = round_to_digits(value, exponent, count, output_rounding(request.flags));
  if (decimal.count == 0) return write_zero(request);
  if (decimal.exponent > exponent) return write_carried(request, count, decimal.exponent);
  request.buffer[0] = '0';
  decimal.write(request.buffer + 1, count);
  return {1, count + 1, exponent};
}

// The first digit holds the leading bit alone, unless the digits must line up with the point.
Generated write_hexadecimal(const Request& request, Magnitude<uint128> magnitude, bool negative) {
  constexpr int digit_bits = 4;
  constexpr int max_digits = 30;  // all the bits of a quad, and within two words
  // In fixed form the padding brings the exponent up to a multiple of 4: 16 is 0.1 * 2^5 in
  // binary, so 3 zero bits go in front and the digits are "10".
  const int padding = request.fixed() ? -magnitude.exponent & (digit_bits - 1) : digit_bits - 1;
  const int exponent = magnitude.exponent + padding;
  const int64_t count = request.count(exponent / digit_bits);
  const int held = int(std::min<int64_t>(count, max_digits));
  // The shift below stops one bit short of this, so that round_halves() still sees the half bit.
  const int dropped_bits = bits_in<uint128> + padding - held * digit_bits;
  uint128 digits =
      round_halves(shift_right<uint128>({magnitude.significand, false}, dropped_bits - 1), negative,
                   output_rounding(request.flags));
  if (digits == 0) return write_zero(request);
  if (held <= 0) return write_carried(request, count, (1 - request.frac) * digit_bits);
  // Only fixed form gets here: F.8 rounded to one digit may give 16, hence "10". With 3 bits of
  // padding the first digit is 1 and can grow only to 2.
  if (digits >> held * digit_bits) return write_carried(request, count, exponent + digit_bits);

  const char* alphabet =
      request.flags & CVT_OPT_UPPER_WORDS ? "0123456789ABCDEF" : "0123456789abcdef";
  // Digits past the held ones stay zeros when the count exceeds 30.
  std::memset(request.buffer, '0', count + 1);
  for (int i = held; i > 0; --i, digits >>= digit_bits) {
    request.buffer[i] = alphabet[digits % (1 << digit_bits)];
  }
  // This exponent counts bits, not digits: 1.0 gives 4.
  return {1, count + 1, exponent};
}

template <typename Word>
Generated write_value(const Request& request, const Unpacked<Word>& value) {
  if (!value.is_finite()) return write_word(request, value.kind);
  if (request.fixed() && request.frac < 0) return write_nothing(request);
  if (value.counts_as_zero(request.flags)) return write_zero(request);
  Generated digits = spelling_option(request.flags, CVT_OPT_HEX_DIGITS)
                         ? write_hexadecimal(request, widen(value.magnitude), value.negative)
                         : write_decimal(request, value);
  // At least one digit stays, and the exponent is unaffected, so the value is too.
  if (request.flags & CVT_OPT_TRIM_ZEROS) {
    while (digits.last > digits.first + 1 && request.buffer[digits.last - 1] == '0') --digits.last;
  }
  return digits;
}

int signed_class(cvtas_class kind, bool negative, cvt_options flags) {
  const bool is_nan = kind > CVTAS_CLASS_INFINITY;
  // Without the option both kinds of NaN merge into one class, and the sign is lost.
  if (is_nan && !spelling_option(flags, CVT_OPT_CASE_WORDS)) return CVTAS_CLASS_NAN;
  return negative ? -kind : kind;
}

template <typename Format>
void generate(typename Format::Value number, const Request& request, int* first, int* last,
              int* dexp, int* value_class, int* status) {
  const auto value = unpack<Format>(std::bit_cast<typename Format::Bits>(number));
  const Generated text = request.ndig > 0 ? write_value(request, value) : write_nothing(request);
  // When ndig is not positive, the caller's class is left as it was.
  if (request.ndig > 0) *value_class = signed_class(value.kind, value.negative, request.flags);
  // The terminator can land at index ndig + 1, so the buffer needs at least ndig + 2 characters. A
  // word ignores ndig and needs its own length plus one.
  request.buffer[text.last] = '\0';
  *first = int(text.first);
  *last = int(text.last);
  *dexp = text.exponent;
  *status = text.status;
}

}  // namespace
}  // namespace tavrun::cvtas

using namespace tavrun::cvtas;

void cvtas_s_to_a(int ndig, int frac, cvt_options flags, char* buf, int* first, int* last,
                  float value, int* dexp, int* value_class, int* status) {
  generate<Single>(value, {ndig, frac, flags, buf}, first, last, dexp, value_class, status);
}

void cvtas_t_to_a(int ndig, int frac, cvt_options flags, char* buf, int* first, int* last,
                  double value, int* dexp, int* value_class, int* status) {
  generate<Double>(value, {ndig, frac, flags, buf}, first, last, dexp, value_class, status);
}

void cvtas_x_to_a(__float128 value, int ndig, int frac, cvt_options flags, char* buf, int* first,
                  int* last, int* dexp, int* value_class, int* status) {
  generate<Quad>(value, {ndig, frac, flags, buf}, first, last, dexp, value_class, status);
}
