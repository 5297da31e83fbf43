// The exact placing of a long decimal text against one boundary of rounding.
//
// The scan holds the first 38 significant digits as M, whose last digit stands for 10^E, so the
// value is (M + g) * 10^E, where g = 0.ddd... is made of the further digits, 0 < g < 1. The two
// ends M * 10^E and (M + 1) * 10^E round apart, so the least boundary of rounding above the first
// lies at most at the second: it is (M + f) * 10^E with 0 < f <= 1, and placing the value comes
// down to comparing g with f, digit by digit from the first further one.
#include "cvtas/long_decimal.h"

#include "cvtas/big_integer.h"

namespace tavrun::cvtas {
namespace {

// significand * 2^exponent.
struct Dyadic {
  uint128 significand;
  int exponent;
};

// The value of bits of the format without the sign, up to those of Infinity, which stand here for
// the power of two after the largest value.
template <typename Format>
Dyadic value_of(typename Format::Bits bits) {
  const int field = int(bits >> Format::fraction_bits);
  const uint128 fraction = bits & (Format::smallest_normal - 1);
  return {fraction + (field ? Format::smallest_normal : 0),
          std::max(field, 1) - 1 + Format::min_exponent - Format::precision};
}

// The least boundary above M * 10^E, where a value just above that rounds to `below`.
// - To nearest: the boundaries are the midpoints. The value rounds to `below`, so the midpoint
//   below `below` lies at or under it and the one above `below` over it. The spacing from `below`
//   to its successor is one unit in the last place of `below`, across a power of two too.
// - In the other modes the boundaries are the values themselves. Truncated, M * 10^E gives the
//   greatest value at or under it, whose successor is the least value over it.
template <typename Format>
Dyadic boundary_above(const cvtas_scanned_number& number, typename Format::Bits below,
                      Rounding rounding) {
  if (rounds_to_nearest(rounding)) {
    const Dyadic kept = value_of<Format>(below);
    return {2 * kept.significand + 1, kept.exponent - 1};
  }
  const typename Format::Bits truncated = round_decimal<Format>(
      number.significand, number.exponent, true, number.negative, Rounding::toward_zero);
  return value_of<Format>(truncated + 1);
}

// The further digits of a text, read again in runs.
class DigitStream {
 public:
  DigitStream(std::string_view text, cvt_options flags)
      : next_(text.data()), end_(text.data() + text.size()), flags_(flags) {}

  bool exhausted() const { return next_ == end_; }

  // The next `count` digits, 19 at most, as an integer; past the end of the text they are zeros.
  uint64_t take(int count) {
    uint64_t value = 0;
    for (; count > 0; --count) value = value * 10 + next_digit();
    return value;
  }

  // Other characters among the digits were skipped by the scan, and a blank there is a zero.
  bool rest_is_zero() const {
    return std::none_of(next_, end_, [](char c) { return c >= '1' && c <= '9'; });
  }

 private:
  int next_digit() {
    while (next_ < end_) {
      if (const int digit = decimal_digit(*next_++, flags_); digit != not_a_digit) return digit;
    }
    return 0;
  }

  const char* next_;
  const char* end_;
  cvt_options flags_;
};

// Room for the larger of the integers below: S * 5^-E, where S has at most 115 bits and -E, at most
// 39 more than the format's least decimal exponent, costs less than 2.322 bits a five; and the
// integer part of the text, which lies below 2^(max_exponent + 1).
template <typename Format>
constexpr int capacity =
    std::max((115 + (38 + 1 - Format::min_decimal_exponent) * 2322 / 1000 + 1) / word_bits + 2,
             (Format::max_exponent + 1) / word_bits + 2);

template <typename Format>
using Integer = BigInteger<capacity<Format>>;

// The comparisons below answer as memcmp() does: below 0 when the text lies below the boundary, 0
// when it is the boundary, above 0 when it lies above.

// The digits so far matched those of the boundary, which end there.
int compare_rest(const DigitStream& text) { return !text.rest_is_zero(); }

// With E <= 0: the boundary S * 2^Q over 10^E is S * 5^-E * 2^(Q - E). It lies above M, and at
// most at M + 1, which is above every text that begins with M. Short of that it is no integer, so
// p = E - Q is above 0 and S * 5^-E = M * 2^p + F with 0 < F < 2^p: f = F / 2^p. Then f * 10^19 is
// F * 5^19 / 2^(p - 19), so each product by 5^19 and a point 19 bits lower bring the next 19
// decimal digits of f above the point, leaving fewer bits below it. Once the point has fallen below
// 19 bits, one product by 10^19 leaves nothing below it: f is used up, and only text digits that
// are not zero can still tell.
template <typename Format>
int compare_fraction(DigitStream& text, Dyadic boundary, int tens) {
  int point = tens - boundary.exponent;
  if (point <= 0) return -1;
  Integer<Format> fraction(boundary.significand);
  fraction.multiply_by_powers(0, -tens);
  fraction.split_at_bit(point);
  if (fraction.is_zero()) return -1;
  for (;;) {
    if (point >= word_digits) {
      fraction.multiply_by(word_powers_of_five[word_digits]);
      point -= word_digits;
    } else {
      fraction.multiply_by(word_powers_of_ten[word_digits]);
    }
    const uint64_t expected = fraction.split_at_bit(point);
    const uint64_t read = text.take(word_digits);
    if (read != expected) return read < expected ? -1 : 1;
    if (fraction.is_zero()) return compare_rest(text);
    if (text.exhausted()) return -1;
  }
}

// With E > 0: the boundary exceeds 10^(37 + E) and has at most 115 bits, so Q > 3.3 * (37 + E) -
// 115 > 0, and it is an integer. So is the integer part of the text, M * 10^E plus the next E
// digits; only when the two are equal do the digits after them count.
template <typename Format>
int compare_integer(DigitStream& text, Dyadic boundary, uint128 held, int tens) {
  Integer<Format> integer(held);
  for (int left = tens; left > 0;) {
    if (text.exhausted()) {
      integer.multiply_by_powers(left, left);
      break;
    }
    const int count = std::min(left, word_digits);
    integer.multiply_by(word_powers_of_ten[count]);
    integer.add(text.take(count));
    left -= count;
  }
  Integer<Format> whole_boundary(boundary.significand);
  whole_boundary.multiply_by_powers(boundary.exponent, 0);
  const std::strong_ordering order = integer <=> whole_boundary;
  if (order != 0) return order < 0 ? -1 : 1;
  return compare_rest(text);
}

}  // namespace

template <typename Format>
typename Format::Bits settle_long_decimal(const cvtas_scanned_number& number,
                                          typename Format::Bits below, Rounding rounding,
                                          cvt_options flags) {
  // Both ends rounded apart, so E lies in the range where round_decimal() takes it as it is: beyond
  // it, both would have rounded alike, as values below half the least one or above the largest.
  const int tens = int(number.exponent);
  const Dyadic boundary = boundary_above<Format>(number, below, rounding);
  DigitStream text(number.further_digits, flags);
  const int order = tens <= 0 ? compare_fraction<Format>(text, boundary, tens)
                              : compare_integer<Format>(text, boundary, number.significand, tens);
  if (order < 0) return below;
  return pack<Format>(normalize(boundary.significand, boundary.exponent), order > 0,
                      number.negative, rounding);
}

template Single::Bits settle_long_decimal<Single>(const cvtas_scanned_number&, Single::Bits,
                                                  Rounding, cvt_options);
template Double::Bits settle_long_decimal<Double>(const cvtas_scanned_number&, Double::Bits,
                                                  Rounding, cvt_options);
template Quad::Bits settle_long_decimal<Quad>(const cvtas_scanned_number&, Quad::Bits, Rounding,
                                              cvt_options);

}  // namespace tavrun::cvtas
